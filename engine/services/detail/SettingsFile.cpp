// Encoding and strict decoding of the settings file. Keys and values may hold any bytes:
// backslash, tab, CR, LF and other control bytes are escaped, everything else is kept.
#include "engine/services/detail/SettingsFile.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace engine::detail {
namespace {

// Turns the settings map into text and back. The text is a header line, one line per entry with
// type letter, escaped key and escaped value separated by tabs, and an end line with the entry
// count and a checksum. Decoding checks each line as it goes, then encodes the result again and
// demands the same bytes, so any change to the encoder also changes which existing files are
// accepted. A failure at any point empties the map, so callers get the whole content or nothing.
constexpr std::string_view kHeader = "morvane-settings 1";
constexpr std::string_view kEnd = "end";

// CRC-32 of every byte before the end line, so a changed digit in a value is caught.
std::string checksumText(std::string_view body) {
    uLong crc = crc32(0L, Z_NULL, 0);
    for (size_t done = 0; done < body.size();) {
        // zlib takes the length as a uInt, which can be narrower than size_t, so the text is fed
        // in slices of at most 1 GiB with the running checksum carried over.
        const size_t part = std::min<size_t>(body.size() - done, 1u << 30);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(body.data() + done), static_cast<uInt>(part));
        done += part;
    }
    // Eight hex digits, zero-padded, plus the terminating null that snprintf writes.
    char buffer[9];
    std::snprintf(buffer, sizeof buffer, "%08lx", static_cast<unsigned long>(crc & 0xffffffffUL));
    return std::string(buffer, 8);
}

// Header and entry lines, without the end line.
std::string encodeBody(const SettingsMap& values);

// The line number (from 1) of the first line where two texts differ.
size_t firstDifferingLine(std::string_view a, std::string_view b) {
    // When one text is the beginning of the other, this is the line where the shorter one stops.
    size_t line = 1;
    for (size_t i = 0; i < a.size() && i < b.size() && a[i] == b[i]; ++i)
        if (a[i] == '\n') ++line;
    return line;
}

void appendEscaped(std::string* out, std::string_view text) {
    static const char* hex = "0123456789abcdef";
    for (char c : text) {
        // Unsigned, because a plain char may be negative for bytes from 0x80 up; those would then
        // pass the test for control bytes and UTF-8 text would be escaped.
        unsigned char byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\\': out->append("\\\\"); break;
            case '\t': out->append("\\t"); break;
            case '\n': out->append("\\n"); break;
            case '\r': out->append("\\r"); break;
            default:
                if (byte < 0x20 || byte == 0x7f) {
                    out->append("\\x");
                    // High half first: byte 0x1f becomes \x1f.
                    out->push_back(hex[byte >> 4]);
                    out->push_back(hex[byte & 15]);
                } else {
                    out->push_back(c);
                }
        }
    }
}

int hexDigit(char c) {
    // Lower-case digits only, matching what appendEscaped writes.
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool unescape(std::string_view text, std::string* out) {
    out->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\\') {
            out->push_back(c);
            continue;
        }
        // A backslash as the last character has nothing to escape.
        if (++i >= text.size()) return false;
        switch (text[i]) {
            case '\\': out->push_back('\\'); break;
            case 't': out->push_back('\t'); break;
            case 'n': out->push_back('\n'); break;
            case 'r': out->push_back('\r'); break;
            case 'x': {
                // i stands on the x here, and two more characters must follow: in \x1f, i is 1 and
                // the size 4, so 3 is still inside.
                if (i + 2 >= text.size()) return false;
                int high = hexDigit(text[i + 1]);
                int low = hexDigit(text[i + 2]);
                if (high < 0 || low < 0) return false;
                out->push_back(static_cast<char>(high * 16 + low));
                i += 2;
                break;
            }
            default: return false;
        }
    }
    return true;
}

// Succeeds only when the number uses up the whole text: "12a" stops at the a and fails, as do an
// empty text and a value out of the type's range. from_chars ignores the locale, so the decimal
// separator is a point on every device.
template <class Number>
bool parseWhole(std::string_view text, Number* value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, *value);
    return result.ec == std::errc() && result.ptr == end;
}

// The shortest form depends on the type: 0.1f gives "0.1", while the same value widened to double
// would give "0.10000000149011612". 64 characters are ample for a float or double in this form, so
// the result's error code is not looked at.
template <class Number>
std::string shortestText(Number value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The text arrives already unescaped. The letters must stay in step with those encodeBody writes.
bool decodeValue(char type, const std::string& text, SettingsValue* value) {
    switch (type) {
        case 'b':
            if (text == "true") *value = true;
            else if (text == "false") *value = false;
            else return false;
            return true;
        case 'i': {
            int number = 0;
            if (!parseWhole(text, &number)) return false;
            *value = number;
            return true;
        }
        case 'f': {
            float number = 0;
            if (!parseWhole(text, &number)) return false;
            *value = number;
            return true;
        }
        case 'd': {
            double number = 0;
            if (!parseWhole(text, &number)) return false;
            *value = number;
            return true;
        }
        case 's': *value = text; return true;
        default: return false;
    }
}

// Returns false so that each check can end decoding in one statement; error may be null when the
// caller does not need the reason.
bool fail(std::string* error, std::string reason, SettingsMap* values) {
    values->clear();
    if (error) *error = std::move(reason);
    return false;
}

}  // namespace

std::string numberToText(float value) { return shortestText(value); }
std::string numberToText(double value) { return shortestText(value); }

namespace {

std::string encodeBody(const SettingsMap& values) {
    std::string out(kHeader);
    out.push_back('\n');
    // The order of the lines is the map's own order, so equal maps give equal text; the comparison
    // at the end of decodeSettings depends on that.
    for (const auto& [key, value] : values) {
        std::string text;
        char type = 's';
        if (const bool* b = std::get_if<bool>(&value)) type = 'b', text = *b ? "true" : "false";
        else if (const int* i = std::get_if<int>(&value)) type = 'i', text = std::to_string(*i);
        else if (const float* f = std::get_if<float>(&value)) type = 'f', text = shortestText(*f);
        else if (const double* d = std::get_if<double>(&value)) type = 'd', text = shortestText(*d);
        else text = std::get<std::string>(value);
        // An int 3 under the key "volume" becomes i, tab, volume, tab, 3. The letter keeps it
        // distinct from the text "3", which is written with s.
        out.push_back(type);
        out.push_back('\t');
        appendEscaped(&out, key);
        out.push_back('\t');
        appendEscaped(&out, text);
        out.push_back('\n');
    }
    return out;
}

}  // namespace

std::string encodeSettings(const SettingsMap& values) {
    std::string out = encodeBody(values);
    // Taken before the end line is added, so it covers the header and the entries but not itself.
    const std::string checksum = checksumText(out);
    out.append(kEnd);
    out.push_back('\t');
    out.append(std::to_string(values.size()));
    out.push_back('\t');
    out.append(checksum);
    out.push_back('\n');
    return out;
}

bool decodeSettings(std::string_view text, SettingsMap* values, std::string* error) {
    values->clear();
    size_t position = 0;
    size_t lineNumber = 0;
    bool sawEnd = false;
    size_t endLineStart = 0;
    std::string_view endFields;
    while (position < text.size()) {
        size_t newline = text.find('\n', position);
        // The encoder ends each line with a line feed, so a missing one means the file was cut
        // short.
        if (newline == std::string_view::npos) return fail(error, "last line is unterminated", values);
        std::string_view line = text.substr(position, newline - position);
        const size_t lineStart = position;
        position = newline + 1;
        ++lineNumber;
        if (sawEnd) return fail(error, "data after the end line", values);
        if (lineNumber == 1) {
            if (line != kHeader) return fail(error, "unknown header", values);
            continue;
        }
        size_t firstTab = line.find('\t');
        if (firstTab == std::string_view::npos)
            return fail(error, "line " + std::to_string(lineNumber) + " has no fields", values);
        std::string_view tag = line.substr(0, firstTab);
        std::string_view rest = line.substr(firstTab + 1);
        if (tag == kEnd) {
            // "end\t<count>\t<crc32>"; files of older builds end with the count alone.
            const size_t tab = rest.find('\t');
            size_t count = 0;
            // With no second tab, substr(0, npos) yields the whole rest, so the count alone is
            // parsed. It must equal the number of entries read so far, which exposes lost or added
            // lines.
            if (!parseWhole(rest.substr(0, tab), &count) || count != values->size())
                return fail(error, "entry count does not match", values);
            if (tab != std::string_view::npos && rest.substr(tab + 1) != checksumText(text.substr(0, lineStart)))
                return fail(error, "checksum does not match", values);
            sawEnd = true;
            endLineStart = lineStart;
            endFields = rest;
            continue;
        }
        size_t secondTab = rest.find('\t');
        // An entry has a one-character tag and exactly two tabs. Tabs inside keys or values are
        // written as \t, so a third raw tab cannot come from the encoder.
        if (tag.size() != 1 || secondTab == std::string_view::npos ||
            rest.find('\t', secondTab + 1) != std::string_view::npos)
            return fail(error, "line " + std::to_string(lineNumber) + " is malformed", values);
        std::string key;
        std::string valueText;
        SettingsValue value;
        // Splitting comes before unescaping; the other way round, a tab inside a key would be
        // taken for a separator.
        if (!unescape(rest.substr(0, secondTab), &key) ||
            !unescape(rest.substr(secondTab + 1), &valueText) ||
            !decodeValue(tag[0], valueText, &value))
            return fail(error, "line " + std::to_string(lineNumber) + " has a bad value", values);
        // emplace keeps the first entry and reports the second, so a repeated key is an error and
        // not a silent overwrite.
        if (!values->emplace(std::move(key), std::move(value)).second)
            return fail(error, "line " + std::to_string(lineNumber) + " repeats a key", values);
    }
    if (!sawEnd) return fail(error, lineNumber == 0 ? "file is empty" : "end line is missing", values);
    // Only what the encoder writes is accepted: no other spelling of a number ("-0", "007",
    // "1e0"), no raw control byte, no escape it would not use, keys in byte order.
    const std::string canonical = encodeBody(*values);
    const std::string_view body = text.substr(0, endLineStart);
    if (body != canonical)
        return fail(error, "line " + std::to_string(firstDifferingLine(body, canonical)) +
                               " is not written the way this store writes it",
                    values);
    const std::string count = std::to_string(values->size());
    // The count is compared as text, because "02" parses as 2 but is not what the encoder writes.
    // The second form adds the checksum, computed over the same bytes as in encodeSettings.
    if (endFields != count && endFields != count + "\t" + checksumText(body))
        return fail(error, "end line is not written the way this store writes it", values);
    return true;
}

}  // namespace engine::detail
