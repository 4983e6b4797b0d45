// Fuzz target: the settings file reader. Whatever it accepts must be exactly what the encoder
// writes for the values read (a file of an older build differs only by the checksum it lacks).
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
    const std::string again = engine::detail::encodeSettings(values);
    if (again != text) {
        // Only a legacy end line may differ: "end\t<count>\n" where the encoder adds "\t<crc>".
        const size_t end = text.rfind("\nend\t");
        const size_t tab = again.rfind('\t');
        if (end == std::string_view::npos || tab == std::string::npos) std::abort();
        if (again.substr(0, tab) + "\n" != text) std::abort();
    }
    engine::detail::SettingsMap reread;
    if (!engine::detail::decodeSettings(again, &reread, &error)) std::abort();
    if (engine::detail::encodeSettings(reread) != again) std::abort();
    return 0;
}
