// UTF-8 decoding, line breaking, and text layout and rasterising with real faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "LabelTestSupport.h"
#include "engine/render/detail/FontFace.h"
#include "engine/render/detail/FontRegistry.h"
#include "engine/render/detail/TextLayout.h"

using namespace engine;

namespace {

// Checks the text pipeline from the bottom up: first the line breaker alone, then TextLayout built
// with real faces, then the pixels it rasterises. Here breakLines gets a width of 1 for each
// character, so a maximum width is simply a count of characters, and each returned range is cut
// out as text with its end excluded. The layout tests go through the fixture's style() and an
// empty package, so faces come from the system, and inkBox() tells where the drawn text really
// ended up.
std::vector<std::u32string> lineTexts(const std::u32string& text, float maxWidth) {
    std::vector<std::u32string> out;
    for (const LineRange& range : breakLines(text, [](size_t) { return 1.0f; }, maxWidth)) {
        out.push_back(text.substr(range.begin, range.end - range.begin));
    }
    return out;
}

// Columns and rows that hold any ink.
struct InkBox {
    // The limits start reversed, so the first ink pixel replaces all four, and maxX stays at -1 if
    // there is none.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    bool empty() const { return maxX < 0; }
};

// Scans the whole picture and widens the box around each ink pixel; both ends are inclusive, so a
// single pixel at 3 gives minX and maxX 3.
InkBox inkBox(const Image& image) {
    InkBox box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The lowest byte is alpha. Coverage up to 64 is taken as soft edge, not ink.
            if ((image.pixelAt(x, y) & 0xff) > 64) {
                box.minX = std::min(box.minX, x);
                box.maxX = std::max(box.maxX, x);
                box.minY = std::min(box.minY, y);
                box.maxY = std::max(box.maxY, y);
            }
        }
    }
    return box;
}

}  // namespace

TEST(BreakLines, SplitsAtNewlinesAndWrapsAtSpacesCjkAndInsideLongWords) {
    struct Case {
        const char* name;
        std::u32string text;
        float width;
        std::vector<std::u32string> expected;
    };
    // A width of 0 turns wrapping off. With width 7, "abc def" fits exactly and the space after it
    // is dropped. A trailing newline still opens an empty last line. In the punctuation row no
    // break may come before the full stop, so the character in front of it moves down too.
    const Case cases[] = {
        {"no wrap keeps one line", U"abc def ghi", 0, {U"abc def ghi"}},
        {"newlines, empty line kept", U"a\n\nb\n", 0, {U"a", U"", U"b", U""}},
        {"wraps after a space", U"abc def ghi", 7, {U"abc def", U"ghi"}},
        {"spaces at the wrap point dropped", U"abc   def", 4, {U"abc", U"def"}},
        {"exact fit stays", U"abcd", 4, {U"abcd"}},
        {"long word is cut", U"abcdefghij", 4, {U"abcd", U"efgh", U"ij"}},
        {"word moves whole when it fits", U"ab cdef", 5, {U"ab", U"cdef"}},
        {"cjk breaks between characters", U"\u4E2D\u6587\u4E2D\u6587\u4E2D", 2,
         {U"\u4E2D\u6587", U"\u4E2D\u6587", U"\u4E2D"}},
        {"closing punctuation stays with its character", U"\u4E2D\u6587\u3002", 2, {U"\u4E2D", U"\u6587\u3002"}},
        {"wrap inside paragraphs", U"aa bb\ncc dd", 3, {U"aa", U"bb", U"cc", U"dd"}},
    };
    for (const Case& c : cases) {
        // The rows share one test, so the name tells which one failed.
        EXPECT_EQ(lineTexts(c.text, c.width), c.expected) << c.name;
    }
}

class TextLayoutTest : public ::testing::Test {
protected:
    labeltest::TempPackage package;  // empty: the system faces serve

    // Left at their defaults, the dimensions are 0 and the picture sizes itself to the text; a
    // value on one axis fixes just that axis.
    TextStyle style(float size, Size dimensions = Size(), TextHAlignment h = TextHAlignment::Left,
                    TextVAlignment v = TextVAlignment::Top) {
        TextStyle s;
        s.fontName = "Helvetica";
        s.fontSize = size;
        s.dimensions = dimensions;
        s.hAlignment = h;
        s.vAlignment = v;
        return s;
    }
};

TEST_F(TextLayoutTest, SizesToTextWithOneLineHeightPerLine) {
    TextLayout one = TextLayout::build("Hello", style(20));
    TextLayout three = TextLayout::build("Hello\nHello\nHello", style(20));
    ASSERT_GT(one.width(), 20);
    EXPECT_GE(one.lineHeight(), 20);
    // A picture has whole pixels, so a fractional line height would round up.
    EXPECT_EQ(one.height(), int(std::ceil(one.lineHeight())));
    EXPECT_EQ(three.width(), one.width());
    EXPECT_EQ(three.lines().size(), 3u);
    // The cast would lose any fraction on each line, so this check relies on the face giving a
    // whole line height at this size.
    EXPECT_EQ(three.height(), 3 * int(one.lineHeight()));
    EXPECT_FLOAT_EQ(three.lines()[1].baseline - three.lines()[0].baseline, three.lineHeight());
    // A bigger size gives a bigger picture.
    TextLayout big = TextLayout::build("Hello", style(40));
    // Twice the font size should give about twice the width; one and a half times leaves room for
    // rounding.
    EXPECT_GT(big.width(), one.width() * 3 / 2);

    Image image = one.rasterize();
    ASSERT_EQ(image.width(), one.width());
    ASSERT_EQ(image.height(), one.height());
    InkBox ink = inkBox(image);
    ASSERT_FALSE(ink.empty());
    // The shift drops alpha and keeps the colour. Coverage is carried by alpha alone, so glyph
    // pixels are plain white and can take a tint when drawn.
    EXPECT_EQ(image.pixelAt(ink.minX, ink.minY) >> 8, 0xFFFFFFu) << "glyphs are white";
    // None of these letters reaches below the baseline, so the bottom row must be clear.
    EXPECT_EQ(image.pixelAt(0, image.height() - 1) & 0xff, 0u) << "below the baseline of 'Hello' is empty";
}

TEST_F(TextLayoutTest, EmptyTextHasNoPictureUnlessDimensionsAreFixed) {
    TextLayout empty = TextLayout::build("", style(20));
    EXPECT_EQ(empty.width(), 0);
    EXPECT_EQ(empty.height(), 0);
    // With a size of 0x0 the result is an empty image, which callers must expect.
    EXPECT_TRUE(empty.rasterize().empty());
    TextLayout boxed = TextLayout::build("", style(20, Size(50, 30)));
    EXPECT_EQ(boxed.width(), 50);
    EXPECT_EQ(boxed.height(), 30);
    // A single space still takes one line (labels made of " " keep their height).
    TextLayout space = TextLayout::build(" ", style(20));
    EXPECT_GT(space.width(), 0);
    EXPECT_GT(space.height(), 0);
}

TEST_F(TextLayoutTest, WrapsToTheFixedWidthAndKeepsEveryLineInside) {
    const float width = 90;
    // Width is fixed and height left at 0, so the text wraps and the picture grows downwards.
    TextLayout layout = TextLayout::build("one two three four five six", style(20, Size(width, 0)));
    ASSERT_GE(layout.lines().size(), 3u);
    EXPECT_EQ(layout.width(), int(width));
    EXPECT_EQ(layout.height(), int(layout.lineHeight()) * int(layout.lines().size()));
    for (const LaidOutLine& line : layout.lines()) {
        EXPECT_LE(line.width, width);
        // The loop below looks up each line's first glyph, which needs a line that has one.
        EXPECT_GT(line.glyphCount, 0u);
    }
    // No glyph of a line starts with the space it was wrapped at.
    for (const LaidOutLine& line : layout.lines()) {
        EXPECT_NE(layout.glyphs()[line.firstGlyph].codepoint, U' ');
    }
    InkBox ink = inkBox(layout.rasterize());
    // Columns count from 0, so 89 is the last one in a picture 90 wide.
    EXPECT_LE(ink.maxX, int(width) - 1);
}

TEST_F(TextLayoutTest, AlignsLinesInsideFixedDimensions) {
    const Size box(200, 120);
    // Laid out without dimensions, this gives the plain width and baseline the cases are measured
    // against.
    TextLayout natural = TextLayout::build("Hi", style(24));
    const int w = natural.width();
    const float lineHeight = natural.lineHeight();
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        float expectedX;
        float expectedTop;  // of the line box
    };
    // The free room goes wholly, half or not at all to the left and top. Halves are rounded down
    // to whole pixels: a text 25 wide would start at floor(175 / 2) = 87 when centred and at 175
    // when right-aligned.
    const Case cases[] = {
        {TextHAlignment::Left, TextVAlignment::Top, 0, 0},
        {TextHAlignment::Center, TextVAlignment::Center, std::floor((200 - w) / 2.0f),
         std::floor((120 - lineHeight) / 2)},
        {TextHAlignment::Right, TextVAlignment::Bottom, float(200 - w), 120 - lineHeight},
    };
    for (const Case& c : cases) {
        TextLayout layout = TextLayout::build("Hi", style(24, box, c.h, c.v));
        ASSERT_EQ(layout.lines().size(), 1u);
        EXPECT_EQ(layout.width(), 200);
        EXPECT_EQ(layout.height(), 120);
        const LaidOutLine& line = layout.lines()[0];
        EXPECT_FLOAT_EQ(line.x, c.expectedX);
        // In the natural layout the line starts at the top, so subtracting its baseline leaves how
        // far the line was moved down.
        EXPECT_FLOAT_EQ(line.baseline - (natural.lines()[0].baseline), c.expectedTop);
        // The ink follows the line: it sits in the line's box, not elsewhere in the picture.
        InkBox ink = inkBox(layout.rasterize());
        ASSERT_FALSE(ink.empty());
        // One pixel of slack on the left allows for a glyph edge that reaches slightly before its
        // line's start.
        EXPECT_GE(ink.minX, int(c.expectedX) - 1);
        EXPECT_LE(ink.maxX, int(c.expectedX) + w);
        EXPECT_GE(ink.minY, int(c.expectedTop));
        EXPECT_LE(ink.maxY, int(c.expectedTop + lineHeight));
    }
}

TEST_F(TextLayoutTest, LinesOfDifferentWidthsAlignEachOnItsOwn) {
    TextLayout layout = TextLayout::build("W\nWWWW", style(20, Size(), TextHAlignment::Right));
    ASSERT_EQ(layout.lines().size(), 2u);
    const LaidOutLine& narrow = layout.lines()[0];
    const LaidOutLine& wide = layout.lines()[1];
    // Without fixed dimensions the widest line sets the width, so it has no free room and stays at
    // 0.
    EXPECT_FLOAT_EQ(wide.x, 0);
    EXPECT_FLOAT_EQ(narrow.x + narrow.width, float(layout.width()));
    TextLayout centred = TextLayout::build("W\nWWWW", style(20, Size(), TextHAlignment::Center));
    const LaidOutLine& middle = centred.lines()[0];
    // The tolerance covers a start rounded to a whole pixel.
    EXPECT_NEAR(middle.x + middle.width / 2, float(centred.width()) / 2, 1.0f);
}

TEST_F(TextLayoutTest, TextTallerThanTheBoxIsCutNotGrown) {
    TextLayout layout = TextLayout::build("a\nb\nc\nd\ne", style(20, Size(40, 30)));
    EXPECT_EQ(layout.height(), 30);
    // At 20 or more per line, five lines need at least 100 pixels; they stay in the layout though
    // the picture ends at 30.
    EXPECT_EQ(layout.lines().size(), 5u);
    Image image = layout.rasterize();
    EXPECT_EQ(image.height(), 30);
}

TEST_F(TextLayoutTest, CjkCharactersComeFromTheFallbackFace) {
    FontFace* primary = FontRegistry::instance().faceForName("Helvetica");
    FontFace* fallback = FontRegistry::instance().fallbackFace();
    ASSERT_NE(primary, nullptr);
    ASSERT_NE(fallback, nullptr) << "the fallback face " << labeltest::kSystemFallback << " must be installed";
    // A precondition of the test: if the primary face had this character, the fallback would never
    // be asked.
    ASSERT_FALSE(primary->hasGlyph(U'\u4E2D')) << "the primary face would hide the fallback";

    // One byte for the A and two UTF-8 sequences of three bytes, so three glyphs.
    TextLayout layout = TextLayout::build("A\xE4\xB8\xAD\xE6\x96\x87", style(24));
    ASSERT_EQ(layout.glyphs().size(), 3u);
    EXPECT_EQ(layout.glyphs()[0].face, primary);
    EXPECT_EQ(layout.glyphs()[1].face, fallback);
    EXPECT_EQ(layout.glyphs()[2].face, fallback);
    // Glyph index 0 is a TrueType face's missing-glyph picture, so a nonzero index means the
    // character was really found.
    EXPECT_NE(layout.glyphs()[1].glyphIndex, 0u);

    // Both ideographs put ink right of the "A".
    Image image = layout.rasterize();
    TextLayout latin = TextLayout::build("A", style(24));
    int inkRightOfA = 0;
    for (int y = 0; y < image.height(); ++y) {
        // Starting at the width of "A" alone keeps the A's own ink out of the count.
        for (int x = latin.width(); x < image.width(); ++x) inkRightOfA += (image.pixelAt(x, y) & 0xff) > 128;
    }
    EXPECT_GT(inkRightOfA, 40);
    // An ideograph is about as wide as the font size of 24, so 20 each is a cautious minimum.
    EXPECT_GE(image.width(), latin.width() + 2 * 20);
}

TEST_F(TextLayoutTest, InvalidBytesDrawAsReplacementCharacters) {
    // The literal is split because a hex escape takes as many hex digits as follow, and the b
    // would become part of it. The byte 0xFF cannot occur in valid UTF-8.
    TextLayout layout = TextLayout::build("a\xFF" "b", style(20));
    ASSERT_EQ(layout.glyphs().size(), 3u);
    EXPECT_EQ(layout.glyphs()[1].codepoint, 0xFFFDu);
    // The replacement takes room of its own, so the b moves on instead of landing on top of it.
    EXPECT_GT(layout.glyphs()[2].pen.x, layout.glyphs()[1].pen.x);
}

TEST_F(TextLayoutTest, NoFaceAtAllGivesAnEmptyLayoutWithoutCrashing) {
    // A registry of its own is emptied and passed to build(), which leaves the shared one as it is
    // for other tests.
    FontRegistry registry;
    registry.setSystemFontDirectories({});
    TextLayout layout = TextLayout::build("Hello", style(20), registry);
    EXPECT_EQ(registry.faceForName("Helvetica"), nullptr);
    EXPECT_TRUE(layout.glyphs().empty());
    EXPECT_TRUE(layout.rasterize().empty());
    TextLayout boxed = TextLayout::build("Hello", style(20, Size(30, 10)), registry);
    // Fixed dimensions hold even without a face to draw with.
    EXPECT_EQ(boxed.width(), 30);
    EXPECT_TRUE(boxed.glyphs().empty());
}
