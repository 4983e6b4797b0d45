// The settings store's file format: a header line, one escaped "type key value" line per
// entry in byte order of the keys, and an end line with the entry count and a CRC-32 of the
// lines before it, so any truncation or damage is detected. Files of older builds end with
// the count alone; they are still read.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine::detail {

using SettingsValue = std::variant<bool, int, float, double, std::string>;
using SettingsMap = std::map<std::string, SettingsValue, std::less<>>;

std::string encodeSettings(const SettingsMap& values);
// Strict: false (with a short reason in `error`) for anything encodeSettings would not
// have written (an end line without its checksum aside); `values` is then left empty.
// For every accepted text, encodeSettings(values) is that text, with the checksum added
// when the text had none.
bool decodeSettings(std::string_view text, SettingsMap* values, std::string* error);

// Shortest text that reads back to the same number ("0.1", "3", "1e+30", "nan").
std::string numberToText(float value);
std::string numberToText(double value);

}  // namespace engine::detail
