// Hint sprites: the prompt's drag mime and blink cycles, and the inert element.
#include <gtest/gtest.h>

#include "game/ui/RV_Element.h"
#include "game/ui/RV_PromptSp.h"
#include "tests/game/ui/GameUiTestSupport.h"

namespace {

using gameuitest::GameUiTest;

class HintSpritesTest : public GameUiTest {
protected:
    void SetUp() override {
        GameUiTest::SetUp();
        addPicture("finger.png", 30, 40);
    }
    // Advances to `seconds` after the start (frames of 1/60 s).
    void stepTo(float seconds) {
        // The target is counted from the start and only the difference is stepped, so rounding to
        // whole frames does not add up over several calls. Times must therefore not go backwards
        // within a test.
        const int target = gametest::framesIn(seconds);
        step(target - framesDone);
        framesDone = target;
    }
    // Frames stepped so far. Calling step() directly would leave this count behind.
    int framesDone = 0;
};

TEST_F(HintSpritesTest, MoveMimeTiltsTravelsSnapsBackAndRepeats) {
    RV_PromptSp* prompt = RV_PromptSp::spriteWithFileName("finger.png");
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->getShow());
    scene->addChild(prompt);
    const engine::Vec2 from(100, 100), to(300, 100);
    prompt->setPromptPoint(from);
    prompt->promptPlayMoveAnimaton(from, to);
    // The anchor is the top left corner, so the positions checked below are those of that corner.
    EXPECT_EQ(prompt->getAnchorPoint(), engine::Vec2(0, 1));

    stepTo(0.2f);
    EXPECT_NEAR(prompt->getRotation(), -15, 0.01);
    EXPECT_NEAR(prompt->getPositionX(), 100, 0.01);
    // The tolerance is wider because the sprite is in motion, yet it is still less than one frame
    // of travel.
    stepTo(0.6f);
    EXPECT_NEAR(prompt->getPositionX(), 200, 1.0);
    stepTo(0.9f);
    EXPECT_NEAR(prompt->getPositionX(), 300, 0.01);
    stepTo(1.2f);
    EXPECT_NEAR(prompt->getPositionX(), 300, 0.01);
    EXPECT_NEAR(prompt->getRotation(), -15, 0.01);
    // Between 1.2 s and 1.25 s the sprite jumps back to the start and straightens, with no travel
    // in between.
    stepTo(1.25f);
    EXPECT_NEAR(prompt->getPositionX(), 100, 0.01);
    EXPECT_NEAR(prompt->getRotation(), 0, 0.01);
    stepTo(1.45f + 0.2f);  // the second cycle has tilted again
    EXPECT_NEAR(prompt->getRotation(), -15, 0.01);
    EXPECT_NEAR(prompt->getPositionX(), 100, 0.01);
}

TEST_F(HintSpritesTest, BlinkFadesInAndOutEverySecond) {
    RV_PromptSp* prompt = RV_PromptSp::spriteWithFileName("finger.png");
    ASSERT_NE(prompt, nullptr);
    scene->addChild(prompt);
    // The cycle begins with a fade-in, so the sprite starts out transparent.
    prompt->setOpacity(0);
    prompt->promptPlayBlinkAnimation();
    stepTo(0.3f);
    EXPECT_EQ(prompt->getOpacity(), 255);
    stepTo(0.9f);
    EXPECT_EQ(prompt->getOpacity(), 0);
    // This is 0.15 s into the second cycle, half of the 0.3 s fade-in: 255 / 2 is about 128. One
    // frame changes the opacity by about 14, so the tolerance stays below a single frame.
    stepTo(1.15f);
    EXPECT_NEAR(prompt->getOpacity(), 128, 10);
    stepTo(1.3f);
    EXPECT_EQ(prompt->getOpacity(), 255);
}

TEST_F(HintSpritesTest, ElementCarriesFlagsAndItsFadeOutChangesNothing) {
    RV_Element* element = RV_Element::spriteWithFileName("finger.png");
    ASSERT_NE(element, nullptr);
    EXPECT_TRUE(element->getShow());
    EXPECT_FALSE(element->getHaveChild());
    scene->addChild(element);
    element->startFadeout();
    element->reduceOpacity();
    // Half a second gives a fade or removal spread over several frames time to show.
    step(30);
    EXPECT_EQ(element->getOpacity(), 255);
    EXPECT_EQ(element->getParent(), scene);
    EXPECT_EQ(RV_Element::spriteWithFileName("missing.png"), nullptr);
    // A null file name is answered like a missing picture, with no sprite.
    EXPECT_EQ(RV_PromptSp::spriteWithFileName(nullptr), nullptr);
}

}  // namespace
