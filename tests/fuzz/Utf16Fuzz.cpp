// Fuzz target: the text codec's UTF-8 <-> UTF-16 and code-point conversions (text crossing
// into Java, names from the remote list among it). Output is always well formed, and
// well-formed input survives a round trip unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Utf8.h"

namespace {

// Well-formed UTF-8 as Unicode defines it (no overlongs, surrogates or values past U+10FFFF).
bool isWellFormedUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
        const unsigned char lead = byte(i);
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead < 0x80) length = 1;
        else if (lead >= 0xC2 && lead <= 0xDF) length = 2;
        else if (lead == 0xE0) length = 3, low = 0xA0;
        else if (lead == 0xED) length = 3, high = 0x9F;
        else if (lead >= 0xE1 && lead <= 0xEF) length = 3;
        else if (lead == 0xF0) length = 4, low = 0x90;
        else if (lead == 0xF4) length = 4, high = 0x8F;
        else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
        else return false;
        if (i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next = byte(i + k);
            const unsigned char min = k == 1 ? low : 0x80, max = k == 1 ? high : 0xBF;
            if (next < min || next > max) return false;
        }
        i += length;
    }
    return true;
}

bool hasLoneSurrogate(const std::u16string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                ++i;
                continue;
            }
            return true;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // The bytes as UTF-8.
    const std::u16string wide = engine::utf8ToUtf16(bytes);
    if (hasLoneSurrogate(wide)) std::abort();
    const std::string narrow = engine::utf16ToUtf8(wide);
    if (!isWellFormedUtf8(narrow)) std::abort();
    if (isWellFormedUtf8(bytes) && narrow != bytes) std::abort();
    if (engine::utf8ToUtf16(narrow) != wide) std::abort();
    // Code points, whole and one at a time, agree with the UTF-16 path.
    const std::u32string points = engine::decodeUtf8(bytes);
    if (engine::encodeUtf8(points) != narrow) std::abort();
    size_t count = 0;
    for (size_t pos = 0; pos < bytes.size(); ++count) {
        const size_t before = pos;
        const char32_t point = engine::decodeUtf8At(bytes, pos);
        if (pos <= before || pos > bytes.size() || count >= points.size() || point != points[count]) std::abort();
    }
    if (count != points.size()) std::abort();

    // The bytes as UTF-16 code units.
    std::u16string units;
    for (size_t i = 0; i + 1 < size; i += 2) units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    const std::string encoded = engine::utf16ToUtf8(units);
    if (!isWellFormedUtf8(encoded)) std::abort();
    const std::u16string decoded = engine::utf8ToUtf16(encoded);
    if (!hasLoneSurrogate(units) && decoded != units) std::abort();
    if (engine::utf16ToUtf8(decoded) != encoded) std::abort();
    return 0;
}
