// The .fnt text-format reader: a small well-formed font, malformed ones, and loading.
#include <gtest/gtest.h>

#include "LabelTestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/BitmapFont.h"

using namespace engine;

namespace {

// Feeds font descriptions in text form to the reader and checks what comes out: metrics, page
// files, glyphs and kerning for a good one, and a message that points at the fault for a bad one.
// Parsing works on a string plus the font's path, which decides the folder of the page images.
// Loading reads the file through the package first, then shares the parsed font, and reports
// failures in the log instead of through an error string.
const char* const kFont =
    "info face=\"Test Sans\" size=32 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 spacing=1,1\n"
    "common lineHeight=36 base=29 scaleW=128 scaleH=64 pages=2 packed=0\r\n"
    "page id=0 file=\"digits.png\"\n"
    "page id=1 file=\"more/letters.png\"\n"
    "chars count=3\n"
    "char id=48   x=2    y=3    width=10   height=20   xoffset=1   yoffset=5  xadvance=12  page=0  chnl=15\n"
    "char id=109  x=20   y=0    width=16   height=14   xoffset=0   yoffset=11 xadvance=17  page=1  chnl=15\n"
    "char id=32   x=0    y=0    width=0    height=0    xoffset=0   yoffset=29 xadvance=8   page=0  chnl=15\n"
    "kernings count=1\n"
    "kerning first=48 second=109 amount=-2\n";

}  // namespace

TEST(BitmapFont, ParsesMetricsPagesGlyphsAndKerning) {
    std::string error;
    std::optional<BitmapFont> font = BitmapFont::parse(kFont, "bmfonts/test.fnt", &error);
    ASSERT_TRUE(font) << error;
    EXPECT_EQ(font->getFaceName(), "Test Sans");
    EXPECT_EQ(font->getRenderedSize(), 32);
    // The "common" line ends in \r\n and the others in \n, so these values also show that both
    // line endings are accepted.
    EXPECT_FLOAT_EQ(font->getLineHeight(), 36);
    EXPECT_FLOAT_EQ(font->getBase(), 29);
    EXPECT_EQ(font->getPageSize(), Size(128, 64));
    // Page names in the file are relative to the font file, so the folder of "bmfonts/test.fnt" is
    // put in front, also for a name that has a folder of its own.
    EXPECT_EQ(font->getPageFiles(), (std::vector<std::string>{"bmfonts/digits.png", "bmfonts/more/letters.png"}));
    EXPECT_EQ(font->getGlyphCount(), 3u);

    const BitmapGlyph* zero = font->glyph(U'0');
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->rect, Rect(2, 3, 10, 20));
    EXPECT_FLOAT_EQ(zero->xOffset, 1);
    EXPECT_FLOAT_EQ(zero->yOffset, 5);
    EXPECT_FLOAT_EQ(zero->xAdvance, 12);
    EXPECT_EQ(zero->page, 0);
    ASSERT_NE(font->glyph(U'm'), nullptr);
    EXPECT_EQ(font->glyph(U'm')->page, 1);
    // A character the font lacks gives null and no substitute glyph, so callers have to check.
    EXPECT_EQ(font->glyph(U'x'), nullptr);

    // Kerning belongs to an ordered pair. The file lists 48 then 109, that is '0' before 'm', and
    // the reverse order gives 0.
    EXPECT_FLOAT_EQ(font->kerning(U'0', U'm'), -2);
    EXPECT_FLOAT_EQ(font->kerning(U'm', U'0'), 0);
}

TEST(BitmapFont, PagesOfAFontAtTheRootHaveNoFolder) {
    // The error argument is left out here; it is optional.
    std::optional<BitmapFont> font = BitmapFont::parse(kFont, "test.fnt");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->getPageFiles()[0], "digits.png");
}

TEST(BitmapFont, MalformedFilesFailWithTheLineNamed) {
    const std::string common = "common lineHeight=10 base=8 scaleW=16 scaleH=16 pages=1\n";
    const std::string page = "page id=0 file=\"p.png\"\n";
    const std::string glyph = "char id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=5 page=0\n";
    struct Case {
        const char* name;
        // A std::string so that the pieces can be joined, and so that the binary case, built with
        // a length of 6, keeps its zero byte.
        std::string text;
        const char* fragment;
    };
    // The fragment is either the line number or the word that names the fault. Faults that belong
    // to no single line, such as a page that is announced but never given, are recognised by their
    // wording.
    const Case cases[] = {
        {"empty", "", "no 'common'"},
        {"no common", page + glyph, "line 1"},
        {"non-number", "common lineHeight=ten base=8 scaleW=16 scaleH=16 pages=1\n" + page + glyph, "lineHeight"},
        {"missing key", "common lineHeight=10 scaleW=16 scaleH=16 pages=1\n" + page + glyph, "base"},
        {"no pages", "common lineHeight=10 base=8 scaleW=16 scaleH=16 pages=0\n" + page + glyph, "page count"},
        {"page out of range", common + "page id=1 file=\"p.png\"\n" + glyph, "line 2"},
        {"page without file", common + "page id=0\n" + glyph, "without a file"},
        {"page never given", common + glyph, "page 0 has no file"},
        {"glyph on missing page", common + page +
                                      "char id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=5 page=3\n",
         "line 3"},
        {"glyph missing a field", common + page + "char id=65 x=0 y=0 width=4 height=4 xadvance=5\n", "xoffset"},
        {"negative rectangle", common + page +
                                   "char id=65 x=0 y=0 width=-4 height=4 xoffset=0 yoffset=0 xadvance=5 page=0\n",
         "negative"},
        {"unterminated quote", common + "page id=0 file=\"p.png\n" + glyph, "quote"},
        {"no characters", common + page, "no characters"},
        {"binary format", std::string("BMF\x03\x01\x00", 6), "binary"},
        {"bad kerning", common + page + glyph + "kerning first=65 second=x amount=1\n", "line 4"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(BitmapFont::parse(c.text, "f.fnt", &error)) << c.name;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.name << ": " << error;
    }
}

TEST(BitmapFont, LoadReadsThroughThePackageSharesAndReportsFailures) {
    // Gives the test a package folder of its own, so the paths passed to load() below refer to the
    // files written here.
    labeltest::TempPackage package;
    package.write("bmfonts/test.fnt", kFont);
    package.write("bmfonts/bad.fnt", "common lineHeight=1\n");
    LogCapture log;

    std::shared_ptr<const BitmapFont> font = BitmapFont::load("bmfonts/test.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getFontFile(), "bmfonts/test.fnt");
    // Compares pointers, not contents: the second load has to return the very same object.
    EXPECT_EQ(BitmapFont::load("bmfonts/test.fnt"), font) << "one parse per file";

    EXPECT_EQ(BitmapFont::load("bmfonts/none.fnt"), nullptr);
    EXPECT_TRUE(log.contains("bmfonts/none.fnt"));
    // The file exists but its "common" line lacks most of its keys. The log must name both the
    // file and the line, as load() returns only null.
    EXPECT_EQ(BitmapFont::load("bmfonts/bad.fnt"), nullptr);
    EXPECT_TRUE(log.contains("bmfonts/bad.fnt"));
    EXPECT_TRUE(log.contains("line 1"));
}
