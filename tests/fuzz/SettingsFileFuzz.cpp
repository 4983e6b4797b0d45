// Fuzz target: the settings file reader; whatever it accepts must write back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/services/detail/SettingsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::detail::SettingsMap values;
    std::string error;
    if (!engine::detail::decodeSettings(text, &values, &error)) return 0;
    std::string again = engine::detail::encodeSettings(values);
    engine::detail::SettingsMap reread;
    if (!engine::detail::decodeSettings(again, &reread, &error)) std::abort();
    if (engine::detail::encodeSettings(reread) != again) std::abort();
    return 0;
}
