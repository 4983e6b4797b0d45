// Transitions: the incoming scene enters at the start, touches are ignored meanwhile, and
// the incoming scene takes the stack's top when the time is up.
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/TransitionCrossFade.h"
#include "engine/scene/TransitionFade.h"
#include "tests/engine/director/SceneRecorder.h"

using namespace engine;
using namespace enginetest;

namespace {

// Steps the Director one sixtieth of a second at a time and checks which scene runs, what the
// scenes logged and where touches go. The fixture leaves scene A running with an empty log. A
// replace, push or pop is only a request until the next step, which starts a transition at time
// zero. A test therefore needs that one step plus the transition's length in frames to reach the
// handover.
constexpr float kFrame = 1.0f / 60;

class TransitionTest : public ::testing::Test {
protected:
    // The step makes A enter, and clearing the log afterwards keeps A's own start out of each
    // test's expected lines.
    void SetUp() override {
        director.reset();
        a = make("A");
        director.runWithScene(a);
        director.step(kFrame);
        log.clear();
    }
    // The Director is one instance shared by all tests, so its scenes must go before the next test
    // begins.
    void TearDown() override { director.reset(); }

    RecordingScene* make(const std::string& name) { return RecordingScene::create(name, &log); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) director.step(kFrame);
    }
    // A claiming listener on a child of `scene` that counts the touches it is offered.
    void countTouches(Scene* scene, int* count) {
        Node* node = Node::create();
        scene->addChild(node);
        auto* l = EventListenerTouchOneByOne::create();
        // Returning true claims the touch.
        l->onTouchBegan = [count](Touch*, Event*) { ++*count; return true; };
        EventDispatcher::instance().addEventListenerWithSceneGraphPriority(l, node);
    }
    // Began and ended carry the same id, so a tap leaves no finger down for the next step of a
    // test.
    void tap(int id) {
        EventDispatcher::instance().dispatchTouchesBegan({{id, Vec2(1, 1)}});
        EventDispatcher::instance().dispatchTouchesEnded({{id, Vec2(1, 1)}});
    }

    Director& director = Director::instance();
    // Scenes keep a pointer to this log; `a` is declared after it and is therefore destroyed
    // first.
    Lines log;
    RefPtr<Scene> a;
};

TEST_F(TransitionTest, FadeEntersTheIncomingSceneAtItsStartAndHandsOverAfterOneSecond) {
    RefPtr<Scene> b = make("B");
    RefPtr<TransitionFade> fade = TransitionFade::create(1.0f, b, Color3B::white());
    director.replaceScene(fade);
    EXPECT_TRUE(director.isInTransition());
    director.step(kFrame);
    // A has already been exited and cleaned up at the start, yet the fade still holds it as its
    // out scene. B has entered but gets no didFinish until the handover.
    EXPECT_EQ(log, (Lines{"A.exit", "A.cleanup", "B.enter"}));
    EXPECT_TRUE(b->isRunning());
    EXPECT_EQ(director.getRunningScene(), fade.get());
    EXPECT_EQ(fade->getOutScene(), a.get());

    // 59 of the 60 frames have passed, so the fade must still be on top.
    steps(59);
    EXPECT_TRUE(director.isInTransition());
    EXPECT_EQ(director.getRunningScene(), fade.get());
    director.step(kFrame);  // 60 frames after the start: 1 s
    EXPECT_FALSE(director.isInTransition());
    EXPECT_EQ(director.getRunningScene(), b.get());
    EXPECT_EQ(director.getSceneStackSize(), 1u);
    EXPECT_EQ(log, (Lines{"A.exit", "A.cleanup", "B.enter", "B.didFinish"})) << "entered once";
    EXPECT_TRUE(b->isRunning());
}

// Cover opacity rises to 255 over the first half and falls over the second. After 15 of 60 frames
// it is 0.25 / 0.5 * 255 = 127.5, hence 128 with a tolerance of 1; frame 30 is fully covered, and
// frame 45 is back at half.
TEST_F(TransitionTest, FadeCoversWithItsColourHalfwayAndSwapsScenesThere) {
    RefPtr<TransitionFade> fade = TransitionFade::create(1.0f, make("B"));
    director.replaceScene(fade);
    director.step(kFrame);
    EXPECT_EQ(fade->getFadeColor(), Color3B::black());
    EXPECT_EQ(fade->getCoverOpacity(), 0);
    EXPECT_FALSE(fade->isShowingInScene());
    steps(15);
    EXPECT_NEAR(fade->getCoverOpacity(), 128, 1);
    steps(15);
    EXPECT_EQ(fade->getCoverOpacity(), 255);
    EXPECT_TRUE(fade->isShowingInScene());
    steps(15);
    EXPECT_NEAR(fade->getCoverOpacity(), 128, 1);
}

// 0.3 s at 60 frames a second is 18 frames: 9 give half opacity, 9 + 8 = 17 still run, and the
// 18th hands over. Rounding in the summed float time may not cost an extra frame.
TEST_F(TransitionTest, CrossFadeOfAThirdOfASecondTakesEighteenFrames) {
    RefPtr<Scene> b = make("B");
    RefPtr<TransitionCrossFade> cross = TransitionCrossFade::create(0.3f, b);
    director.replaceScene(cross);
    director.step(kFrame);
    EXPECT_EQ(cross->getOutSceneOpacity(), 255);
    steps(9);
    EXPECT_NEAR(cross->getOutSceneOpacity(), 128, 1);
    steps(8);
    EXPECT_EQ(director.getRunningScene(), cross.get());
    director.step(kFrame);
    EXPECT_EQ(director.getRunningScene(), b.get());
}

TEST_F(TransitionTest, TouchesAreIgnoredWhileTheTransitionRuns) {
    RefPtr<Scene> b = make("B");
    int offeredToB = 0;
    countTouches(b, &offeredToB);
    director.replaceScene(TransitionCrossFade::create(0.3f, b));
    tap(1);  // requested but not started: already a transition
    director.step(kFrame);
    tap(2);
    // A finger down before the end and lifted after leaves nothing behind.
    EventDispatcher::instance().dispatchTouchesBegan({{3, Vec2(1, 1)}});
    // Exactly the 18 frames of the cross-fade, so finger 3 goes down during the transition and
    // lifts after it.
    steps(18);
    ASSERT_FALSE(director.isInTransition());
    EventDispatcher::instance().dispatchTouchesEnded({{3, Vec2(1, 1)}});
    EXPECT_EQ(offeredToB, 0);
    EXPECT_EQ(EventDispatcher::instance().getActiveTouchCount(), 0u);
    // The same listener now receives a touch, which shows that the earlier zero came from the
    // transition and not from a listener that never works.
    tap(4);
    EXPECT_EQ(offeredToB, 1);
}

// B entered with the fade, so it is exited and cleaned up when C replaces it, but it never logs
// didFinish. C comes in without a transition and logs both enter and didFinish in one step.
TEST_F(TransitionTest, ReplacingDuringATransitionDropsItsIncomingScene) {
    RefPtr<Scene> b = make("B");
    director.replaceScene(TransitionFade::create(1.0f, b));
    steps(10);
    RefPtr<Scene> c = make("C");
    director.replaceScene(c);
    director.step(kFrame);
    EXPECT_EQ(log, (Lines{"A.exit", "A.cleanup", "B.enter", "B.exit", "B.cleanup", "C.enter",
                          "C.didFinish"}));
    EXPECT_EQ(director.getRunningScene(), c.get());
    EXPECT_FALSE(b->isRunning());
    EXPECT_FALSE(director.isInTransition());
}

TEST_F(TransitionTest, PushedThroughATransitionThenPoppedUncoversTheSceneBelow) {
    RefPtr<Scene> b = make("B");
    director.pushScene(TransitionFade::create(0.5f, b));
    // One step to start and 30 frames for 0.5 s.
    steps(31);
    EXPECT_EQ(director.getRunningScene(), b.get());
    EXPECT_EQ(director.getSceneStackSize(), 2u);
    // A is exited but not cleaned up, because a push keeps it on the stack for the later pop.
    EXPECT_EQ(log, (Lines{"A.exit", "B.enter", "B.didFinish"}));
    log.clear();
    director.popScene();
    director.step(kFrame);
    EXPECT_EQ(log, (Lines{"B.exit", "B.cleanup", "A.enter", "A.didFinish"}));
}

TEST_F(TransitionTest, IncomingSceneTimersRunDuringTheTransition) {
    RefPtr<Scene> b = make("B");
    int ticks = 0;
    // An interval of 0 ticks on every frame.
    b->schedule([&](float) { ++ticks; }, 0, "tick");
    director.replaceScene(TransitionFade::create(1.0f, b));
    steps(11);
    // The first of the 11 steps only brings B in; the timer fires on the 10 after it.
    EXPECT_EQ(ticks, 10);
}

}  // namespace
