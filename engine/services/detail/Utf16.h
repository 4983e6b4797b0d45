// UTF-8 <-> UTF-16 conversion for text crossing into Java (which stores strings as UTF-16).
// Both directions accept any input: malformed sequences become U+FFFD, never an error.
#pragma once

#include <string>
#include <string_view>

namespace engine::detail {

// Decodes UTF-8 (embedded NUL kept); each maximal ill-formed subsequence (a stray
// continuation byte, a truncated sequence, an overlong form, an encoded surrogate, a value
// above U+10FFFF) becomes one U+FFFD.
std::u16string utf8ToUtf16(std::string_view utf8);

// Encodes UTF-16 as UTF-8 (surrogate pairs as one 4-byte sequence); a lone surrogate
// becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace engine::detail
