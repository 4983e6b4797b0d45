// The text codec: UTF-8 to code points and UTF-16 and back; boundaries, characters outside
// the BMP, NUL and every kind of malformed input, with one policy for all conversions.
#include "engine/core/Utf8.h"

#include <gtest/gtest.h>

namespace {

using engine::decodeUtf8;
using engine::encodeUtf8;
using engine::utf16ToUtf8;
using engine::utf8ToUtf16;
using namespace std::string_literals;

// One text in both encodings. The name is printed when the row fails.
struct Utf8Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

// Each row is checked in both directions. The rows sit on both sides of each change in encoded
// length, such as U+07FF in two bytes and U+0800 in three, and on both sides of the surrogate
// range. Texts with a NUL need the s suffix, because a string built from a plain literal ends at
// the first NUL.
TEST(Utf16, DecodesWellFormedUtf8) {
    const Utf8Case cases[] = {
        {"empty", "", u""},
        {"ascii", "abc", u"abc"},
        {"embedded NUL", "a\0b"s, u"a\0b"s},
        {"only NUL", "\0"s, u"\0"s},
        {"last 1-byte", "\x7F", u"\x7F"},
        {"first 2-byte", "\xC2\x80", u"\x0080"},
        {"last 2-byte", "\xDF\xBF", u"\x07FF"},
        {"first 3-byte", "\xE0\xA0\x80", u"\x0800"},
        {"before surrogates", "\xED\x9F\xBF", u"\xD7FF"},
        {"after surrogates", "\xEE\x80\x80", u"\xE000"},
        {"last BMP", "\xEF\xBF\xBF", u"\xFFFF"},
        {"first supplementary", "\xF0\x90\x80\x80", u"\xD800\xDC00"},
        {"emoji", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        {"last code point", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
        {"mixed", "h\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x8E\x89!", u"h\u00E9\u4E2D\xD83C\xDF89!"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.name;
        EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8) << c.name;
    }
}

// One U+FFFD stands for the longest run of bytes that could still begin a valid character. E4 B8
// before z gives one, since B8 may follow E4. E0 80 80 gives three, since 80 may not follow E0 and
// each byte then fails alone. The byte that breaks a sequence is read again as a new start, so the
// z survives.
TEST(Utf16, ReplacesEachIllFormedSubsequenceWithOneReplacementCharacter) {
    const Utf8Case cases[] = {
        {"stray continuation", "a\x80z", u"a\xFFFDz"},
        {"two stray continuations", "\x80\xBF", u"\xFFFD\xFFFD"},
        {"C0 lead (overlong)", "\xC0\x80", u"\xFFFD\xFFFD"},
        {"C1 lead (overlong)", "\xC1\xBF", u"\xFFFD\xFFFD"},
        {"overlong 3-byte", "\xE0\x80\x80", u"\xFFFD\xFFFD\xFFFD"},
        {"overlong 4-byte", "\xF0\x80\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
        {"encoded high surrogate", "\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},
        {"encoded low surrogate", "\xED\xBF\xBF", u"\xFFFD\xFFFD\xFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
        {"F5 lead", "\xF5\x80", u"\xFFFD\xFFFD"},
        {"FF byte", "\xFF", u"\xFFFD"},
        {"truncated 2-byte at end", "a\xC3", u"a\xFFFD"},
        {"truncated 3-byte at end", "a\xE4\xB8", u"a\xFFFD"},
        {"truncated 4-byte at end", "\xF0\x9F\x98", u"\xFFFD"},
        {"truncated 3-byte before ascii", "\xE4\xB8z", u"\xFFFDz"},
        {"truncated 4-byte before emoji", "\xF0\x9F\xF0\x9F\x98\x80", u"\xFFFD\xD83D\xDE00"},
        {"truncated before NUL", "\xC3\0x"s, u"\xFFFD\0x"s},
    };
    // Checked in one direction only: a replacement character does not tell which bytes it stood
    // for.
    for (const auto& c : cases) EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.name;
}

// Code points go through the same decoder: every case above gives the same replacements.
TEST(Utf8, DecodesToCodePointsWithTheSamePolicy) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string expected;
    };
    const Case cases[] = {
        {"ascii", "Hi!", U"Hi!"},
        {"two-byte", "\xC3\xA9", U"\u00E9"},
        {"cjk", "\xE4\xB8\xAD\xE6\x96\x87", U"\u4E2D\u6587"},
        {"four-byte", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"lone continuation", "a\x80" "b", U"a\uFFFDb"},
        {"overlong", "\xC0\x80", U"\uFFFD\uFFFD"},
        {"overlong three-byte", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"truncated at end", "x\xE4\xB8", U"x\uFFFD"},
        {"truncated before ascii", "\xE4\xB8z", U"\uFFFDz"},
        {"truncated 4-byte before 4-byte", "\xF0\x9F\xF0\x9F\x98\x80", U"\uFFFD\U0001F600"},
        {"invalid lead", "\xFF\xF5", U"\uFFFD\uFFFD"},
        {"embedded NUL", "a\0b"s, U"a\0b"s},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.bytes), c.expected) << c.name;
    // One character of each encoded length, from one byte to four.
    EXPECT_EQ(encodeUtf8(U"a\u00E9\u4E2D\U0001F600"), "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
    // The first value is one past U+10FFFF and the second is a surrogate. Neither can be encoded,
    // so each becomes EF BF BD, the UTF-8 form of U+FFFD.
    EXPECT_EQ(encodeUtf8(U"\x110000|\xD800"), "\xEF\xBF\xBD|\xEF\xBF\xBD");
}

// A high surrogate counts only when a low one follows directly. In D83D D83D DE00 the first unit
// is replaced and the second still forms a pair with DE00.
TEST(Utf16, ReplacesLoneSurrogatesWhenEncoding) {
    const std::string replacement = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        std::u16string utf16;
        std::string utf8;
    } cases[] = {
        {"high at end", u"a\xD83D", "a" + replacement},
        {"high before ascii", u"\xD83Dz", replacement + "z"},
        {"two highs then low", u"\xD83D\xD83D\xDE00", replacement + "\xF0\x9F\x98\x80"},
        {"lone low", u"\xDE00", replacement},
        {"reversed pair", u"\xDE00\xD83D", replacement + replacement},
        {"high before NUL", u"\xD800\0"s, replacement + "\0"s},
    };
    for (const auto& c : cases) EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8) << c.name;
}

TEST(Utf16, RoundTripsEveryScalarValue) {
    std::u16string all;
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        // Surrogates are not scalar values and would come back as U+FFFD, so the comparison would
        // fail.
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        if (cp < 0x10000) {
            all.push_back(static_cast<char16_t>(cp));
        } else {
            // Splits the 20 bits left after subtracting 0x10000 into two halves of ten. U+1F600
            // leaves 0xF600, whose upper bits are 0x3D and lower bits 0x200, giving D83D DE00.
            all.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            all.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
    }
    EXPECT_EQ(utf8ToUtf16(utf16ToUtf8(all)), all);
}

}  // namespace
