// Fuzz target: the text-format bitmap-font reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/render/BitmapFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::setLogSink([](engine::LogLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;
    std::string error;
    auto font = engine::BitmapFont::parse(
        std::string_view(reinterpret_cast<const char*>(data), size), "fuzz/font.fnt", &error);
    if (font) {
        // Touch what a label reads.
        (void)font->getLineHeight();
    }
    return 0;
}
