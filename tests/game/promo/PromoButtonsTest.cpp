// The partner-site button (grow-in, the letters' travelling pop, arc and row layouts, the
// tap) and the more-apps button (pulse and tap).
#include <cmath>
#include <numbers>
#include <vector>

#include "PromoTestSupport.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "game/ui/TQ3355kSprite.h"
#include "game/ui/TQMoreAppsSprite.h"

namespace {

using promotest::PromoTest;
using PromoButtonsTest = PromoTest;

// Checks two promotion buttons by stepping frames and measuring their nodes. The partner button is
// tested in time, by recording when its letters peak, and in space, by recomputing the arc and row
// positions from the letter widths. The more-apps button is sampled at chosen moments of its
// pulse, and taps on both are checked through the recorded host calls and sounds. The timing
// figures rest on 60 frames per second.
constexpr int kLetters = TQ3355kSprite::kLetterCount;

// These are the unscaled widths; the layout test applies the resting scale of 0.8 itself.
std::vector<float> letterWidths(const TQ3355kSprite* widget) {
    std::vector<float> widths;
    for (int k = 0; k < kLetters; ++k) widths.push_back(widget->getLetter(k)->getContentSize().width);
    return widths;
}

// Follows the button for 300 frames, or 5 s. Letter 0 peaks near frames 90 and 240, and a third
// peak near 390 would lie outside, so exactly two are expected.
TEST_F(PromoButtonsTest, PartnerButtonGrowsInThenItsLettersPopInTurnEveryPeriod) {
    TQ3355kSprite* widget = TQ3355kSprite::create();
    ASSERT_NE(widget, nullptr);
    widget->setPosition(320, 300);
    scene->addChild(widget);
    EXPECT_EQ(widget->getContentSize(), widget->getStartItem()->getContentSize());

    // For each letter, the frames at which it stands at the top of a pop.
    std::vector<std::vector<int>> peaks(kLetters);
    // Remembers whether a letter was above 1.9 in the previous frame. A pop that stays up for
    // several frames is thus noted once, at its first high frame.
    std::vector<bool> high(kLetters, false);
    for (int frame = 1; frame <= 300; ++frame) {
        step();
        if (frame == 59) {
            EXPECT_FLOAT_EQ(widget->getScale(), 0.0f) << "invisible for the first second";
        }
        // Frame 84 is 1.4 s, so this looks two frames after the growth has ended.
        if (frame == 86) {
            EXPECT_NEAR(widget->getScale(), 0.8f, 1e-4f) << "resting scale after 1.4 s";
        }
        for (int k = 0; k < kLetters; ++k) {
            const bool now = widget->getLetter(k)->getScale() > 1.9f;
            if (now && !high[k]) peaks[k].push_back(frame);
            high[k] = now;
            if (frame < 84) {
                EXPECT_FLOAT_EQ(widget->getLetter(k)->getScale(), 0.0f) << "letter " << k;
            }
        }
    }
    for (int k = 0; k < kLetters; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(peaks[k].size(), 2u);
        EXPECT_NEAR(peaks[k][0], 90 + 6 * k, 1) << "the first pop is at 1.4 s plus 0.1 s per letter";
        EXPECT_NEAR(peaks[k][1] - peaks[k][0], 150, 1) << "one period is 2.5 s";
    }
}

// Radius 72 gives the arc and radius 0 the straight row. The expected positions follow from the
// widths alone, without any frames being run.
TEST_F(PromoButtonsTest, PartnerLettersFollowTheArcOrTheRowByTheirScaledWidths) {
    for (float radius : {72.0f, 0.0f}) {
        SCOPED_TRACE(radius);
        TQ3355kSprite* widget = TQ3355kSprite::create(0, radius, 1.4f);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->getStartItem(), nullptr) << "this form has no button";
        const std::vector<float> w = letterWidths(widget);
        // With equal widths the terms for the difference between neighbours would vanish, and a
        // layout that ignored them would pass as well.
        ASSERT_NE(w[0], w[3]) << "the package's letters differ in width";
        float total = 0;
        for (float width : w) total += 0.8f * width;

        for (int k = 0; k < kLetters; ++k) {
            const engine::Vec2 at = widget->getLetter(k)->getPosition();
            const float rotation = widget->getLetter(k)->getRotation();
            if (radius == 0) {
                EXPECT_FLOAT_EQ(at.y, 0.0f);
                EXPECT_FLOAT_EQ(rotation, 0.0f);
                if (k == 0) {
                    EXPECT_NEAR(at.x - w[0] / 2, -total / 2, 1e-3f) << "the row is centred";
                }
                if (k > 0) {
                    const float gap = at.x - widget->getLetter(k - 1)->getPositionX();
                    // Each letter's unscaled left edge advances by 0.8 of the previous letter's
                    // width. For widths 40 and 60 the centres are 32 + 10 = 42 apart.
                    EXPECT_NEAR(gap, 0.8f * w[k - 1] + (w[k] - w[k - 1]) / 2, 1e-3f) << k;
                }
            } else {
                const double angle = std::atan2(at.y, at.x);
                EXPECT_NEAR(std::hypot(at.x, at.y), radius, 1e-3);
                // A letter at the top, at 90 degrees, stands upright; one at 45 degrees, to the
                // right, is turned by 45.
                EXPECT_NEAR(rotation, (std::numbers::pi / 2 - angle) * 180 / std::numbers::pi, 1e-3);
                if (k == 0) {
                    // Dividing a length by the radius turns it into an angle in radians. The text
                    // is centred on the top of the circle, so its first letter starts half the
                    // total to the left, less half of its own full width.
                    EXPECT_NEAR(angle, std::numbers::pi / 2 + total / radius / 2 - w[0] / 2 / radius, 1e-5);
                } else {
                    const engine::Vec2 prev = widget->getLetter(k - 1)->getPosition();
                    EXPECT_GT(at.x, prev.x) << "left to right";
                    // Neighbours lie half of each scaled width apart along the arc: widths 40 and
                    // 50 at radius 72 give 0.8 * 90 / 2 / 72 = 0.5 radians.
                    EXPECT_NEAR(std::atan2(prev.y, prev.x) - angle, 0.8 * (w[k - 1] + w[k]) / 2 / radius, 1e-5);
                }
            }
        }
    }
}

// The 1.5 s wait lets the widget reach its resting size, so the taps land on nodes that are fully
// grown.
TEST_F(PromoButtonsTest, OnlyThePartnerButtonReactsToATap) {
    TQ3355kSprite* widget = TQ3355kSprite::create();
    widget->setPosition(320, 300);
    scene->addChild(widget);
    stepSeconds(1.5f);

    tapNode(widget->getLetter(4));  // the top of the arc, clear of the button
    EXPECT_EQ(hostCalls("open3355kUrl"), 0u);
    EXPECT_EQ(effectCount("sub_button.mp3"), 0);

    tapNode(widget->getStartItem());
    EXPECT_EQ(hostCalls("open3355kUrl"), 1u);
    EXPECT_EQ(effectCount("sub_button.mp3"), 1);
}

// A beat of 0.4 s and a rest of 2 s make a period of 2.4 s. The samples fall at 0.1 s, 0.4 s and
// 2.5 s, the last being 0.1 s into the second beat.
TEST_F(PromoButtonsTest, MoreAppsPulsesAtOnceAndOpensTheOtherAppsPerTap) {
    TQMoreAppsSprite* more = TQMoreAppsSprite::create();
    ASSERT_NE(more, nullptr);
    more->setPosition(200, 700);
    scene->addChild(more);
    engine::MenuItemImage* item = more->getMoreItem();
    EXPECT_EQ(more->getContentSize(), item->getContentSize());

    stepSeconds(0.1f);
    EXPECT_NEAR(item->getScale(), 1.2f, 0.02f) << "the first beat comes first";
    stepSeconds(0.3f);
    EXPECT_NEAR(item->getScale(), 1.0f, 0.02f);
    stepSeconds(2.1f);
    EXPECT_NEAR(item->getScale(), 1.2f, 0.02f) << "the next beat after the 2 s rest";
    // Lets the second beat run out, so the item is at rest when it is tapped.
    stepSeconds(0.3f);

    tapNode(item);
    tapNode(item);
    EXPECT_EQ(hostCalls("showMoreApp"), 2u);
    EXPECT_EQ(effectCount("sub_button.mp3"), 2);
    EXPECT_TRUE(item->isVisible());
    EXPECT_EQ(more->getParent(), scene);
}

}  // namespace
