// Manifest lines: what each kind accepts, and how bad lines are reported and skipped.
#include "Manifest.h"

#include <gtest/gtest.h>

using artgen::EntryKind;
using artgen::parseManifest;

namespace {

// Eleven lines give nine entries, since the comment and the blank line produce none. The sample
// also mixes in leading spaces, an upper-case extension, a trailing note and a carriage return,
// none of which may end up in the parsed values.
TEST(ManifestParse, ValidLinesOfEveryKind) {
    auto parsed = parseManifest(
        "# header comment\n"
        "\n"
        "  ui/a.png 64x32\n"
        "ui/b.JPG 640x960 #3a6ea5   # trailing note\n"
        "ui/d_7.png 14x20 #FFFDE7 glyph 7\n"
        "snd/a.mp3 sound\n"
        "snd/b.wav sound 1.5 220\n"
        "fx/s.plist particle #FF0000 embedded 0.4\n"
        "f/score.fnt bmfont 24 #00ff00\n"
        "Configs/JSON/appconfig.json copy Configs/JSON/appconfig.json\n"
        "fonts/x.ttf copy-system /usr/share/x.ttf\r\n",
        "m.txt");
    // The streamed operand is evaluated only when the check fails, so errors[0] is not touched
    // while the list is empty.
    EXPECT_TRUE(parsed.errors.empty()) << parsed.errors[0];
    ASSERT_EQ(parsed.entries.size(), 9u);
    std::vector<artgen::Entry> e = parsed.entries;
    EXPECT_EQ(e[2].glyph, "7");
    EXPECT_EQ(e[2].width, 14);
    // The glyph entry is checked first and then removed, so the indexes below count as if its line
    // were absent: e[2] is the first sound.
    e.erase(e.begin() + 2);
    // Line numbers count from 1 and include the comment and the blank line before this entry.
    EXPECT_EQ(e[0].line, 3);
    EXPECT_EQ(e[0].kind, EntryKind::Picture);
    EXPECT_EQ(e[0].width, 64);
    EXPECT_EQ(e[0].height, 32);
    EXPECT_FALSE(e[0].jpeg);
    EXPECT_FALSE(e[0].hasColor);
    EXPECT_TRUE(e[1].jpeg);
    EXPECT_TRUE(e[1].hasColor);
    EXPECT_EQ(e[1].color.r, 0x3a);
    EXPECT_EQ(e[1].color.b, 0xa5);
    EXPECT_EQ(e[1].definition, "ui/b.JPG 640x960 #3a6ea5");  // the comment is no part of it
    EXPECT_EQ(e[2].kind, EntryKind::Sound);
    EXPECT_DOUBLE_EQ(e[3].seconds, 1.5);
    EXPECT_DOUBLE_EQ(e[3].hz, 220);
    EXPECT_TRUE(e[4].embedTexture);
    EXPECT_DOUBLE_EQ(e[4].emitSeconds, 0.4);
    EXPECT_EQ(e[4].outputs().size(), 1u);  // embedded: no texture file beside it
    EXPECT_EQ(e[5].fontSize, 24);
    // A bitmap font yields two files from one line, its description and its page picture, and both
    // names are claimed.
    EXPECT_EQ(e[5].outputs(), (std::vector<std::string>{"f/score.fnt", "f/score.png"}));
    EXPECT_EQ(e[6].source, "Configs/JSON/appconfig.json");
    EXPECT_EQ(e[7].kind, EntryKind::CopySystem);
    // This line ends in "\r\n", so the comparison also shows that the carriage return is stripped
    // from the last word.
    EXPECT_EQ(e[7].source, "/usr/share/x.ttf");
}

// Each case puts one bad line between two good ones, so it checks the message, the line number and
// the parser's recovery together.
TEST(ManifestParse, BadLinesAreReportedWithTheirNumberAndSkipped) {
    struct Case {
        const char* line;
        const char* fragment;  // expected in the message
    };
    // The fragments are matched as substrings, so messages may be reworded around them.
    const Case cases[] = {
        {"a.png", "missing"},
        {"a.png 12y9", "unknown kind or size"},
        {"a.png 0x10", "unknown kind or size"},
        {"a.png 9000x10", "unknown kind or size"},
        {"a.gif 10x10", "must be named .png"},
        {"a.png 10x10 #12345", "bad colour"},
        {"a.png 10x10 #GG0000", "bad colour"},
        {"a.png 10x10 extra", "unexpected 'extra'"},
        {"../a.png 10x10", "must be relative"},
        {"/abs/a.png 10x10", "must be relative"},
        {"x//a.png 10x10", "must be relative"},
        {"a.txt sound", "must be named .mp3"},
        {"a.wav sound loud", "bad duration"},
        {"a.wav sound 1 5", "bad frequency"},
        {"a.plist particle sparkly", "bad emission time"},
        {"a.png 10x10 glyph", "glyph needs"},
        {"a.png 10x10 glyph 12345", "glyph needs"},
        {"a.plist particle 0.5 more", "unexpected 'more'"},
        {"a.fnt bmfont", "needs a pixel size"},
        {"a.fnt bmfont 2", "needs a pixel size"},
        {"a.json copy ../secret", "relative source"},
        {"a.ttf copy-system relative.ttf", "absolute source"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The blank second line puts the bad line at 3 and ok2.png at 4, which proves that empty
        // lines are counted.
        auto parsed = parseManifest(std::string("ok.png 4x4\n\n") + c.line + "\nok2.png 4x4\n", "manifest.txt");
        // Exactly one error: a bad line must not set off follow-up messages for its remaining
        // words.
        ASSERT_EQ(parsed.errors.size(), 1u);
        EXPECT_EQ(parsed.errors[0].rfind("manifest.txt:3: ", 0), 0u) << parsed.errors[0];
        EXPECT_NE(parsed.errors[0].find(c.fragment), std::string::npos) << parsed.errors[0];
        ASSERT_EQ(parsed.entries.size(), 2u);  // the lines around it still count
        EXPECT_EQ(parsed.entries[1].line, 4);
    }
}

TEST(ManifestParse, AnOutputClaimedTwiceKeepsTheFirstLine) {
    auto parsed = parseManifest(
        "f/score.fnt bmfont 20\n"
        "f/score.png 10x10\n"      // the font's page
        "p/a.png 10x10\n"
        "p/a.png 20x20\n",
        "m");
    ASSERT_EQ(parsed.errors.size(), 2u);
    EXPECT_NE(parsed.errors[0].find("m:2:"), std::string::npos);
    EXPECT_NE(parsed.errors[1].find("m:4:"), std::string::npos);
    ASSERT_EQ(parsed.entries.size(), 2u);
    EXPECT_EQ(parsed.entries[1].width, 10);
}

}  // namespace
