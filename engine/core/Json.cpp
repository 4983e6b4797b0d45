// Recursive-descent reader of RFC 8259 JSON.
#include "engine/core/Json.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/Utf8.h"

namespace engine {

// Walks the text with a single cursor, pos_, which the parse methods advance as they consume
// characters. The first error returns false up through all callers, leaving a half-filled value
// that Json::parse() throws away. The text is only viewed, so it must outlive the parser.
class JsonParser {
public:
    explicit JsonParser(std::string_view text) : text_(text) {}

    bool parseDocument(Json& out) {
        skipSpace();
        if (!parseValue(out, 0)) return false;
        skipSpace();
        // A value must use up the whole text: "1 2" reads the 1, stops at the 2 and is refused.
        return pos_ == text_.size();
    }

private:
    bool atEnd() const { return pos_ >= text_.size(); }
    // Returning NUL at the end lets callers compare without a bounds check. A real NUL in the text
    // matches no token, so it is refused too.
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }

    void skipSpace() {
        while (!atEnd() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' ||
                            text_[pos_] == '\r'))
            ++pos_;
    }

    // Moves the cursor only on a match and does not look at what follows. For "truex" the match
    // succeeds, and the leftover x makes the caller fail.
    bool literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    bool parseValue(Json& out, int depth) {
        // The outermost value has depth 0 and each container passes depth + 1, so 65 nested empty
        // arrays are accepted and 66 are refused.
        if (depth > Json::kMaxDepth) return false;
        switch (peek()) {
            case '{': return parseObject(out, depth);
            case '[': return parseArray(out, depth);
            case '"': out.type_ = Json::Type::String; return parseString(out.string_);
            case 't':
                out.type_ = Json::Type::Bool;
                out.bool_ = true;
                return literal("true");
            case 'f':
                out.type_ = Json::Type::Bool;
                out.bool_ = false;
                return literal("false");
            case 'n': out.type_ = Json::Type::Null; return literal("null");
            // Anything else, including the end of the text, lands here and is refused unless it
            // starts like a number.
            default: return parseNumber(out);
        }
    }

    bool parseObject(Json& out, int depth) {
        out.type_ = Json::Type::Object;
        ++pos_;
        skipSpace();
        // The empty object is settled before the loop, so inside it a name is required after each
        // comma and {"a":1,} is refused.
        if (peek() == '}') {
            ++pos_;
            return true;
        }
        for (;;) {
            skipSpace();
            std::string name;
            if (peek() != '"' || !parseString(name)) return false;
            skipSpace();
            if (peek() != ':') return false;
            ++pos_;
            skipSpace();
            Json value;
            if (!parseValue(value, depth + 1)) return false;
            // Repeated names are all kept in document order; for {"a":1,"a":2} findMember("a")
            // finds the 1.
            out.members_.emplace_back(std::move(name), std::move(value));
            skipSpace();
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            if (peek() != '}') return false;
            ++pos_;
            return true;
        }
    }

    bool parseArray(Json& out, int depth) {
        out.type_ = Json::Type::Array;
        ++pos_;
        skipSpace();
        // As with objects, only an empty array may close here. In "[1,]" the value after the comma
        // is missing, so parseValue() meets the bracket and fails.
        if (peek() == ']') {
            ++pos_;
            return true;
        }
        for (;;) {
            skipSpace();
            Json value;
            if (!parseValue(value, depth + 1)) return false;
            out.elements_.push_back(std::move(value));
            skipSpace();
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            if (peek() != ']') return false;
            ++pos_;
            return true;
        }
    }

    bool hex4(uint32_t& value) {
        // pos_ never passes the end of the text, so this subtraction cannot wrap.
        if (text_.size() - pos_ < 4) return false;
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            // Makes room for the next digit: "00E9" builds 0, 0, 0xE and then 0xE9.
            value <<= 4;
            if (c >= '0' && c <= '9') value |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') value |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') value |= static_cast<uint32_t>(c - 'A' + 10);
            else return false;
        }
        return true;
    }

    // Expects the cursor on the opening quote, which callers check first. It appends to out
    // without clearing it, so callers pass an empty string.
    bool parseString(std::string& out) {
        ++pos_;  // opening quote
        for (;;) {
            if (atEnd()) return false;
            const char c = text_[pos_++];
            if (c == '"') return true;
            // Raw control characters must be escaped in JSON. The cast matters where char is
            // signed: bytes of 0x80 and above would otherwise be negative and be refused along
            // with them.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (atEnd()) return false;
            const char e = text_[pos_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    uint32_t cp = 0;
                    if (!hex4(cp)) return false;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        uint32_t low = 0;
                        // A high surrogate is only half a character, so a second escape holding a
                        // low one must follow directly.
                        if (!literal("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        // A low surrogate without a high one before it stands for no character.
                        return false;
                    }
                    appendUtf8(out, cp);
                    break;
                }
                default: return false;
            }
        }
    }

    // Checks the JSON grammar by hand before converting, because from_chars also accepts forms
    // JSON forbids, such as leading zeros.
    bool parseNumber(Json& out) {
        const size_t start = pos_;
        bool integral = true;
        if (peek() == '-') ++pos_;
        // No digit may follow a leading zero: "01" ends after the 0 and the caller trips over the
        // 1.
        if (peek() == '0') {
            ++pos_;
        } else if (peek() >= '1' && peek() <= '9') {
            while (peek() >= '0' && peek() <= '9') ++pos_;
        } else {
            return false;
        }
        if (peek() == '.') {
            // A fraction or exponent rules out the integer reading even for whole values, so
            // isInt() is false for 1.0 and 1e3.
            integral = false;
            ++pos_;
            if (!(peek() >= '0' && peek() <= '9')) return false;
            while (peek() >= '0' && peek() <= '9') ++pos_;
        }
        if (peek() == 'e' || peek() == 'E') {
            integral = false;
            ++pos_;
            if (peek() == '+' || peek() == '-') ++pos_;
            if (!(peek() >= '0' && peek() <= '9')) return false;
            while (peek() >= '0' && peek() <= '9') ++pos_;
        }
        const char* first = text_.data() + start;
        const char* last = text_.data() + pos_;
        out.type_ = Json::Type::Number;
        double value = 0.0;
        const auto parsed = std::from_chars(first, last, value);
        // Out-of-range magnitudes still read as a number (infinity or zero), as JSON allows.
        if (parsed.ec == std::errc::result_out_of_range) {
            // from_chars leaves value untouched in this case, so the result is picked from the
            // written text: 1e-400 becomes 0 and -1e400 becomes minus infinity.
            const std::string_view written(first, static_cast<size_t>(last - first));
            const bool tiny = written.find("e-") != std::string_view::npos ||
                              written.find("E-") != std::string_view::npos;
            value = tiny ? 0.0 : HUGE_VAL;
            if (*first == '-') value = -value;
        }
        out.number_ = value;
        // Converted again as an integer because a double is exact only up to 2^53:
        // 9007199254740993 survives in integer_ while number_ rounds it. A whole number too big
        // for int64 keeps only its double, with integral_ false and integer_ 0.
        if (integral) {
            int64_t whole = 0;
            const auto asInt = std::from_chars(first, last, whole);
            out.integral_ = asInt.ec == std::errc() && asInt.ptr == last;
            out.integer_ = out.integral_ ? whole : 0;
        }
        return true;
    }

    std::string_view text_;
    size_t pos_ = 0;
};

bool Json::parse(std::string_view text, Json& out) {
    Json parsed;
    // The length test runs first, so an oversized text is never scanned. Parsing into a local
    // keeps partial results out of `out`.
    if (text.size() > kMaxTextBytes || !JsonParser(text).parseDocument(parsed)) {
        out = Json();
        return false;
    }
    out = std::move(parsed);
    return true;
}

bool Json::isInt() const {
    // getInt() narrows to int, so the range is tested here: 2147483648 fits integer_ but is not an
    // int.
    return type_ == Type::Number && integral_ && integer_ >= std::numeric_limits<int32_t>::min() &&
           integer_ <= std::numeric_limits<int32_t>::max();
}

// Searches linearly. The pointer refers to a value inside this object and is good only while the
// object lives unchanged.
const Json* Json::findMember(std::string_view name) const {
    if (type_ != Type::Object) return nullptr;
    for (const auto& member : members_)
        if (member.first == name) return &member.second;
    return nullptr;
}

}  // namespace engine
