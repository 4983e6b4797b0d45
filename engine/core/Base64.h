// Base64 (standard alphabet) encoding and decoding of byte strings.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Encodes with '=' padding and no line breaks.
std::string base64Encode(std::span<const uint8_t> bytes);

// Decodes `text`, skipping ASCII whitespace (documents wrap encoded data over many lines).
// Padding is optional but, when present, must close the last group. Any other character
// outside the alphabet, data after the padding or a dangling single character fails with
// std::nullopt and no log line: callers know what the text was and say so.
std::optional<std::vector<uint8_t>> base64Decode(std::string_view text);

}  // namespace engine
