// Label nodes without drawing: sizes, re-rendering, fallbacks and bitmap-font glyph placement.
#include <gtest/gtest.h>

#include <cmath>

#include "LabelTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/director/Director.h"
#include "engine/render/Image.h"
#include "engine/render/detail/FontRegistry.h"
#include "engine/render/detail/TextLayout.h"
#include "engine/scene/Label.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"

using namespace engine;

namespace {

// Builds label nodes without drawing them and checks sizes, textures, render counts and glyph
// placements through their getters. Each test gets its own package folder, into which it writes
// the bitmap fonts, faces or pictures it needs before creating a label. Labels also depend on
// process-wide state: the Director's content scale, the font registry's directories and the
// autorelease pool. TearDown resets the scale and drains the pool, while a test that changes the
// font directories puts them back itself.
class LabelTest : public ::testing::Test {
protected:
    labeltest::TempPackage package;
    void TearDown() override {
        // The scale lives in a singleton, so it is reset here even when a failed assertion ends a
        // test early; otherwise later tests would measure at scale 2.
        Director::instance().setContentScaleFactor(1);
        AutoreleasePool::instance().drain();
    }
};

// lineHeight 20; 'A' and 'B' are 8x10 cells on a 16x16 page; kerning A->B is -1.
const char* const kSmallFont =
    "info face=\"Cells\" size=16\n"
    "common lineHeight=20 base=16 scaleW=16 scaleH=16 pages=1\n"
    "page id=0 file=\"cells.png\"\n"
    "char id=65 x=0 y=0 width=8 height=10 xoffset=1 yoffset=2 xadvance=10 page=0\n"
    "char id=66 x=8 y=0 width=8 height=10 xoffset=0 yoffset=4 xadvance=9 page=0\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0\n"
    "kerning first=65 second=66 amount=-1\n";

// Writes the font description first, because write() creates the bmfonts folder the page is then
// saved into. A failed ASSERT_TRUE only returns from this helper, so the calling test carries on.
void writeSmallFont(const labeltest::TempPackage& package) {
    package.write("bmfonts/cells.fnt", kSmallFont);
    Image page(16, 16, packRgba(255, 255, 255, 255));
    ASSERT_TRUE(page.savePng(package.path() + "/bmfonts/cells.png"));
}

}  // namespace

TEST_F(LabelTest, TtfLabelSizesToItsRenderedText) {
    LabelTTF* label = LabelTTF::create("Hello", "Helvetica", 20);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(label->getString(), "Hello");
    ASSERT_NE(label->getTexture(), nullptr);
    // At content scale 1 a texture pixel is one design unit, so the two sizes must match exactly.
    EXPECT_EQ(label->getContentSize(),
              Size(float(label->getTexture()->getPixelsWide()), float(label->getTexture()->getPixelsHigh())));
    EXPECT_GT(label->getContentSize().width, 30);
    EXPECT_GE(label->getContentSize().height, 20);

    LabelTTF* twoLines = LabelTTF::create("Hello\nHello", "Helvetica", 20);
    // A second line adds exactly one line height with no extra gap, and equal lines leave the
    // width as it was.
    EXPECT_FLOAT_EQ(twoLines->getContentSize().height, 2 * label->getContentSize().height);
    EXPECT_EQ(twoLines->getContentSize().width, label->getContentSize().width);
}

TEST_F(LabelTest, TtfLabelRendersOnlyWhenTextOrStyleChanges) {
    LabelTTF* label = LabelTTF::create("0", "Helvetica-Bold", 27, Size(), TextHAlignment::Center,
                                       TextVAlignment::Top);
    ASSERT_NE(label, nullptr);
    // create() itself renders once, so the counts below start from 1.
    EXPECT_EQ(label->getRenderCount(), 1u);
    // These calls either repeat a value given to create() or change only colour and opacity,
    // neither of which needs a new picture.
    label->setString("0");
    label->setColor(Color3B(10, 20, 30));
    label->setFontFillColor(Color3B(0, 0, 0));
    label->setOpacity(100);
    label->setFontSize(27);
    label->setFontName("Helvetica-Bold");
    label->setHorizontalAlignment(TextHAlignment::Center);
    EXPECT_EQ(label->getRenderCount(), 1u) << "nothing that changes the picture";

    float narrow = label->getContentSize().width;
    label->setString("1000");
    EXPECT_EQ(label->getRenderCount(), 2u);
    // Four digits against one: the factor 3 rather than 4 leaves slack for spacing that does not
    // grow with the text.
    EXPECT_GT(label->getContentSize().width, narrow * 3);
    label->setFontSize(54);
    EXPECT_EQ(label->getRenderCount(), 3u);
    // From here each call changes one input of the picture and must add exactly one render.
    label->setDimensions(Size(200, 100));
    EXPECT_EQ(label->getRenderCount(), 4u);
    EXPECT_EQ(label->getContentSize(), Size(200, 100));
    // The label started with Top, so this is a real change: it moves the text inside the 100-high
    // box though the size stays the same.
    label->setVerticalAlignment(TextVAlignment::Bottom);
    EXPECT_EQ(label->getRenderCount(), 5u);
}

TEST_F(LabelTest, FixedDimensionsAreTheContentSizeEvenWhenEmpty) {
    LabelTTF* badge = LabelTTF::create(" ", "Helvetica-Bold", 25, Size(106, 37.5f), TextHAlignment::Center,
                                       TextVAlignment::Top);
    ASSERT_NE(badge, nullptr);
    // The fractional height comes back as given, not rounded to the whole pixels of a texture.
    EXPECT_EQ(badge->getContentSize(), Size(106, 37.5f));
    badge->setString("");
    EXPECT_EQ(badge->getContentSize(), Size(106, 37.5f));

    // With neither text nor dimensions there is no picture at all, so code that calls getTexture()
    // has to expect null.
    LabelTTF* plain = LabelTTF::create("", "", 32);
    EXPECT_EQ(plain->getContentSize(), Size(0, 0));
    EXPECT_EQ(plain->getTexture(), nullptr);
}

TEST_F(LabelTest, ContentSizeStaysInDesignUnitsAtAnyContentScale) {
    // Built before the scale changes, so it serves as the scale 1 reference.
    LabelTTF* normal = LabelTTF::create("Score 120", "Helvetica", 24);
    Director::instance().setContentScaleFactor(2);
    LabelTTF* sharp = LabelTTF::create("Score 120", "Helvetica", 24);
    ASSERT_NE(sharp->getTexture(), nullptr);
    // Scale 2 doubles the pixels while the size in design units stays; the tolerances absorb
    // rounding between the two renderings.
    EXPECT_NEAR(sharp->getTexture()->getPixelsWide(), 2 * normal->getTexture()->getPixelsWide(), 4);
    EXPECT_NEAR(sharp->getContentSize().width, normal->getContentSize().width, 2);
    EXPECT_NEAR(sharp->getContentSize().height, normal->getContentSize().height, 1);
    LabelTTF* boxed = LabelTTF::create("x", "Helvetica", 24, Size(50, 20), TextHAlignment::Left);
    EXPECT_EQ(boxed->getContentSize(), Size(50, 20));
    // Fixed dimensions scale exactly: 50 units * 2 = 100 pixels.
    EXPECT_EQ(boxed->getTexture()->getPixelsWide(), 100);
}

TEST_F(LabelTest, TrueTypeLabelFromAMissingFileStillShowsText) {
    LogCapture log;
    Label* title = Label::createWithTTF("Hello World", "fonts/Marker Felt.ttf", 24);
    ASSERT_NE(title, nullptr);
    EXPECT_GT(title->getContentSize().height, 0);
    EXPECT_NE(title->getTexture(), nullptr);
    // A missing file is not fatal: its name is logged and another face draws the text.
    EXPECT_TRUE(log.contains("fonts/Marker Felt.ttf"));

    package.copyIn(labeltest::kSystemBold, "fonts/Title.ttf");
    Label* fromFile = Label::createWithTTF("Hello World", "fonts/Title.ttf", 24);
    ASSERT_NE(fromFile, nullptr);
    // The face's name is the full path of the copied file, which proves the glyph did not come
    // from a substitute face.
    EXPECT_EQ(fromFile->getLayout().glyphs()[0].face->getName(), package.path() + "/fonts/Title.ttf");
    // The fourth component becomes the node's opacity and the other three its colour.
    fromFile->setTextColor(Color4B(1, 2, 3, 4));
    EXPECT_EQ(fromFile->getColor(), Color3B(1, 2, 3));
    EXPECT_EQ(fromFile->getOpacity(), 4);
}

TEST_F(LabelTest, WithoutAnyFaceALabelExistsAndShowsNothing) {
    // Changes the shared registry, so the defaults are put back right after create() and before
    // the first ASSERT, whose failure would leave the test and starve later ones of faces. The
    // label has already done its layout by then.
    FontRegistry::instance().setSystemFontDirectories({});
    LogCapture log;
    LabelTTF* label = LabelTTF::create("Hello", "Helvetica", 20);
    FontRegistry::instance().setSystemFontDirectories(FontRegistry::defaultSystemFontDirectories());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getTexture(), nullptr);
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    EXPECT_TRUE(log.contains("no default font face"));
}

TEST_F(LabelTest, EveryLabelKindAnswersItsText) {
    writeSmallFont(package);
    Node* labels[] = {LabelTTF::create("a", "", 10), Label::createWithTTF("b", "", 10),
                      LabelBMFont::create("AB", "bmfonts/cells.fnt")};
    const char* texts[] = {"a", "b", "AB"};
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_NE(labels[i], nullptr);
        // The array holds plain Node pointers, so the text interface is reached by a run-time
        // cast, which gives null for a label kind that does not implement it.
        auto* text = dynamic_cast<LabelProtocol*>(labels[i]);
        ASSERT_NE(text, nullptr) << labels[i]->getClassName();
        EXPECT_EQ(text->getString(), texts[i]);
    }
    EXPECT_EQ(labels[2]->getPictureFile(), "bmfonts/cells.fnt");
    EXPECT_EQ(labels[2]->getClassName(), "LabelBMFont");
}

TEST_F(LabelTest, BitmapLabelPlacesGlyphsByOffsetsAdvancesAndKerning) {
    writeSmallFont(package);
    LabelBMFont* label = LabelBMFont::create("AB", "bmfonts/cells.fnt");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_NE(label->getPageTexture(0), nullptr);
    // Width is A's advance 10, kerning -1 and B's advance 9, which makes 18; height is one line of
    // 20.
    EXPECT_EQ(label->getContentSize(), Size(18, 20));
    const auto& glyphs = label->getGlyphPlacements();
    ASSERT_EQ(glyphs.size(), 2u);
    // y up: a glyph 2 below the line top with height 10 in a 20-high box starts at 8.
    EXPECT_EQ(glyphs[0].rect, Rect(1, 8, 8, 10));
    // Source rectangles stay in page coordinates, so B starts at x 8, whatever its place in the
    // label.
    EXPECT_EQ(glyphs[0].source, Rect(0, 0, 8, 10));
    // x is 10 - 1 + offset 0 = 9; y is 20 - offset 4 - height 10 = 6.
    EXPECT_EQ(glyphs[1].rect, Rect(9, 6, 8, 10)) << "advance 10, kerning -1";
    EXPECT_EQ(glyphs[1].source, Rect(8, 0, 8, 10));

    label->setString("AZB");
    ASSERT_EQ(label->getGlyphPlacements().size(), 2u) << "a character the font lacks takes no room";
    // B still lands at 9, so the kerning applies between A and B as if the missing Z were not
    // there.
    EXPECT_EQ(label->getGlyphPlacements()[1].rect, Rect(9, 6, 8, 10));

    label->setString("A\nB");
    // The width is that of the wider line, A's 10 against B's 9, and the height is two lines of
    // 20.
    EXPECT_EQ(label->getContentSize(), Size(10, 40));
    ASSERT_EQ(label->getGlyphPlacements().size(), 2u);
    // The first line is at the top of a box now 40 high: 40 - 2 - 10 = 28.
    EXPECT_EQ(label->getGlyphPlacements()[0].rect, Rect(1, 28, 8, 10));
    // A new line restarts at x 0 without kerning against the A above: y is 40 - 20 - 4 - 10 = 6.
    EXPECT_EQ(label->getGlyphPlacements()[1].rect, Rect(0, 6, 8, 10));
}

TEST_F(LabelTest, BitmapLabelWrapsAndAlignsInsideItsWidth) {
    writeSmallFont(package);
    LabelBMFont* label = LabelBMFont::create("AB A", "bmfonts/cells.fnt", 20, TextHAlignment::Right);
    ASSERT_NE(label, nullptr);
    // On one line the text would need 18 + 5 + 10 = 33, more than 20, so it wraps at the space
    // into two lines.
    EXPECT_EQ(label->getContentSize(), Size(20, 40));
    const auto& glyphs = label->getGlyphPlacements();
    // Three placements for four characters: the space at the wrap gets none.
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[0].line, 0u);
    // The 2 units of free room plus A's own xoffset of 1 give 3.
    EXPECT_FLOAT_EQ(glyphs[0].rect.origin.x, 3) << "line 'AB' is 18 wide: 2 from the left";
    EXPECT_EQ(glyphs[2].line, 1u);
    // 20 - 10 leaves 10, plus the xoffset of 1.
    EXPECT_FLOAT_EQ(glyphs[2].rect.origin.x, 11) << "line 'A' is 10 wide: 10 from the left";

    label->setAlignment(TextHAlignment::Center);
    // Half the free room is (20 - 10) / 2 = 5, plus the xoffset of 1. The placements are fetched
    // again because the alignment change moved them.
    EXPECT_FLOAT_EQ(label->getGlyphPlacements()[2].rect.origin.x, 6);
}

TEST_F(LabelTest, BitmapLabelScalesWithTheContentScaleFactor) {
    writeSmallFont(package);
    Director::instance().setContentScaleFactor(2);
    LabelBMFont* label = LabelBMFont::create("AB", "bmfonts/cells.fnt");
    ASSERT_NE(label, nullptr);
    // Font units count as pixels, so the 18x20 of scale 1 is halved.
    EXPECT_EQ(label->getContentSize(), Size(9, 10));
    // B's rectangle 9, 6, 8, 10 from scale 1, each number divided by 2.
    EXPECT_EQ(label->getGlyphPlacements()[1].rect, Rect(4.5f, 3, 4, 5));
}

TEST_F(LabelTest, BitmapLabelFailsOnMissingOrMalformedFonts) {
    package.write("bmfonts/bad.fnt", "char id=1\n");
    LogCapture log;
    EXPECT_EQ(LabelBMFont::create("1", "bmfonts/none.fnt"), nullptr);
    EXPECT_EQ(LabelBMFont::create("1", "bmfonts/bad.fnt"), nullptr);
    EXPECT_TRUE(log.contains("bmfonts/none.fnt"));
    EXPECT_TRUE(log.contains("bmfonts/bad.fnt"));

    writeSmallFont(package);
    LabelBMFont* label = LabelBMFont::create("A", "bmfonts/cells.fnt");
    ASSERT_NE(label, nullptr);
    // A failed change is all or nothing: the label keeps its old font name and its glyphs.
    EXPECT_FALSE(label->setFntFile("bmfonts/bad.fnt"));
    EXPECT_EQ(label->getFntFile(), "bmfonts/cells.fnt");
    EXPECT_EQ(label->getGlyphPlacements().size(), 1u);
}

TEST_F(LabelTest, AtlasLabelIsOneCellPerCharacter) {
    // Four cells of 10x20 side by side, the first of them for '0'.
    Image map(40, 20, packRgba(255, 255, 255, 255));
    ASSERT_TRUE(map.savePng(package.path() + "/digits.png"));
    LabelAtlas* label = LabelAtlas::create("0123", "digits.png", 10, 20, U'0');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(40, 20));
    label->setString("12");
    // Two characters of 10 each; the height stays one cell.
    EXPECT_EQ(label->getContentSize(), Size(20, 20));
    EXPECT_EQ(label->getPictureFile(), "digits.png");
    // A cell width of 0 cannot divide the picture into columns, so no label is made.
    EXPECT_EQ(LabelAtlas::create("1", "digits.png", 0, 20, U'0'), nullptr);
}
