// Fuzz target: the text-format bitmap-font reader and the lookups a label makes on what it
// read: glyphs by character, kerning by pair.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/render/BitmapFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::setLogSink([](engine::LogLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;
    std::string error;
    auto font = engine::BitmapFont::parse(
        std::string_view(reinterpret_cast<const char*>(data), size), "fuzz/font.fnt", &error);
    if (!font) return 0;
    (void)font->getLineHeight();
    // Characters as the input's bytes and as the numbers that follow "id=", "first=" and
    // "second=" (so the ids the font declares are asked for too).
    std::u32string asked;
    for (size_t i = 0; i < size && asked.size() < 256; ++i) asked.push_back(data[i]);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::string_view key : {"id=", "first=", "second="}) {
        for (size_t at = text.find(key); at != std::string_view::npos && asked.size() < 512; at = text.find(key, at + 1)) {
            char32_t value = 0;
            for (size_t k = at + key.size(); k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k)
                value = value * 10 + static_cast<char32_t>(text[k] - '0');
            asked.push_back(value);
        }
    }
    size_t found = 0;
    for (size_t i = 0; i < asked.size(); ++i) {
        if (const engine::BitmapGlyph* glyph = font->glyph(asked[i])) {
            if (glyph->id != asked[i]) std::abort();
            ++found;
        }
        const float kerning = font->kerning(asked[i], asked[(i + 1) % asked.size()]);
        if (!std::isfinite(kerning)) std::abort();
    }
    if (found > font->getGlyphCount() * asked.size()) std::abort();
    return 0;
}
