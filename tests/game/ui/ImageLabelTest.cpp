// Picture-digit labels: layout, glyph anchor and colour, missing pictures, count-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "GameUiTestSupport.h"
#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"
#include "game/ui/KWImageLabelSprite.h"
#include "game/ui/KWImageLabelSpriteFormated.h"
#include "game/ui/KWImageLabelSpriteFromTo.h"

namespace {

using gameuitest::GameUiTest;

// Lays out numbers as rows of digit pictures and checks where each glyph lands, then drives the
// animated label that counts from one number to the next. The fixture generates ten pictures of 20
// x 30, so expected positions follow from a width of 20 plus the space. A label must have its
// characters mapped before its text is set, since the layout looks the pictures up. The count-up
// tests build on the same fixture and step frames to move the running action.
class ImageLabelTest : public GameUiTest {
protected:
    void SetUp() override {
        GameUiTest::SetUp();
        for (int d = 0; d <= 9; ++d) {
            std::string name = "digit_" + std::to_string(d) + ".png";
            addPicture(name, 20, 30);
        }
    }
    // The mapping belongs to one label, so each test calls this for every label whose digits it
    // wants drawn.
    void mapDigits(KWImageLabelSprite* label) {
        for (int d = 0; d <= 9; ++d) {
            std::string key(1, char('0' + d));
            std::string name = "digit_" + std::to_string(d) + ".png";
            label->mapTextWithImageName(key.c_str(), name.c_str());
        }
    }
    // Reads the x positions in glyph order; characters without a picture have no entry, so the
    // list can be shorter than the text.
    static std::vector<float> xs(const KWImageLabelSprite* label) {
        std::vector<float> positions;
        for (const auto& glyph : label->getGlyphs()) positions.push_back(glyph->getPositionX());
        return positions;
    }
    // The number on screen (not the one asked for).
    static std::string shown(const KWImageLabelSpriteFormated* label) {
        // The qualified call goes past the override in the count-up label, which reports the
        // requested number, to the base text, which holds the number laid out at this moment.
        return label->KWImageLabelSprite::getText();
    }
};

TEST_F(ImageLabelTest, GlyphsFollowAlignmentWithTheSpaceCountedOncePerGlyph) {
    struct Case {
        KWImageLabelSpriteTextAlignment alignment;
        std::vector<float> expected;
    };
    // Each glyph advances by 20 - 2 = 18, so three take 54. Left starts at 0, centre at -54 / 2 =
    // -27 and right at -54. The space after the last glyph counts too, otherwise the line would be
    // 56 wide. The value 7 is no named alignment and is laid out like right.
    const Case cases[] = {
        {KWImageLabelSpriteTextAlignmentLeft, {0, 18, 36}},
        {KWImageLabelSpriteTextAlignmentCenter, {-27, -9, 9}},
        {KWImageLabelSpriteTextAlignmentRight, {-54, -36, -18}},
        {static_cast<KWImageLabelSpriteTextAlignment>(7), {-54, -36, -18}},
    };
    for (const Case& c : cases) {
        KWImageLabelSprite* label = KWImageLabelSprite::node();
        mapDigits(label);
        label->setTextWithSpace("123", -2, KWImageLabelSpriteFileTypeImage, c.alignment);
        EXPECT_EQ(xs(label), c.expected) << "alignment " << int(c.alignment);
        EXPECT_EQ(label->getImageLabelCount(), 3);
        EXPECT_EQ(label->getChildrenCount(), 3u);
        EXPECT_FLOAT_EQ(label->getSpace(), -2);
        EXPECT_EQ(label->getText(), "123");
        // Only text and space are stored by this form.
        EXPECT_EQ(label->getAlignment(), KWImageLabelSpriteTextAlignmentLeft);
        // Laying out glyphs does not give the label a size, so code that needs its extent has to
        // work from the glyphs.
        EXPECT_EQ(label->getContentSize(), engine::Size(0, 0));
    }
}

TEST_F(ImageLabelTest, SingleCharacterDropsTheStoredSpace) {
    KWImageLabelSprite* label = KWImageLabelSprite::node();
    mapDigits(label);
    label->setTextWithSpace("7", 4, KWImageLabelSpriteFileTypeImage, KWImageLabelSpriteTextAlignmentCenter);
    // The space passed in still counts in this layout: -(20 + 4) / 2 = -12. Only the stored value
    // becomes 0, which the next setText shows.
    EXPECT_EQ(xs(label), std::vector<float>{-12});
    EXPECT_FLOAT_EQ(label->getSpace(), 0);
    label->setText("12");  // stored members: space 0, left
    EXPECT_EQ(xs(label), (std::vector<float>{0, 20}));
}

TEST_F(ImageLabelTest, EmptyTextShowsNothingAndRelayoutReplacesGlyphs) {
    KWImageLabelSprite* label = KWImageLabelSprite::node();
    mapDigits(label);
    label->setText("4567");
    EXPECT_EQ(label->getImageLabelCount(), 4);
    label->setText("");
    EXPECT_EQ(label->getImageLabelCount(), 0);
    EXPECT_EQ(label->getChildrenCount(), 0u);
    // A null text is taken as an empty one.
    label->setText(nullptr);
    EXPECT_EQ(label->getImageLabelCount(), 0);
}

TEST_F(ImageLabelTest, UnmappedCharactersAndUnloadablePicturesGiveNoGlyph) {
    addBrokenPicture("broken.png");
    KWImageLabelSprite* label = KWImageLabelSprite::node();
    mapDigits(label);
    label->mapTextWithImageName("8", "absent.png");  // replaces the good picture
    label->mapTextWithImageName("9", "broken.png");
    // The capture opens after the mapping, so the messages it must hold come from the layout: a
    // bad picture name goes unnoticed until its character is shown.
    engine::LogCapture log;
    label->setTextWithSpace("1x8-92", -2, KWImageLabelSpriteFileTypeImage, KWImageLabelSpriteTextAlignmentLeft);
    // Only "1" and "2" have glyphs; the others take no width.
    EXPECT_EQ(label->getImageLabelCount(), 2);
    EXPECT_EQ(xs(label), (std::vector<float>{0, 18}));
    EXPECT_EQ(label->getText(), "1x8-92");
    EXPECT_TRUE(log.contains("no picture for character 'x'"));
    EXPECT_TRUE(log.contains("absent.png"));
    EXPECT_TRUE(log.contains("broken.png"));

    // Centred, the skipped characters do not shift the line either.
    label->setTextWithSpace("1x2", -2, KWImageLabelSpriteFileTypeImage, KWImageLabelSpriteTextAlignmentCenter);
    // Two glyphs of 18 make 36, so the line starts at -18; counting the 'x' as well would start it
    // at -27.
    EXPECT_EQ(xs(label), (std::vector<float>{-18, 0}));
}

TEST_F(ImageLabelTest, SpriteFrameNamesResolveThroughTheFrameCache) {
    engine::SpriteFrameCache::instance().addSpriteFrameFromFile("digit_5.png", "five");
    KWImageLabelSprite* label = KWImageLabelSprite::node();
    label->mapTextWithImageName("5", "five");
    label->mapTextWithImageName("6", "no-such-frame");
    // With this file type the mapped names are frame names, not files. The 6 has no frame and
    // takes no width, so the second 5 follows directly at 20.
    label->setTextWithSpace("565", 0, KWImageLabelSpriteFileTypeSpriteFrame, KWImageLabelSpriteTextAlignmentLeft);
    EXPECT_EQ(xs(label), (std::vector<float>{0, 20}));
    // The cache is a shared instance, so the test takes out the frame it put in.
    engine::SpriteFrameCache::instance().removeSpriteFrameByName("five");
}

TEST_F(ImageLabelTest, GlyphAnchorAppliesFromTheNextLayout) {
    KWImageLabelSprite* label = KWImageLabelSprite::node();
    mapDigits(label);
    label->setText("12");
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    EXPECT_EQ(label->getGlyphs()[0]->getAnchorPoint(), engine::Vec2(0, 0));  // kept until the next layout
    label->setText("34");
    for (const auto& glyph : label->getGlyphs()) EXPECT_EQ(glyph->getAnchorPoint(), engine::Vec2(0, 0.5f));
    // The label's own anchor stays at the origin; the value set on it is only handed to the
    // glyphs.
    EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0, 0));
}

TEST_F(ImageLabelTest, ColourTintsOnlyTheGlyphsShownNow) {
    KWImageLabelSprite* label = KWImageLabelSprite::node();
    mapDigits(label);
    label->setText("12");
    label->setColor(engine::Color3B(255, 0, 0));
    for (const auto& glyph : label->getGlyphs()) EXPECT_EQ(glyph->getColor(), engine::Color3B(255, 0, 0));
    label->setText("34");
    // A layout makes its glyphs untinted, so a caller has to set the colour again after every
    // change of text.
    for (const auto& glyph : label->getGlyphs()) EXPECT_EQ(glyph->getColor(), engine::Color3B(255, 255, 255));
}

// Adds a count-up label to the scene and a loop that records what it shows frame by frame. The
// label has to be in the scene for its count action to be stepped.
class CountUpTest : public ImageLabelTest {
protected:
    KWImageLabelSpriteFormated* makeLabel() {
        KWImageLabelSpriteFormated* label = KWImageLabelSpriteFormated::create(
            KWImageLabelSpriteFileTypeImage, KWImageLabelSpriteTextAlignmentLeft, 6, 2);
        mapDigits(label);
        scene->addChild(label);
        return label;
    }
    // Steps until the count ends (or `frames` run out), collecting the numbers shown.
    std::vector<long> run(KWImageLabelSpriteFormated* label, int frames, const std::string& expectedText) {
        std::vector<long> values;
        for (int i = 0; i < frames; ++i) {
            step();
            // The requested text is reported from the first frame on, while the picture digits are
            // still on their way.
            EXPECT_EQ(label->getText(), expectedText);
            values.push_back(std::stol(shown(label)));
        }
        return values;
    }
};

TEST_F(CountUpTest, CountsFromTheLastNumberToTheNewOneAndEndsOnIt) {
    KWImageLabelSpriteFormated* label = makeLabel();
    EXPECT_EQ(label->getMaxLength(), 6u);
    EXPECT_EQ(label->getRemainder(), 2u);
    label->setText("100");
    EXPECT_EQ(shown(label), "100");
    // 0.4 s is 24 frames at 60 per second, so the 30 frames stepped below run past the end of the
    // count.
    label->setText("150", 0.4f);
    EXPECT_EQ(label->getText(), "150");
    std::vector<long> values = run(label, 30, "150");
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_GE(values[i], 100);
        EXPECT_LE(values[i], 150);
        if (i) {
            EXPECT_GE(values[i], values[i - 1]);
        }
    }
    EXPECT_EQ(values.back(), 150);
    // A first frame below the target shows that the number really counts and does not jump.
    EXPECT_LT(values.front(), 150);
    // The finished action is gone from the label, so a lookup by tag tells whether a count is
    // running.
    EXPECT_EQ(label->getActionByTag(KWImageLabelSpriteFormated::kCountActionTag), nullptr);
}

TEST_F(CountUpTest, NewCountStartsFromTheLastTargetNotTheNumberShown) {
    KWImageLabelSpriteFormated* label = makeLabel();
    label->setText("100");
    label->setText("150", 0.4f);
    // Five of 24 frames leave the first count unfinished, which the assertion below makes sure of;
    // otherwise both possible starting points would be the same number.
    step(5);
    ASSERT_LT(std::stol(shown(label)), 150);
    label->setText("200", 0.4f);
    std::vector<long> values = run(label, 30, "200");
    // The second count starts from 150, the target of the count it replaces, although less than
    // that was on screen.
    EXPECT_GE(values.front(), 150);
    EXPECT_EQ(values.back(), 200);
}

TEST_F(CountUpTest, SameTargetKeepsTheRunningCount) {
    KWImageLabelSpriteFormated* label = makeLabel();
    label->setText("150", 0.4f);
    step(3);
    engine::Action* running = label->getActionByTag(KWImageLabelSpriteFormated::kCountActionTag);
    ASSERT_NE(running, nullptr);
    label->setText("150", 0.4f);
    // The same action object means that the count was neither restarted nor replaced; a restart
    // would make the number jump back.
    EXPECT_EQ(label->getActionByTag(KWImageLabelSpriteFormated::kCountActionTag), running);
    label->setText("150");
    // Asking for the same number without a duration does not cut the running count short either.
    EXPECT_EQ(label->getActionByTag(KWImageLabelSpriteFormated::kCountActionTag), running);
}

TEST_F(CountUpTest, FirstCountStartsAtZeroAndZeroDurationShowsAtOnce) {
    KWImageLabelSpriteFormated* label = makeLabel();
    label->setText("30", 0.4f);
    std::vector<long> values = run(label, 30, "30");
    EXPECT_GE(values.front(), 0);
    EXPECT_LT(values.front(), 30);
    EXPECT_EQ(values.back(), 30);

    // A duration of zero takes the direct path: the number is there without a frame being stepped,
    // and no action is left behind.
    label->setText("77", 0);
    EXPECT_EQ(shown(label), "77");
    EXPECT_EQ(label->getActionByTag(KWImageLabelSpriteFormated::kCountActionTag), nullptr);
}

TEST_F(CountUpTest, TextThatIsNotANumberCountsAsZero) {
    KWImageLabelSpriteFormated* label = makeLabel();
    label->setText("abc");
    // The text before this was no number, so the count runs from 0 to 20.
    label->setText("20", 0.2f);
    std::vector<long> values = run(label, 20, "20");
    EXPECT_LT(values.front(), 20);
    EXPECT_EQ(values.back(), 20);
}

TEST_F(CountUpTest, CountEndsOnTheEndValueWhateverTheDifference) {
    struct Case {
        int64_t from, to;
    };
    // The distance between these two limits is 2^64 - 1, which does not fit into int64_t, so the
    // action must not form the plain signed difference.
    const int64_t lowest = std::numeric_limits<int64_t>::min();
    const int64_t highest = std::numeric_limits<int64_t>::max();
    // Beyond 2^24 a single-precision step no longer lands on the end value.
    const Case cases[] = {{100, 150}, {0, 16777217}, {16777217, 0}, {lowest, highest}, {highest, lowest}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        KWImageLabelSpriteFormated* label = makeLabel();
        // Runs the action directly, without setText, so that both ends can be chosen freely. The
        // label stores the whole text even where a character has no picture, as the minus sign
        // here, or where the number has more digits than the maximum length of 6.
        label->runAction(KWImageLabelSpriteFromTo::create(0.2f, c.from, c.to));
        for (int i = 0; i < 20; ++i) {
            step();
            // Parsed as long long because long has only 32 bits on some platforms.
            const long long value = std::stoll(shown(label));
            EXPECT_GE(value, std::min(c.from, c.to));
            EXPECT_LE(value, std::max(c.from, c.to));
        }
        EXPECT_EQ(shown(label), std::to_string(c.to));
    }
}

TEST_F(CountUpTest, ReverseCountsBackToTheStart) {
    KWImageLabelSpriteFormated* label = makeLabel();
    engine::RefPtr<KWImageLabelSpriteFromTo> forward = KWImageLabelSpriteFromTo::create(0.2f, 5, 40);
    // Reversing makes a second action with the ends swapped and the duration kept; the forward one
    // is not run here.
    engine::RefPtr<KWImageLabelSpriteFromTo> back = forward->reverse();
    EXPECT_FLOAT_EQ(back->getDuration(), 0.2f);
    EXPECT_EQ(back->getFrom(), 40);
    EXPECT_EQ(back->getTo(), 5);
    label->runAction(back.get());
    step(20);
    EXPECT_EQ(shown(label), "5");
}

}  // namespace
