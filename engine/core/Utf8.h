// The one Unicode text codec: UTF-8 to and from code points and UTF-16.
//
// Malformed input is never an error. Decoding replaces each maximal ill-formed subsequence
// with one U+FFFD: a lead byte together with the continuation bytes that could still have
// completed it (so a truncated "E4 B8" is one U+FFFD), or else a single byte that cannot
// start a sequence (a stray continuation, C0, C1, F5-FF). Overlong forms, encoded surrogates
// and values past U+10FFFF therefore come out as one U+FFFD per byte. Encoding writes a lone
// surrogate or a value past U+10FFFF as U+FFFD. Embedded NULs are kept.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code point at `pos`, moving `pos` past it (or past the ill-formed subsequence that
// became U+FFFD). `pos` must be before the end.
char32_t decodeUtf8At(std::string_view text, size_t& pos);

std::u32string decodeUtf8(std::string_view text);
void appendUtf8(std::string& out, char32_t codepoint);
std::string encodeUtf8(std::u32string_view text);

// Surrogate pairs become one 4-byte sequence and back.
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace engine
