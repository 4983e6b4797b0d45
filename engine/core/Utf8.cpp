// UTF-8 decoding by maximal subparts, encoding, and the UTF-16 conversions built on them.
#include "engine/core/Utf8.h"

#include <cassert>
#include <cstdint>

namespace engine {

namespace {

bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Takes a code point that is not a surrogate and is at most U+10FFFF, which decodeUtf8At
// guarantees, so nothing is checked here.
void appendUtf16(std::u16string& out, char32_t codepoint) {
    if (codepoint < 0x10000) {
        out.push_back(static_cast<char16_t>(codepoint));
        return;
    }
    // Removing 0x10000 leaves 20 bits, ten for each half: U+1F600 gives 0xF600, whose halves 0x3D
    // and 0x200 make D83D DE00.
    codepoint -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (codepoint >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (codepoint & 0x3FF)));
}

}  // namespace

char32_t decodeUtf8At(std::string_view text, size_t& pos) {
    assert(pos < text.size() && "decodeUtf8At: past the end");
    // With asserts compiled out this returns without moving `pos`, so a caller's loop has to test
    // for the end itself.
    if (pos >= text.size()) return kReplacementCharacter;
    const auto lead = static_cast<uint8_t>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    // Length and the allowed range of the second byte; the narrowed ranges exclude
    // overlong forms, encoded surrogates and values past U+10FFFF.
    size_t length = 0;
    uint8_t low = 0x80, high = 0xBF;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        // E0 80 would be overlong: 80 is below A0, so the lead alone becomes U+FFFD and 80 is
        // decoded next as a stray byte.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        ++pos;
        return kReplacementCharacter;
    }
    // Counts the lead and the continuation bytes accepted so far. The loop stops at the end of the
    // text or at the first byte that does not fit, which is left unconsumed.
    size_t consumed = 1;
    for (; consumed < length; ++consumed) {
        if (pos + consumed >= text.size()) break;
        const auto byte = static_cast<uint8_t>(text[pos + consumed]);
        const uint8_t min = consumed == 1 ? low : 0x80;
        const uint8_t max = consumed == 1 ? high : 0xBF;
        if (byte < min || byte > max) break;
        value = (value << 6) | (byte & 0x3F);
    }
    // Moves at least one byte even on failure, so decoding loops end. A truncated E4 B8 moves two
    // bytes and gives one U+FFFD.
    pos += consumed;
    return consumed == length ? value : kReplacementCharacter;
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    // Each code point takes at least one byte, so the byte count is an upper bound.
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) out.push_back(decodeUtf8At(text, pos));
    return out;
}

void appendUtf8(std::string& out, char32_t c) {
    // Replaced before the length is chosen, so an invalid value is written as the three bytes EF
    // BF BD.
    if (c > 0x10FFFF || isSurrogate(c)) c = kReplacementCharacter;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string encodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) appendUtf8(out, c);
    return out;
}

std::u16string utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: up to three bytes give one unit, and four give at most two.
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) appendUtf16(out, decodeUtf8At(utf8, pos));
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    const size_t n = utf16.size();
    for (size_t i = 0; i < n; ++i) {
        const char32_t unit = utf16[i];
        // The bounds test comes before the reads of the next unit, so a high surrogate at the very
        // end counts as lone.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < n && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            // Skips the low half, which would otherwise be written again as U+FFFD.
            ++i;
        } else {
            appendUtf8(out, unit);  // a lone surrogate becomes U+FFFD
        }
    }
    return out;
}

}  // namespace engine
