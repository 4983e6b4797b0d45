// The property-list value tree and a small strict XML reader for the subset plists use.
#include "engine/services/PropertyList.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <utility>

#include "engine/core/Base64.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/services/FileUtils.h"

namespace engine {
namespace {

// Reads XML property lists into a tree of PlistValue and writes such trees back. loadPropertyList
// finds a file, checks its size and passes the text to parsePropertyList, which runs the one-pass,
// recursive Parser; the first error ends the parse, is logged with its line and leaves the caller
// without a value. formatPropertyList goes the other way through writeValue. The getters of
// PlistValue convert between scalar types and answer the caller's fallback when they cannot.
// Lookups that miss answer the one constant null value held here, so they can be chained without
// checks.
const PlistValue& nullValue() {
    static const PlistValue value;
    return value;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The result is a view into the caller's text and lives no longer than that text. All-blank input
// gives an empty view.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Folds only ASCII letters, by hand, so the answer does not depend on the locale; other bytes must
// match exactly.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Whole-string integer in decimal with an optional sign.
std::optional<int64_t> parseInt(std::string_view s) {
    s = trim(s);
    // from_chars accepts a leading '-' but not a '+', so the plus is taken off first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Leftover characters and numbers outside 64 bits are refused, not cut or clamped: "12px",
    // "0x1F" and "9223372036854775808" all give nullopt.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Whole-string real, independent of the C locale.
std::optional<double> parseReal(std::string_view s) {
    s = trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Tested before the range error, so that "1e400x" is refused as malformed and not read as
    // infinity.
    if (end != s.data() + s.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // Like strtod: underflow reads as zero and overflow as infinity.
        size_t e = s.find_first_of("eE");
        // from_chars reports too large and too small with the same code, so the text has to
        // decide. With an exponent its sign tells: "1e-400" is an underflow, "1e400" an overflow.
        // Without one, an integer part made only of zeros, as in "0.000...1", means underflow.
        bool underflow = e != std::string_view::npos
                             ? e + 1 < s.size() && s[e + 1] == '-'
                             : s.substr(0, s.find('.')).find_first_not_of("-0") == std::string_view::npos;
        double magnitude = underflow ? 0.0 : std::numeric_limits<double>::infinity();
        // The sign is kept even for zero, so "-1e-400" becomes -0.0.
        return s.front() == '-' ? -magnitude : magnitude;
    }
    if (ec != std::errc()) return std::nullopt;
    return v;
}

// Casting a NaN or an out-of-range double to an integer is undefined behaviour, so both are dealt
// with before the cast.
int64_t clampToInt(double d, int64_t fallback) {
    if (std::isnan(d)) return fallback;
    // 2^63 is exact in double; anything at or past it clamps.
    if (d >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
    // -2^63 itself fits in int64_t, hence the strict comparison here against the >= above. What
    // remains is cut toward zero: 3.9 gives 3 and -3.9 gives -3.
    if (d < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

std::string realToString(double d) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

// The longest value, "-9223372036854775808", has 20 characters, so the buffer cannot run out and
// the error code can be ignored.
std::string intToString(int64_t v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    (void)ec;
    return std::string(buf, end);
}

// Only ASCII letters, '_' and ':' may start a name. The NUL that peek() gives at the end of input
// is refused as well, so readName fails there without a test of its own.
bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':'; }
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// Deepest nesting any caller may ask for; keeps the recursive reader well inside the stack.
constexpr int kHardDepthLimit = 512;

// A recursive-descent reader over one text, used for one document. Methods that return bool answer
// false after recording a reason through fail(), and callers pass the false straight up. Reading
// moves pos_ forward only; there is no backtracking.
class Parser {
public:
    // A negative limit becomes 0, which still admits a scalar root but refuses every dict and
    // array.
    Parser(std::string_view in, int maxDepth) : in_(in), maxDepth_(std::clamp(maxDepth, 0, kHardDepthLimit)) {}

    // The <plist> wrapper is optional: any other root element is parsed as the value itself. An
    // empty wrapper, <plist/> or <plist></plist>, succeeds and leaves out as it was passed in,
    // which is null for parsePropertyList.
    bool parseDocument(PlistValue& out) {
        if (startsWith("\xEF\xBB\xBF")) pos_ += 3;
        if (!skipMisc(true)) return false;
        if (atEnd()) return fail("document has no root element");
        Tag tag;
        if (!readStartTag(tag)) return false;
        if (tag.name == "plist") {
            if (!tag.selfClosing) {
                if (!skipContentSpace("plist")) return false;
                if (!startsWith("</")) {
                    Tag inner;
                    if (!readStartTag(inner) || !parseValue(inner, out, 0)) return false;
                    if (!skipContentSpace("plist")) return false;
                }
                // The wrapper holds at most one value; a second one is met here, where the end tag
                // is expected, and fails.
                if (!readEndTag("plist")) return false;
            }
        } else if (!parseValue(tag, out, 0)) {
            return false;
        }
        if (!skipMisc(false)) return false;
        if (!atEnd()) return fail("content after the root element");
        return true;
    }

    const std::string& error() const { return error_; }

    int errorLine() const {
        size_t end = std::min(errorPos_, in_.size());
        return 1 + static_cast<int>(std::count(in_.begin(), in_.begin() + static_cast<ptrdiff_t>(end), '\n'));
    }

private:
    // The name is a view into the input, so a tag costs no allocation but must not outlive the
    // text being parsed.
    struct Tag {
        std::string_view name;
        bool selfClosing = false;
    };

    bool fail(std::string reason) {
        // The first reason and its position are kept; a later fail() while the error travels
        // outward changes nothing. The position is where reading stood at that moment, so an
        // element with a bad value is reported at its end tag.
        if (error_.empty()) {
            error_ = std::move(reason);
            errorPos_ = pos_;
        }
        return false;
    }

    bool atEnd() const { return pos_ >= in_.size(); }
    // substr throws if pos_ is past the end, so each step must leave pos_ at or before in_.size().
    bool startsWith(std::string_view s) const { return in_.substr(pos_).starts_with(s); }
    // Past the end this gives NUL, which equals none of the syntax characters it is compared with,
    // so callers can test without a bounds check.
    char peek(size_t ahead = 0) const { return pos_ + ahead < in_.size() ? in_[pos_ + ahead] : '\0'; }

    void skipSpace() {
        while (!atEnd() && isSpace(in_[pos_])) ++pos_;
    }

    // On failure pos_ stays put, so an unclosed comment is reported on the line where it starts
    // and not at the end of the document.
    bool skipPast(std::string_view terminator, const char* what) {
        size_t found = in_.find(terminator, pos_);
        if (found == std::string_view::npos) return fail(std::string("unterminated ") + what);
        pos_ = found + terminator.size();
        return true;
    }

    bool skipDoctype() {
        // An internal subset in brackets may contain '>' of its own.
        pos_ += 9;  // "<!DOCTYPE"
        // A '>' ends the declaration only outside quotes and brackets. In <!DOCTYPE plist
        // [<!ELEMENT a (b)>]> the first '>' falls inside the subset and is passed over; the second
        // one ends it.
        bool inSubset = false;
        char quote = 0;
        while (!atEnd()) {
            char c = in_[pos_++];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                inSubset = true;
            } else if (c == ']') {
                inSubset = false;
            } else if (c == '>' && !inSubset) {
                return true;
            }
        }
        return fail("unterminated DOCTYPE");
    }

    // Whitespace, comments and processing instructions outside the root (and the DOCTYPE
    // before it).
    bool skipMisc(bool beforeRoot) {
        for (;;) {
            skipSpace();
            if (startsWith("<!--")) {
                if (!skipPast("-->", "comment")) return false;
            } else if (startsWith("<?")) {
                // The <?xml ...?> declaration is skipped here like any processing instruction; its
                // encoding is not looked at.
                if (!skipPast("?>", "processing instruction")) return false;
            } else if (beforeRoot && startsWith("<!DOCTYPE")) {
                if (!skipDoctype()) return false;
            } else {
                // Returning true only means there is nothing more to skip. The caller decides
                // whether what follows, or the end of input, is acceptable.
                return true;
            }
        }
    }

    // Between the children of a container only whitespace and comments may appear.
    bool skipContentSpace(std::string_view element) {
        for (;;) {
            skipSpace();
            if (atEnd()) return fail("unclosed <" + std::string(element) + ">");
            if (startsWith("<!--")) {
                if (!skipPast("-->", "comment")) return false;
            } else if (startsWith("<?")) {
                if (!skipPast("?>", "processing instruction")) return false;
            } else if (peek() != '<') {
                return fail("unexpected text inside <" + std::string(element) + ">");
            } else {
                // On success pos_ is at a '<', which begins either a child element or an end tag;
                // the callers tell the two apart with startsWith("</").
                return true;
            }
        }
    }

    bool readName(std::string_view& name) {
        size_t start = pos_;
        if (!isNameStart(peek())) return fail("bad element name");
        while (!atEnd() && isNameChar(in_[pos_])) ++pos_;
        name = in_.substr(start, pos_ - start);
        return true;
    }

    // Reads from '<' through '>' or '/>'. Attributes are checked for form and then dropped, so
    // version="1.0" on <plist> has no effect.
    bool readStartTag(Tag& tag) {
        if (peek() != '<') return fail("expected an element");
        ++pos_;
        if (peek() == '/' || peek() == '!') return fail("expected an element");
        if (!readName(tag.name)) return false;
        for (;;) {
            // Remembered before the blanks are skipped, because an attribute needs a space in
            // front of it: <a b="1" c="2"> passes, <a b="1"c="2"> does not.
            bool spaced = !atEnd() && isSpace(in_[pos_]);
            skipSpace();
            if (atEnd()) return fail("unterminated tag <" + std::string(tag.name) + ">");
            if (startsWith("/>")) {
                pos_ += 2;
                tag.selfClosing = true;
                return true;
            }
            if (peek() == '>') {
                ++pos_;
                tag.selfClosing = false;
                return true;
            }
            std::string_view attribute;
            if (!spaced || !readName(attribute)) return fail("bad attribute in <" + std::string(tag.name) + ">");
            skipSpace();
            if (peek() != '=') return fail("attribute without value in <" + std::string(tag.name) + ">");
            ++pos_;
            skipSpace();
            char quote = peek();
            if (quote != '"' && quote != '\'') return fail("unquoted attribute in <" + std::string(tag.name) + ">");
            size_t close = in_.find(quote, pos_ + 1);
            if (close == std::string_view::npos) return fail("unterminated attribute value");
            // XML forbids a bare '<' in an attribute value. Catching it also stops a forgotten
            // closing quote from swallowing the following elements.
            if (in_.substr(pos_ + 1, close - pos_ - 1).find('<') != std::string_view::npos) {
                return fail("'<' in attribute value");
            }
            pos_ = close + 1;
        }
    }

    bool readEndTag(std::string_view name) {
        if (!startsWith("</")) return fail("expected </" + std::string(name) + ">");
        pos_ += 2;
        std::string_view got;
        if (!readName(got)) return false;
        skipSpace();
        if (peek() != '>') return fail("unterminated end tag </" + std::string(got) + ">");
        ++pos_;
        // Names are compared exactly, case included, so </Dict> does not close <dict>.
        if (got != name) return fail("</" + std::string(got) + "> closes <" + std::string(name) + ">");
        return true;
    }

    bool readEntity(std::string& out) {
        size_t semicolon = in_.find(';', pos_);
        // Counted from the '&', so a ';' more than 12 characters on is not taken as its end. The
        // longest useful form, "&#x10FFFF;", needs 9. Without the limit a stray '&' could pair
        // with a semicolon far down the document.
        if (semicolon == std::string_view::npos || semicolon - pos_ > 12) return fail("bad entity reference");
        std::string_view name = in_.substr(pos_ + 1, semicolon - pos_ - 1);
        pos_ = semicolon + 1;
        if (name == "lt") out += '<';
        else if (name == "gt") out += '>';
        else if (name == "amp") out += '&';
        else if (name == "quot") out += '"';
        else if (name == "apos") out += '\'';
        else if (name.size() >= 2 && name[0] == '#') {
            bool hex = name[1] == 'x';
            // "&#65;" and "&#x41;" both give 'A'. Only a lower-case x marks hex; with "X41" the
            // decimal parse fails on the X.
            std::string_view digits = name.substr(hex ? 2 : 1);
            uint32_t cp = 0;
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
            // Besides malformed digits this refuses NUL, values above the last Unicode code point
            // and the surrogate range, none of which is a character that UTF-8 text may hold.
            if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || cp == 0 ||
                cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) {
                return fail("bad character reference &" + std::string(name) + ";");
            }
            appendUtf8(out, cp);
        } else {
            return fail("unknown entity &" + std::string(name) + ";");
        }
        return true;
    }

    // Character data of a leaf element up to and including its end tag.
    bool readText(std::string_view element, std::string& out) {
        // Pieces are appended until the end tag, so text around a comment is joined: "ab<!-- x
        // -->cd" gives "abcd". Blanks are kept as they stand; trimming is left to whoever parses a
        // number from the text.
        for (;;) {
            if (atEnd()) return fail("unclosed <" + std::string(element) + ">");
            char c = in_[pos_];
            if (c == '<') {
                if (startsWith("</")) return readEndTag(element);
                if (startsWith("<!--")) {
                    if (!skipPast("-->", "comment")) return false;
                } else if (startsWith("<![CDATA[")) {
                    size_t start = pos_ + 9;
                    size_t close = in_.find("]]>", start);
                    if (close == std::string_view::npos) return fail("unterminated CDATA section");
                    // CDATA is copied raw: "&lt;" inside it stays four characters and is not
                    // decoded.
                    out.append(in_.substr(start, close - start));
                    pos_ = close + 3;
                } else if (startsWith("<?")) {
                    if (!skipPast("?>", "processing instruction")) return false;
                } else {
                    return fail("element inside <" + std::string(element) + ">");
                }
            } else if (c == '&') {
                if (!readEntity(out)) return false;
            } else {
                // Copies a whole run of plain characters at once, up to the next markup or entity.
                // If neither follows, the run goes to the end and the next round reports the
                // unclosed element.
                size_t next = in_.find_first_of("<&", pos_);
                if (next == std::string_view::npos) next = in_.size();
                out.append(in_.substr(pos_, next - pos_));
                pos_ = next;
            }
        }
    }

    bool readLeafText(const Tag& tag, std::string& out) {
        out.clear();
        // A self-closing leaf such as <string/> succeeds with empty text and has no end tag to
        // read.
        return tag.selfClosing || readText(tag.name, out);
    }

    // Expects the start tag to have been read already and consumes the rest of the element, end
    // tag included. depth is the number of containers around this value, 0 at the root.
    bool parseValue(const Tag& tag, PlistValue& out, int depth) {
        std::string text;
        if (tag.name == "dict" || tag.name == "array") {
            // Only containers add depth. With a limit of 2, an array inside the root dict is
            // accepted and a dict inside that array is refused. The test comes before the
            // recursion, which is what bounds the stack.
            if (depth + 1 > maxDepth_) return fail("nesting deeper than " + std::to_string(maxDepth_));
            return tag.name == "dict" ? parseDict(tag, out, depth + 1) : parseArray(tag, out, depth + 1);
        }
        // A date is kept as its text and becomes a String, so it is written back as <string>, not
        // <date>.
        if (tag.name == "string" || tag.name == "date") {
            if (!readLeafText(tag, text)) return false;
            out = PlistValue(std::move(text));
            return true;
        }
        if (tag.name == "integer") {
            if (!readLeafText(tag, text)) return false;
            std::optional<int64_t> v = parseInt(text);
            // An integer that is empty or does not fit 64 bits fails the whole document. The
            // quoted text is cut to 40 characters to keep the log line short.
            if (!v) return fail("bad integer \"" + text.substr(0, 40) + "\"");
            out = PlistValue(*v);
            return true;
        }
        if (tag.name == "real") {
            if (!readLeafText(tag, text)) return false;
            std::optional<double> v = parseReal(text);
            if (!v) return fail("bad real \"" + text.substr(0, 40) + "\"");
            out = PlistValue(*v);
            return true;
        }
        if (tag.name == "true" || tag.name == "false") {
            if (!tag.selfClosing) {
                // The long form <true></true> is accepted too, with nothing but blanks, comments
                // or processing instructions between the tags.
                if (!skipContentSpace(tag.name) || !readEndTag(tag.name)) return false;
            }
            out = PlistValue(tag.name == "true");
            return true;
        }
        if (tag.name == "data") {
            if (!readLeafText(tag, text)) return false;
            std::optional<std::vector<uint8_t>> bytes = base64Decode(text);
            if (!bytes) return fail("bad base64 in <data>");
            out = PlistValue(std::move(*bytes));
            return true;
        }
        return fail("unknown element <" + std::string(tag.name) + ">");
    }

    // Fills out as it goes, so after a failure it holds the entries read so far; parsePropertyList
    // drops the root in that case.
    bool parseDict(const Tag& tag, PlistValue& out, int depth) {
        out = PlistValue::makeDict();
        if (tag.selfClosing) return true;
        // The pointer is not null because out was just made a dict. The reference stays valid
        // through the loop since each child is parsed into its own local value and out is not
        // reassigned.
        PlistValue::Dict& dict = *out.mutableDict();
        for (;;) {
            if (!skipContentSpace("dict")) return false;
            if (startsWith("</")) return readEndTag("dict");
            Tag keyTag;
            if (!readStartTag(keyTag)) return false;
            if (keyTag.name != "key") return fail("<" + std::string(keyTag.name) + "> where <dict> expects <key>");
            std::string key;
            if (!readLeafText(keyTag, key)) return false;
            if (!skipContentSpace("dict")) return false;
            // Checked apart so that a key at the very end of the dict gets a message naming it,
            // instead of the general one from readStartTag.
            if (startsWith("</")) return fail("<key>" + key.substr(0, 40) + "</key> has no value");
            Tag valueTag;
            if (!readStartTag(valueTag)) return false;
            // Two keys in a row mean the first has no value. Without this test, parseValue would
            // report <key> as an unknown element.
            if (valueTag.name == "key") return fail("<key>" + key.substr(0, 40) + "</key> has no value");
            PlistValue value;
            if (!parseValue(valueTag, value, depth)) return false;
            dict.insert_or_assign(std::move(key), std::move(value));  // a repeated key: the last wins
        }
    }

    bool parseArray(const Tag& tag, PlistValue& out, int depth) {
        out = PlistValue::makeArray();
        if (tag.selfClosing) return true;
        PlistValue::Array& array = *out.mutableArray();
        for (;;) {
            if (!skipContentSpace("array")) return false;
            if (startsWith("</")) return readEndTag("array");
            Tag valueTag;
            if (!readStartTag(valueTag)) return false;
            // A fresh value each round, moved into the array only once it has parsed completely.
            PlistValue value;
            if (!parseValue(valueTag, value, depth)) return false;
            array.push_back(std::move(value));
        }
    }

    // Not owned: the document text has to outlive the parser.
    std::string_view in_;
    size_t pos_ = 0;
    int maxDepth_;
    std::string error_;
    size_t errorPos_ = 0;
};

// Enough for element text, the only place it is used; quotes would need escaping only inside
// attributes. "a<b & c" becomes "a&lt;b &amp; c", which readEntity turns back.
void escapeInto(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            default: out += c;
        }
    }
}

// Writes one value as whole lines, indented by one tab per level. A null writes nothing at all, as
// the format has no element for it.
void writeValue(std::string& out, const PlistValue& value, int indent) {
    std::string pad(static_cast<size_t>(indent), '\t');
    switch (value.type()) {
        case PlistValue::Type::Null:
            break;
        case PlistValue::Type::Dict:
            if (value.size() == 0) {
                out += pad + "<dict/>\n";
                break;
            }
            out += pad + "<dict>\n";
            for (const auto& [key, child] : *value.dict()) {
                // The key has to go along with its null value, because the reader refuses a <key>
                // with nothing after it.
                if (child.isNull()) continue;
                out += pad + "\t<key>";
                escapeInto(out, key);
                out += "</key>\n";
                writeValue(out, child, indent + 1);
            }
            out += pad + "</dict>\n";
            break;
        case PlistValue::Type::Array:
            if (value.size() == 0) {
                out += pad + "<array/>\n";
                break;
            }
            out += pad + "<array>\n";
            // Null elements leave no trace here, so an array of 1, null, 2 reads back as 1, 2.
            for (const PlistValue& child : *value.array()) writeValue(out, child, indent + 1);
            out += pad + "</array>\n";
            break;
        case PlistValue::Type::String:
            out += pad + "<string>";
            escapeInto(out, *value.string());
            out += "</string>\n";
            break;
        case PlistValue::Type::Integer:
            out += pad + "<integer>" + intToString(value.asInt()) + "</integer>\n";
            break;
        case PlistValue::Type::Real:
            out += pad + "<real>" + realToString(value.asDouble()) + "</real>\n";
            break;
        case PlistValue::Type::Boolean:
            out += pad + (value.asBool() ? "<true/>\n" : "<false/>\n");
            break;
        case PlistValue::Type::Data:
            out += pad + "<data>" + base64Encode(*value.bytes()) + "</data>\n";
            break;
    }
}

}  // namespace

// ---- PlistValue ----

PlistValue::PlistValue() = default;
PlistValue::PlistValue(bool value) : storage_(value) {}
// Without an overload for int, a plain literal such as 5 would be ambiguous between bool, int64_t
// and double.
PlistValue::PlistValue(int value) : storage_(int64_t{value}) {}
PlistValue::PlistValue(int64_t value) : storage_(value) {}
PlistValue::PlistValue(double value) : storage_(value) {}
// Needed as its own overload: a string literal would otherwise convert to bool before std::string.
// A null pointer becomes an empty string, not a null value.
PlistValue::PlistValue(const char* value) : storage_(std::string(value ? value : "")) {}
PlistValue::PlistValue(std::string value) : storage_(std::move(value)) {}
PlistValue::PlistValue(Bytes value) : storage_(std::move(value)) {}
PlistValue::PlistValue(Dict value) : storage_(std::make_unique<Dict>(std::move(value))) {}
PlistValue::PlistValue(Array value) : storage_(std::make_unique<Array>(std::move(value))) {}

// Starts out as null and lets the assignment do the work. Copying a Dict or Array copies its
// children through this constructor in turn, so the copy is deep and shares nothing.
PlistValue::PlistValue(const PlistValue& other) { *this = other; }
PlistValue::PlistValue(PlistValue&& other) noexcept = default;
PlistValue& PlistValue::operator=(PlistValue&& other) noexcept = default;
PlistValue::~PlistValue() = default;

PlistValue& PlistValue::operator=(const PlistValue& other) {
    if (this == &other) return *this;
    // Containers are boxed, so copy what the box holds rather than the pointer.
    if (const Dict* d = other.dict()) {
        storage_ = std::make_unique<Dict>(*d);
    } else if (const Array* a = other.array()) {
        storage_ = std::make_unique<Array>(*a);
    } else {
        std::visit(
            [this](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // The box types were handled above and must be left out here: unique_ptr cannot be
                // copied, so the assignment would not compile for them.
                if constexpr (!std::is_same_v<T, std::unique_ptr<Dict>> && !std::is_same_v<T, std::unique_ptr<Array>>) {
                    storage_ = v;
                }
            },
            other.storage_);
    }
    return *this;
}

PlistValue PlistValue::makeDict() { return PlistValue(Dict{}); }
PlistValue PlistValue::makeArray() { return PlistValue(Array{}); }

// The numbers are the positions of the alternatives in storage_, so reordering them means changing
// this switch as well.
PlistValue::Type PlistValue::type() const {
    switch (storage_.index()) {
        // A moved-from container keeps its alternative but has an empty box. It counts as Null, so
        // a result of Dict or Array promises that dict() or array() is not null.
        case 1: return std::get<1>(storage_) ? Type::Dict : Type::Null;
        case 2: return std::get<2>(storage_) ? Type::Array : Type::Null;
        case 3: return Type::String;
        case 4: return Type::Integer;
        case 5: return Type::Real;
        case 6: return Type::Boolean;
        case 7: return Type::Data;
        default: return Type::Null;
    }
}

// Reals are cut toward zero and clamped to the int64_t range, booleans give 1 or 0, and strings
// are parsed. Null, data and containers answer the fallback, as does a NaN.
int64_t PlistValue::asInt(int64_t fallback) const {
    if (auto* i = std::get_if<int64_t>(&storage_)) return *i;
    if (auto* d = std::get_if<double>(&storage_)) return clampToInt(*d, fallback);
    if (auto* b = std::get_if<bool>(&storage_)) return *b ? 1 : 0;
    if (auto* s = std::get_if<std::string>(&storage_)) {
        // Tried before the real so that large integers stay exact: "9007199254740993" would lose
        // its last digit as a double. The second try handles "12.7", giving 12, and
        // "9223372036854775808", which clamps to the maximum.
        if (std::optional<int64_t> i = parseInt(*s)) return *i;
        if (std::optional<double> d = parseReal(*s)) return clampToInt(*d, fallback);
    }
    return fallback;
}

double PlistValue::asDouble(double fallback) const {
    if (auto* d = std::get_if<double>(&storage_)) return *d;
    // Integers beyond 2^53 may be rounded here, since a double cannot hold all of them.
    if (auto* i = std::get_if<int64_t>(&storage_)) return static_cast<double>(*i);
    if (auto* b = std::get_if<bool>(&storage_)) return *b ? 1.0 : 0.0;
    if (auto* s = std::get_if<std::string>(&storage_)) {
        if (std::optional<double> d = parseReal(*s)) return *d;
    }
    return fallback;
}

float PlistValue::asFloat(float fallback) const { return static_cast<float>(asDouble(fallback)); }

// Scalars turn into the same text that the writer would use, so a real 2.0 gives "2". Data,
// containers and null answer the fallback.
std::string PlistValue::asString(const std::string& fallback) const {
    if (auto* s = std::get_if<std::string>(&storage_)) return *s;
    if (auto* i = std::get_if<int64_t>(&storage_)) return intToString(*i);
    if (auto* d = std::get_if<double>(&storage_)) return realToString(*d);
    if (auto* b = std::get_if<bool>(&storage_)) return *b ? "true" : "false";
    return fallback;
}

// Numbers are true when not zero. For strings the words come first, in any case and with blanks
// around them, then numbers: " Yes " is true, "0.0" is false, and "maybe" answers the fallback.
bool PlistValue::asBool(bool fallback) const {
    if (auto* b = std::get_if<bool>(&storage_)) return *b;
    if (auto* i = std::get_if<int64_t>(&storage_)) return *i != 0;
    if (auto* d = std::get_if<double>(&storage_)) return *d != 0;
    if (auto* s = std::get_if<std::string>(&storage_)) {
        std::string_view t = trim(*s);
        if (equalsIgnoringCase(t, "true") || equalsIgnoringCase(t, "yes")) return true;
        if (equalsIgnoringCase(t, "false") || equalsIgnoringCase(t, "no")) return false;
        if (std::optional<double> d = parseReal(t)) return *d != 0;
    }
    return fallback;
}

// Null both when the value is something else and when the box is empty, so one pointer test covers
// both for the callers.
const PlistValue::Dict* PlistValue::dict() const {
    auto* p = std::get_if<std::unique_ptr<Dict>>(&storage_);
    return p ? p->get() : nullptr;
}
const PlistValue::Array* PlistValue::array() const {
    auto* p = std::get_if<std::unique_ptr<Array>>(&storage_);
    return p ? p->get() : nullptr;
}
const PlistValue::Bytes* PlistValue::bytes() const { return std::get_if<Bytes>(&storage_); }
const std::string* PlistValue::string() const { return std::get_if<std::string>(&storage_); }
// Reuses the const lookup. Casting const away is sound because this method can only be called on a
// value that is not const itself.
PlistValue::Dict* PlistValue::mutableDict() { return const_cast<Dict*>(std::as_const(*this).dict()); }
PlistValue::Array* PlistValue::mutableArray() { return const_cast<Array*>(std::as_const(*this).array()); }

// Never fails: a missing key, or a value that is no dict, answers the shared null. So
// valueForKey("a").valueForKey("b").asInt(5) gives 5 if either step misses. A reference to a found
// entry lasts only while that entry stays in the dict.
const PlistValue& PlistValue::valueForKey(std::string_view key) const {
    const Dict* d = dict();
    if (!d) return nullValue();
    auto it = d->find(key);
    return it == d->end() ? nullValue() : it->second;
}

// Tells a missing key from a key stored with a null value, which valueForKey cannot do.
bool PlistValue::hasKey(std::string_view key) const {
    const Dict* d = dict();
    return d && d->find(key) != d->end();
}

const PlistValue& PlistValue::at(size_t index) const {
    const Array* a = array();
    return a && index < a->size() ? (*a)[index] : nullValue();
}

// Counts children only; strings and data answer 0 whatever their length.
size_t PlistValue::size() const {
    if (const Dict* d = dict()) return d->size();
    if (const Array* a = array()) return a->size();
    return 0;
}

// Works only on a dict; a null value is not turned into one, so start from makeDict(). Where
// asserts are compiled out, a call on another type changes nothing.
void PlistValue::setValueForKey(std::string key, PlistValue value) {
    Dict* d = mutableDict();
    assert(d && "PlistValue::setValueForKey on a value that is not a dict");
    if (d) d->insert_or_assign(std::move(key), std::move(value));
}

void PlistValue::append(PlistValue value) {
    Array* a = mutableArray();
    assert(a && "PlistValue::append on a value that is not an array");
    if (a) a->push_back(std::move(value));
}

// Types must match first, so integer 1 and real 1.0 differ. Containers compare their children
// through this same operator.
bool PlistValue::operator==(const PlistValue& other) const {
    Type t = type();
    if (t != other.type()) return false;
    switch (t) {
        case Type::Null: return true;
        case Type::Dict: return *dict() == *other.dict();
        case Type::Array: return *array() == *other.array();
        case Type::String: return *string() == *other.string();
        case Type::Integer: return asInt() == other.asInt();
        case Type::Real: {
            double a = asDouble(), b = other.asDouble();
            // NaN normally differs from itself; treating two NaNs as equal lets a copied tree
            // compare equal to its source.
            return a == b || (std::isnan(a) && std::isnan(b));
        }
        case Type::Boolean: return asBool() == other.asBool();
        case Type::Data: return *bytes() == *other.bytes();
    }
    return false;
}

// ---- reading and writing ----

std::optional<PlistValue> parsePropertyList(std::string_view document, std::string_view sourceName,
                                            const PlistLimits& limits) {
    // A string_view need not end in NUL, which the %s in the log calls requires, so the name is
    // copied.
    std::string name(sourceName);
    if (document.size() > limits.maxBytes) {
        logWarning("PropertyList: %s: document is %zu bytes, over the limit of %zu", name.c_str(), document.size(),
                   limits.maxBytes);
        return std::nullopt;
    }
    Parser parser(document, limits.maxDepth);
    PlistValue root;
    // On failure the partly filled root is dropped, so the caller gets the whole tree or nullopt.
    // An empty <plist/> is a success that holds a null value, which is not the same as nullopt.
    if (!parser.parseDocument(root)) {
        logWarning("PropertyList: %s: %s (line %d)", name.c_str(), parser.error().c_str(), parser.errorLine());
        return std::nullopt;
    }
    return root;
}

std::string formatPropertyList(const PlistValue& value) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";
    // A null root is written as an empty wrapper, which parseDocument reads back as null.
    if (value.isNull()) return out + "<plist version=\"1.0\"/>\n";
    out += "<plist version=\"1.0\">\n";
    writeValue(out, value, 0);
    out += "</plist>\n";
    return out;
}

std::optional<PlistValue> loadPropertyList(const std::string& filename, const PlistLimits& limits) {
    FileUtils& files = FileUtils::instance();
    std::string fullPath = files.fullPathForFilename(filename);
    if (fullPath.empty()) {
        logWarning("PropertyList: %s: file not found", filename.c_str());
        return std::nullopt;
    }
    // Refuse an oversized file before reading it into memory.
    std::error_code ec;
    uintmax_t size = std::filesystem::file_size(fullPath, ec);
    // If the size cannot be found out, the read goes ahead anyway; parsePropertyList applies the
    // same limit again to the bytes it receives.
    if (!ec && size > limits.maxBytes) {
        logWarning("PropertyList: %s: file is %ju bytes, over the limit of %zu", filename.c_str(), size,
                   limits.maxBytes);
        return std::nullopt;
    }
    return parsePropertyList(files.getStringFromFile(fullPath), filename, limits);
}

}  // namespace engine
