// The scene stack: deferred switches, exit and cleanup order, pausing covered scenes and
// stopping dropped ones at once, the overlay root, the frame order and the release of
// textures at a scene change.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "engine/director/Director.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scheduler/MainThreadQueue.h"
#include "tests/engine/director/SceneRecorder.h"

using namespace engine;
using namespace enginetest;

namespace {

// Length of one step in seconds. The tests count in frames: a 0.1 s timer needs about six, a
// one-second slide about sixty.
constexpr float kFrame = 1.0f / 60;

// Notes every step it takes.
class Recorder : public ActionInterval {
public:
    ENGINE_CREATE_FUNC(Recorder)
    bool init(Lines* out) { out_ = out; return initWithDuration(10); }
    void update(float) override { out_->push_back("action"); }
    // Borrowed from the caller, so the list must outlive the last step of the action.
    Lines* out_ = nullptr;
};

// A recording scene that runs game code when it is cleaned up, as a scene tearing down its
// own follow-up might.
class HookedScene : public RecordingScene {
public:
    ENGINE_CREATE_FUNC(HookedScene)
    using RecordingScene::init;
    // Runs at most once, after the cleanup line has been logged and the base class has cleaned up.
    std::function<void()> onCleanup;
    void cleanup() override {
        RecordingScene::cleanup();
        // The member is emptied before the call, so a second cleanup does not run the hook again,
        // and the callable stays alive in the local variable while it runs.
        if (auto hook = std::exchange(onCleanup, nullptr)) hook();
    }
};

// A recording scene that notes its destruction.
class MortalScene : public RecordingScene {
public:
    ENGINE_CREATE_FUNC(MortalScene)
    using RecordingScene::init;
    // Runs when the last reference goes, so the line's place in the log shows when that happened.
    ~MortalScene() override {
        if (diary) diary->push_back("destroyed");
    }
    Lines* diary = nullptr;
};

// The director is a singleton, so every test starts from a reset one and leaves a reset one
// behind.
class SceneStackTest : public ::testing::Test {
protected:
    void SetUp() override { Director::instance().reset(); }
    // Has to happen here, while the log still exists: scenes left on the stack write their exit
    // and cleanup lines to it through a raw pointer.
    void TearDown() override { Director::instance().reset(); }

    // The result is autoreleased and owned by nobody else yet. A test that looks at the scene
    // after it has left the stack needs its own RefPtr.
    RecordingScene* make(const std::string& name) { return RecordingScene::create(name, &log); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) director.step(kFrame);
    }
    // Runs `scenes` as a stack (first at the bottom) and clears the log.
    void stack(std::initializer_list<Scene*> scenes) {
        // Keeps all the scenes alive until the test ends, whatever the director drops.
        for (Scene* s : scenes) held.emplace_back(s);
        bool first = true;
        for (Scene* s : scenes) {
            if (first) director.runWithScene(s); else director.pushScene(s);
            first = false;
            // One step per scene, so that each is really entered before the next one covers it.
            // Without it the lower scenes would never have run.
            director.step(kFrame);
        }
        log.clear();
    }

    Director& director = Director::instance();
    std::vector<RefPtr<Scene>> held;
    Lines log;
};

// The stack changes with the request, so its size is 1 at once, while the running scene changes
// only in the step.
TEST_F(SceneStackTest, RunShowsTheSceneAtTheNextStep) {
    RefPtr<Scene> a = make("A");
    director.runWithScene(a);
    EXPECT_EQ(director.getRunningScene(), nullptr);
    EXPECT_FALSE(a->isRunning());
    EXPECT_EQ(director.getSceneStackSize(), 1u);
    director.step(kFrame);
    EXPECT_EQ(director.getRunningScene(), a.get());
    EXPECT_TRUE(a->isRunning());
    EXPECT_EQ(log, (Lines{"A.enter", "A.didFinish"}));
}

TEST_F(SceneStackTest, ReplaceFinishesOldExitAndCleanupBeforeTheNewSceneEnters) {
    RefPtr<Scene> a = make("A");
    stack({a});
    RefPtr<Scene> b = make("B");
    director.replaceScene(b);
    EXPECT_EQ(director.getRunningScene(), a.get()) << "the switch waits for the next step";
    EXPECT_EQ(log, Lines{});
    director.step(kFrame);
    EXPECT_EQ(log, (Lines{"A.exit", "A.cleanup", "B.enter", "B.didFinish"}));
    EXPECT_EQ(director.getRunningScene(), b.get());
    EXPECT_FALSE(a->isRunning());
    EXPECT_EQ(director.getSceneStackSize(), 1u);
}

TEST_F(SceneStackTest, CoveredScenePausesActionsAndTimersAndResumesOnPop) {
    RefPtr<Scene> a = make("A");
    Node* node = Node::create();
    a->addChild(node);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, 0, "tick");
    node->runAction(Slide::create(1.0f));
    stack({a});
    // Half of the one-second slide, so x is somewhere near 50 when the scene is covered.
    steps(30);
    const int ticksBefore = ticks;
    const float xBefore = node->getPositionX();
    EXPECT_GT(ticksBefore, 0);
    EXPECT_GT(xBefore, 0);

    director.pushScene(make("B"));
    director.step(kFrame);  // this frame's updates still belong to A
    // Sampled after the step, since the timers and actions of A still ran in it before the switch.
    const int ticksAtCover = ticks;
    const float xAtCover = node->getPositionX();
    steps(30);
    EXPECT_EQ(ticks, ticksAtCover);
    EXPECT_EQ(node->getPositionX(), xAtCover);
    EXPECT_FALSE(a->isRunning());

    director.popScene();
    director.step(kFrame);
    // A has no cleanup line. Being covered only makes it exit, so its timer and slide are kept,
    // while B is popped for good and cleaned up.
    EXPECT_EQ(log, (Lines{"A.exit", "B.enter", "B.didFinish", "B.exit", "B.cleanup", "A.enter",
                          "A.didFinish"}));
    steps(5);
    // The count is exact because the step that popped B switched scenes after its timer pass, so A
    // missed that pass and took part in the next five.
    EXPECT_EQ(ticks, ticksAtCover + 5);
    // Shows that the slide goes on and does not restart: five frames from the beginning would give
    // only about 8.
    EXPECT_GT(node->getPositionX(), xAtCover);
    steps(60);
    EXPECT_EQ(node->getPositionX(), 100) << "the slide finishes where it was heading";
}

TEST_F(SceneStackTest, ReplacedSceneTimersFireNoMoreOnceTheReplaceIsRequested) {
    // Runs a scene with a 0.1 s one-shot timer; replaces it (as a touch between frames
    // would) after `framesBeforeReplace` frames, or never when negative. Answers the number
    // of frames after which the timer fired, or 0.
    auto run = [this](int framesBeforeReplace) {
        // The lambda runs twice in one test, so each run needs a fresh director.
        director.reset();
        RefPtr<Scene> a = make("A");
        Node* node = Node::create();
        a->addChild(node);
        int firedAt = 0, frame = 0;
        // The callback reads the loop counter when it fires, which is how the frame number gets
        // out.
        node->scheduleOnce([&](float) { firedAt = frame; }, 0.1f, "late");
        director.runWithScene(a);
        director.step(kFrame);
        for (frame = 1; frame <= 20; ++frame) {
            // The left side is the number of frames completed in this loop. It starts at 0, so -1
            // never matches.
            if (frame - 1 == framesBeforeReplace) director.replaceScene(make("B"));
            director.step(kFrame);
        }
        return firedAt;
    };
    // The due frame is measured and not assumed, so rounding in the sum of the steps does not
    // matter.
    const int due = run(-1);
    // Rules out 0, which would mean that the timer never fired and the check below proves nothing.
    ASSERT_GT(due, 1);
    // Requested in the gap before the frame whose pass would fire it.
    EXPECT_EQ(run(due - 1), 0);
}

TEST_F(SceneStackTest, ReplaceFromATimerStopsTheOldSceneRemainingTimersInThatPass) {
    // Answers whether the second of two timers due in the same pass fired, the first one
    // replacing the scene or not.
    auto secondFires = [this](bool replace) {
        director.reset();
        RefPtr<Scene> a = make("A");
        RefPtr<Scene> b = make("B");
        Node* first = Node::create();
        Node* second = Node::create();
        a->addChild(first);
        a->addChild(second);
        bool firstFired = false, secondFired = false;
        // The flag is captured by value, the rest by reference. All of it outlives the callback,
        // because the steps run before the lambda returns.
        first->scheduleOnce([&, replace](float) {
            firstFired = true;
            if (replace) director.replaceScene(b);
        }, 0.1f, "go");
        second->scheduleOnce([&](float) { secondFired = true; }, 0.1f, "other");
        stack({a});
        // Ten frames are about 0.17 s, well past the 0.1 s at which both timers are due.
        steps(10);
        EXPECT_TRUE(firstFired);
        EXPECT_EQ(director.getRunningScene(), replace ? b.get() : a.get());
        return secondFired;
    };
    EXPECT_FALSE(secondFires(true));
    EXPECT_TRUE(secondFires(false));  // control: without the replace it is due in that pass
}

TEST_F(SceneStackTest, PopThenReplaceInOneCallback) {
    RefPtr<Scene> a = make("A");
    RefPtr<Scene> b = make("B");
    stack({a, b});
    RefPtr<Scene> c = make("C");
    b->scheduleOnce([&](float) {
        director.popScene();
        director.replaceScene(c);
    }, 0, "quit");
    director.step(kFrame);
    // A is cleaned up without an exit line, because it already exited when B covered it. C takes
    // its place, which leaves one scene on the stack.
    EXPECT_EQ(log, (Lines{"B.exit", "B.cleanup", "A.cleanup", "C.enter", "C.didFinish"}));
    EXPECT_EQ(director.getRunningScene(), c.get());
    EXPECT_EQ(director.getSceneStackSize(), 1u);
}

TEST_F(SceneStackTest, PopPopReplaceInOneCallback) {
    RefPtr<Scene> a = make("A");
    RefPtr<Scene> b = make("B");
    RefPtr<Scene> c = make("C");
    stack({a, b, c});
    RefPtr<Scene> d = make("D");
    c->scheduleOnce([&](float) {
        director.popScene();
        director.popScene();
        director.replaceScene(d);
    }, 0, "quit");
    director.step(kFrame);
    // Dropped scenes are cleaned up from the top down, and only C, the one that was running, also
    // exits.
    EXPECT_EQ(log, (Lines{"C.exit", "C.cleanup", "B.cleanup", "A.cleanup", "D.enter", "D.didFinish"}));
    EXPECT_EQ(director.getRunningScene(), d.get());
    EXPECT_EQ(director.getSceneStackSize(), 1u);
}

TEST_F(SceneStackTest, PushThenPopBeforeTheSwitchLeavesTheRunningSceneUntouched) {
    RefPtr<Scene> a = make("A");
    int ticks = 0;
    a->schedule([&](float) { ++ticks; }, 0, "tick");
    stack({a});
    RefPtr<Scene> b = make("B");
    director.pushScene(b);
    director.popScene();
    director.step(kFrame);
    // B was never entered, so it gets its cleanup but no exit, and A gets no call at all.
    EXPECT_EQ(log, Lines{"B.cleanup"});
    EXPECT_EQ(director.getRunningScene(), a.get());
    const int before = ticks;
    steps(3);
    // A missed no tick, so the push that covered it for a moment did not leave its timer paused.
    EXPECT_EQ(ticks, before + 3);
}

TEST_F(SceneStackTest, PoppingAndPushingTheSameSceneKeepsItRunning) {
    RefPtr<Scene> a = make("A");
    RefPtr<Scene> b = make("B");
    stack({a, b});
    int ticks = 0;
    b->schedule([&](float) { ++ticks; }, 0, "tick");
    // The pop drops B and the push brings it back before the switch, which then finds the running
    // scene still on top and makes no lifecycle calls.
    director.popScene();
    director.pushScene(b);
    steps(3);
    EXPECT_EQ(log, Lines{});
    // All three steps tick, the first included, so the timer is working again before the switch.
    EXPECT_EQ(ticks, 3);
}

TEST_F(SceneStackTest, PoppingTheLastSceneEndsTheRun) {
    RefPtr<Scene> a = make("A");
    stack({a});
    director.popScene();
    // No step is needed: outside a frame the last pop ends the run at once.
    EXPECT_TRUE(director.isEnded());
    EXPECT_EQ(log, (Lines{"A.exit", "A.cleanup"}));
    EXPECT_EQ(director.getRunningScene(), nullptr);
    EXPECT_EQ(director.getSceneStackSize(), 0u);
}

TEST_F(SceneStackTest, EndFromInsideAFrameCleansEverySceneAtTheSwitch) {
    RefPtr<Scene> a = make("A");
    RefPtr<Scene> b = make("B");
    stack({a, b});
    // An interval of 0 makes the timer due in the next step, so the end is requested in the middle
    // of a frame.
    b->scheduleOnce([&](float) { director.end(); }, 0, "end");
    director.step(kFrame);
    EXPECT_TRUE(director.isEnded());
    EXPECT_EQ(log, (Lines{"B.exit", "B.cleanup", "A.cleanup"}));
    EXPECT_EQ(director.getSceneStackSize(), 0u);
}

TEST_F(SceneStackTest, SceneCanBeAPlainChildOfAnotherScene) {
    RefPtr<Scene> a = make("A");
    RefPtr<Scene> inner = make("inner");
    a->addChild(inner);
    director.runWithScene(a);
    director.step(kFrame);
    EXPECT_TRUE(inner->isRunning());
    // The parent passes its lifecycle calls on to the child. Both have entered before either is
    // told that the transition finished.
    EXPECT_EQ(log, (Lines{"A.enter", "inner.enter", "A.didFinish", "inner.didFinish"}));
}

TEST_F(SceneStackTest, NotificationNodeIsNeverEnteredByTheDirectorAndSurvivesSceneChanges) {
    RefPtr<Node> overlay = Node::create();
    director.setNotificationNode(overlay);
    stack({make("A")});
    EXPECT_FALSE(overlay->isRunning());
    // The test enters the overlay itself, since the director did not; the timer below needs a
    // running node.
    overlay->onEnter();
    int ticks = 0;
    overlay->schedule([&](float) { ++ticks; }, 0, "tick");
    director.replaceScene(make("B"));
    steps(3);
    EXPECT_EQ(director.getNotificationNode(), overlay.get());
    EXPECT_TRUE(overlay->isRunning());
    // One tick for each step, including the one that switched scenes.
    EXPECT_EQ(ticks, 3);
    // Balances the onEnter made by hand above.
    overlay->onExit();
}

TEST_F(SceneStackTest, FrameRunsQueueThenActionsThenTimersThenSwitch) {
    RefPtr<Scene> a = make("A");
    stack({a});
    Lines order;
    // The action lasts ten seconds but writes to a local list. The switch at the end of the step
    // cleans up its scene, so it stops in time.
    a->runAction(Recorder::create(&order));
    a->scheduleOnce([&](float) {
        order.push_back("timer");
        director.replaceScene(make("B"));
    }, 0, "t");
    MainThreadQueue::instance().post([&] { order.push_back("queue"); });
    director.step(kFrame);
    EXPECT_EQ(order, (Lines{"queue", "action", "timer"}));
    // The replacement was requested by the timer of this same step and is already complete when
    // the step returns.
    EXPECT_EQ(log, (Lines{"A.exit", "A.cleanup", "B.enter", "B.didFinish"}));
}

TEST_F(SceneStackTest, ResetCleansUpAndRestoresDefaults) {
    RefPtr<Scene> a = make("A");
    stack({a, make("B")});
    director.setTargetPlatform(TargetPlatform::iPad);
    director.setCurrentLanguage("zh");
    director.stopAnimation();
    director.reset();
    // The reset cleans up directly, without a step, and covers scenes below the top too.
    EXPECT_EQ(log, (Lines{"B.exit", "B.cleanup", "A.cleanup"}));
    EXPECT_EQ(director.getRunningScene(), nullptr);
    EXPECT_EQ(director.getTargetPlatform(), TargetPlatform::Android);
    // Pins the number behind the name, so that reordering the enumeration is noticed.
    EXPECT_EQ(static_cast<int>(director.getTargetPlatform()), 3);
    EXPECT_EQ(director.getCurrentLanguage(), "en");
    EXPECT_TRUE(director.isAnimating());
}

// Many requests from one callback outgrow any list the director keeps of scenes in flight.
constexpr int kChainLength = 40;

TEST_F(SceneStackTest, SwitchesRequestedWhileDroppedScenesAreCleanedUpWaitForTheNextStep) {
    RefPtr<Scene> a = make("A");
    stack({a});
    RefPtr<HookedScene> b = HookedScene::create("B", &log);
    std::vector<RefPtr<Scene>> chain;
    // Called while the director is working through its dropped scenes. Each of the 40 requests
    // drops the scene of the one before.
    b->onCleanup = [&] {
        for (int i = 0; i < kChainLength; ++i) {
            // The references keep all the scenes alive for the pointer comparison at the end.
            chain.emplace_back(make("N" + std::to_string(i)));
            director.replaceScene(chain.back());
        }
    };
    RefPtr<Scene> x = make("X");
    RefPtr<Scene> c = make("C");
    // B and X are dropped before they are ever shown.
    director.replaceScene(b);
    director.replaceScene(x);
    director.replaceScene(c);
    director.step(kFrame);
    // The hook of B ran in this step, yet X is still cleaned up and C still enters. None of the
    // new scenes appears.
    EXPECT_EQ(log, (Lines{"A.exit", "A.cleanup", "B.cleanup", "X.cleanup", "C.enter", "C.didFinish"}));
    EXPECT_EQ(director.getRunningScene(), c.get());

    log.clear();
    director.step(kFrame);
    Lines expected{"C.exit", "C.cleanup"};
    // N0 to N38 were each replaced before being shown, so they have a cleanup line only. N39 is
    // the one that enters.
    for (int i = 0; i + 1 < kChainLength; ++i) expected.push_back("N" + std::to_string(i) + ".cleanup");
    const std::string last = "N" + std::to_string(kChainLength - 1);
    expected.push_back(last + ".enter");
    expected.push_back(last + ".didFinish");
    EXPECT_EQ(log, expected) << "every scene dropped by the callback is cleaned up at the next switch";
    EXPECT_EQ(director.getRunningScene(), chain.back().get());
    EXPECT_EQ(director.getSceneStackSize(), 1u);
}

TEST_F(SceneStackTest, EndSurvivesScenesThatEditTheStackWhileTheyAreCleanedUp) {
    RefPtr<HookedScene> a = HookedScene::create("A", &log);
    RefPtr<Scene> b = make("B");
    stack({a, b});
    // A is the last to be cleaned up, so these pushes reach a stack that is being emptied.
    a->onCleanup = [&] {
        for (int i = 0; i < kChainLength; ++i) director.pushScene(make("P" + std::to_string(i)));
    };
    director.end();
    // The pushed scenes leave no line: none was entered or cleaned up.
    EXPECT_EQ(log, (Lines{"B.exit", "B.cleanup", "A.cleanup"}));
    EXPECT_TRUE(director.isEnded());
    EXPECT_EQ(director.getRunningScene(), nullptr);
    EXPECT_EQ(director.getSceneStackSize(), 0u) << "the run is over: nothing pushed meanwhile stays";
    log.clear();
    // A later step must not bring a pushed scene back.
    director.step(kFrame);
    EXPECT_EQ(log, Lines{});
    EXPECT_EQ(director.getRunningScene(), nullptr);
}

TEST_F(SceneStackTest, ALeftSceneNothingHoldsIsDestroyedBeforeTheNewSceneEnters) {
    {
        // A raw pointer on purpose, and no call to stack(), which would keep a reference and so
        // prevent the destruction this test waits for.
        MortalScene* a = MortalScene::create("A", &log);
        a->diary = &log;
        director.runWithScene(a);
        director.step(kFrame);
    }
    RefPtr<HookedScene> b = HookedScene::create("B", &log);
    director.replaceScene(b);
    director.replaceScene(make("C"));  // drops B unseen, so the switch has scenes to clean up
    log.clear();
    director.step(kFrame);
    // The destruction falls between the last cleanup and the first enter, so the old scene and the
    // new one do not take up memory together.
    EXPECT_EQ(log, (Lines{"A.exit", "A.cleanup", "B.cleanup", "destroyed", "C.enter", "C.didFinish"}));
}

}  // namespace

// Textures only the left scene used are released once it has gone; those the incoming scene
// shows, and those held elsewhere, stay.
TEST_F(SceneStackTest, SceneChangeReleasesTexturesNoSceneUses) {
    TextureCache& cache = TextureCache::instance();
    // The cache is shared by the whole process, and the counts below assume that it starts empty.
    cache.removeAllTextures();
    Texture2D* oldOnly = cache.addImage(Image(2, 2, packRgba(1, 1, 1, 255)), "old-only");
    Texture2D* shared = cache.addImage(Image(2, 2, packRgba(2, 2, 2, 255)), "shared");
    RefPtr<Texture2D> heldElsewhere = cache.addImage(Image(2, 2, packRgba(3, 3, 3, 255)), "held");
    // No RefPtr here: the scene has to go away with its sprites, or they would keep the first
    // texture in use.
    Scene* first = make("first");
    first->addChild(Sprite::createWithTexture(oldOnly));
    first->addChild(Sprite::createWithTexture(shared));
    director.runWithScene(first);
    steps(2);
    EXPECT_EQ(cache.getTextureCount(), 3u) << "nothing changes while the scene stays";

    Scene* second = make("second");
    second->addChild(Sprite::createWithTexture(shared));
    director.replaceScene(second);
    // A single step is enough, so the release belongs to the same step as the switch.
    steps(1);
    EXPECT_EQ(cache.getTextureForKey("old-only"), nullptr);
    EXPECT_NE(cache.getTextureForKey("shared"), nullptr);
    EXPECT_NE(cache.getTextureForKey("held"), nullptr);
    // Leaves nothing behind for tests that count textures later.
    cache.removeAllTextures();
}
