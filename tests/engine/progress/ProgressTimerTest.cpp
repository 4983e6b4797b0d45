// Progress display settings and the progress actions, stepped frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/actions/ProgressTo.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// Every step advances this fixed time, so frame counts turn into seconds: run(15) is a quarter of
// a second.
constexpr float kFrame = 1.0f / 60;

// A sprite with no picture file; its texture rectangle alone gives it a size.
Sprite* block(float width, float height) {
    Sprite* sprite = Sprite::create();
    sprite->setTextureRect(Rect(0, 0, width, height));
    return sprite;
}

class ProgressTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::instance().reset();
        scene = Scene::create();
        Director::instance().runWithScene(scene);
        // One step with the scene alone, before the timer joins it, so the frames a test counts
        // start after the scene is running.
        Director::instance().step(kFrame);
        timer = ProgressTimer::create(block(40, 10));
        ASSERT_NE(timer, nullptr);
        scene->addChild(timer);
    }
    void TearDown() override { Director::instance().reset(); }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) Director::instance().step(kFrame);
    }

    Scene* scene = nullptr;
    ProgressTimer* timer = nullptr;
};

TEST_F(ProgressTimerTest, PercentageIsClampedToTheRange) {
    struct Case {
        float given, kept;
    };
    // NaN needs a rule of its own: comparisons with it are false, so an ordinary clamp could let
    // it through. It is kept as 0.
    for (const Case& c : std::vector<Case>{{-5, 0}, {0, 0}, {37.5f, 37.5f}, {100, 100}, {150, 100}, {NAN, 0}}) {
        timer->setPercentage(c.given);
        EXPECT_EQ(timer->getPercentage(), c.kept) << "given " << c.given;
    }
}

TEST_F(ProgressTimerTest, TakesTheSpritesSizeAndDefaults) {
    EXPECT_EQ(timer->getContentSize(), Size(40, 10));
    EXPECT_EQ(timer->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(timer->getType(), ProgressTimer::Type::Radial);
    EXPECT_EQ(timer->getPercentage(), 0);
    timer->getSprite()->setTextureRect(Rect(0, 0, 8, 6));
    EXPECT_EQ(timer->getContentSize(), Size(8, 6)) << "follows the sprite";
    // Each axis is clamped to 0..1 separately: -1 becomes 0 and 2 becomes 1.
    timer->setMidpoint(Vec2(-1, 2));
    EXPECT_EQ(timer->getMidpoint(), Vec2(0, 1));
    LogCapture log;
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
    EXPECT_FALSE(log.lines().empty());
}

TEST_F(ProgressTimerTest, ProgressToRunsFromTheCurrentValueAndLandsExactly) {
    timer->setPercentage(10);
    timer->runAction(ProgressTo::create(0.5f, 73.3f));
    run(15);  // a quarter of a second: about half way
    // Half way is 41.65. One frame moves the value by about 2.1, so the tolerance allows the
    // action to be one frame early or late.
    EXPECT_NEAR(timer->getPercentage(), 10 + (73.3f - 10) / 2, 2.5f);
    run(20);
    // After 35 frames the 30-frame action is over. The exact comparison demands the target itself,
    // not a sum of steps that comes near it.
    EXPECT_EQ(timer->getPercentage(), 73.3f);
    EXPECT_EQ(timer->getNumberOfRunningActions(), 0u);
}

TEST_F(ProgressTimerTest, ProgressFromToIgnoresTheCurrentValueAndReverses) {
    timer->setPercentage(40);
    timer->runAction(ProgressFromTo::create(1.0f, 100, 0));
    run(1);
    // One frame of sixty moves at most about 1.7 from 100. Starting from the current 40 would fail
    // here.
    EXPECT_GT(timer->getPercentage(), 95);
    run(60);
    EXPECT_EQ(timer->getPercentage(), 0);

    RefPtr<ProgressFromTo> forward = ProgressFromTo::create(0.2f, 20, 80);
    // The reverse of 20 to 80 runs from 80 down to 20. It lasts 12 frames, so 20 frames are enough
    // to finish.
    timer->runAction(forward->reverse());
    run(20);
    EXPECT_EQ(timer->getPercentage(), 20);
}

TEST_F(ProgressTimerTest, ProgressOnAPlainNodeDoesNothing) {
    Node* plain = Node::create();
    scene->addChild(plain);
    LogCapture log;
    // The action accepts any node, and the mismatch shows up as a log line once it runs.
    plain->runAction(ProgressTo::create(0.1f, 50));
    run(10);
    EXPECT_TRUE(log.contains("not a progress display"));
}

}  // namespace
