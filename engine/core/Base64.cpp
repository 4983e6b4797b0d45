// Base64 with a lookup table; decoding accepts the whitespace that text formats wrap around it.
#include "engine/core/Base64.h"

#include <array>

namespace engine {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr int8_t kInvalid = -1;
constexpr int8_t kSpace = -2;
constexpr int8_t kPad = -3;

// Maps each byte to its six-bit value or to a negative mark, so a single lookup both classifies
// and decodes. Entries start as invalid, so any byte not listed here is refused.
constexpr std::array<int8_t, 256> makeDecodeTable() {
    std::array<int8_t, 256> table{};
    for (auto& v : table) v = kInvalid;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    for (unsigned char c : {' ', '\t', '\n', '\r', '\f', '\v'}) table[c] = kSpace;
    table[static_cast<unsigned char>('=')] = kPad;
    return table;
}

constexpr std::array<int8_t, 256> kDecodeTable = makeDecodeTable();

}  // namespace

std::string base64Encode(std::span<const uint8_t> bytes) {
    std::string out;
    // Every started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The first byte goes in the highest bits: 77, 97, 110 split into the sextets 19, 22, 5,
        // 46, written "TWFu".
        uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One byte left gives two characters and two '='; two bytes give three characters and one
        // '='. The bits without input stay zero.
        uint32_t v = uint32_t{bytes[i]} << 16;
        if (rest == 2) v |= uint32_t{bytes[i + 1]} << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::vector<uint8_t>> base64Decode(std::string_view text) {
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    uint32_t group = 0;
    int count = 0;    // sextets in the current group
    int padding = 0;  // '=' seen so far
    for (char ch : text) {
        // char may be signed; without the cast, a byte above 127 could give a negative index.
        int8_t v = kDecodeTable[static_cast<unsigned char>(ch)];
        if (v == kSpace) continue;
        if (v == kInvalid) return std::nullopt;
        if (v == kPad) {
            // Padding may only fill the third and fourth places of a group.
            if (count + padding < 2) return std::nullopt;
            // After a full group count is back at 0, so a '=' there has already failed the check
            // above.
            ++padding;
            if (count + padding > 4) return std::nullopt;
            continue;
        }
        if (padding > 0) return std::nullopt;  // data after the padding
        group = (group << 6) | static_cast<uint32_t>(v);
        if (++count == 4) {
            out.push_back(static_cast<uint8_t>(group >> 16));
            out.push_back(static_cast<uint8_t>(group >> 8));
            out.push_back(static_cast<uint8_t>(group));
            group = 0;
            count = 0;
        }
    }
    // Padding that has begun must complete the group: "QQ=" stops at 2 + 1 and fails, while "QQ"
    // and "QQ==" both pass.
    if (padding > 0 && count + padding != 4) return std::nullopt;
    if (count == 1) return std::nullopt;  // six bits cannot make a byte
    if (count == 2) {
        // Two sextets hold 12 bits, and the low 4 are dropped: "QQ" is 16 and 16, so group is 1040
        // and the byte is 65.
        out.push_back(static_cast<uint8_t>(group >> 4));
    } else if (count == 3) {
        // Three sextets hold 18 bits: two bytes and 2 spare bits, which the second shift drops.
        out.push_back(static_cast<uint8_t>(group >> 10));
        out.push_back(static_cast<uint8_t>(group >> 2));
    }
    return out;
}

}  // namespace engine
