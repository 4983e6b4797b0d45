// What each action kind does to its node: blink, jumps, beziers, scale, tint, instants,
// call-backs (functions and member selectors) and the follow camera.
#include <gtest/gtest.h>

#include <algorithm>

#include "ActionTestSupport.h"

using namespace engine;
using actiontest::ActionFixture;

namespace {

using ActionKinds = ActionFixture;

TEST_F(ActionKinds, BlinkTogglesAndRestoresTheVisibilityItStartedWith) {
    // Runs from both states, because a blink that simply ended visible would pass with the first
    // one alone.
    for (bool startVisible : {true, false}) {
        SCOPED_TRACE(startVisible);
        Node* n = node();
        n->setVisible(startVisible);
        n->runAction(Blink::create(0.5f, 3));
        int shown = 0, hidden = 0;
        // Half a second is 30 frames. The first 29 are sampled while it blinks; the 30th, run
        // after the loop, ends the action and must bring back the starting state.
        for (int i = 0; i < 29; ++i) {
            frames(1);
            (n->isVisible() ? shown : hidden) += 1;
        }
        // The bounds are loose: both states must show up repeatedly, without fixing the exact
        // frame of each toggle.
        EXPECT_GT(shown, 5);
        EXPECT_GT(hidden, 5);
        frames(1);
        EXPECT_EQ(n->isVisible(), startVisible);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionKinds, JumpsFollowParabolasAndNegativeHeightsDip) {
    Node* n = node();
    n->setPosition(10, 100);
    // The offset has no y part, so the height alone moves y: from 100 down to 50 and back.
    n->runAction(JumpBy::create(1.0f, {100, 0}, -50, 1));
    float lowest = 1e9f;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        lowest = std::min(lowest, n->getPositionY());
        // Index 29 is the 30th of 60 frames, the middle of the single hop.
        if (i == 29) {
            EXPECT_NEAR(n->getPositionY(), 50, 1e-3);  // halfway: the full dip
        }
    }
    EXPECT_NEAR(lowest, 50, 1e-3);
    // The end point is compared exactly, unlike the values on the way.
    EXPECT_EQ(n->getPosition(), Vec2(110, 100));

    // Two hops up: back at the base line halfway, lifted at the quarter.
    Node* m = node();
    const Vec2 target(33.3f, -7.7f);
    m->runAction(JumpTo::create(1.0f, target, 20, 2));
    frames(15);
    // The base line runs straight from 0 to -7.7, so a quarter of it is covered here. Each of the
    // two hops lasts half a second, which puts frame 15 at the top of the first, the full 20 above
    // that line.
    EXPECT_NEAR(m->getPositionY(), -7.7f * 0.25f + 20, 1e-3);
    frames(15);
    EXPECT_NEAR(m->getPositionY(), -7.7f * 0.5f, 1e-3);
    frames(30);
    EXPECT_EQ(m->getPosition(), target);
}

TEST_F(ActionKinds, BeziersPassTheirControlPointsAndEndOnTheEndPoint) {
    Node* n = node();
    n->setPosition(100, 100);
    // The end point comes first in the braces, followed by the two control points. In the formula
    // below it is p3, and the start position (100, 100) is p0.
    BezierConfig c{{200.5f, 100.25f}, {100, 300}, {200.5f, 300}};
    n->runAction(BezierTo::create(1.0f, c));
    frames(30);
    // The midpoint of a cubic: (p0 + 3 p1 + 3 p2 + p3) / 8.
    EXPECT_NEAR(n->getPositionX(), (100 + 300 + 601.5f + 200.5f) / 8, 1e-3);
    EXPECT_NEAR(n->getPositionY(), (100 + 900 + 900 + 100.25f) / 8, 1e-3);
    frames(30);
    EXPECT_EQ(n->getPosition(), Vec2(200.5f, 100.25f));

    Node* m = node();
    m->setPosition(1, 2);
    m->runAction(BezierBy::create(0.5f, {{10, 0}, {0, 10}, {10, 10}}));
    frames(30);
    // The points of BezierBy are relative to the start: (1, 2) plus the end offset (10, 0).
    EXPECT_EQ(m->getPosition(), Vec2(11, 2));
}

TEST_F(ActionKinds, ScaleRotateMoveByAndReverses) {
    Node* n = node();
    n->setScale(2);
    // ScaleTo sets absolute values, and ScaleBy multiplies what it finds when its turn comes: 0.5
    // and 3 become 1 and 6. The initial scale of 2 plays no part in the result.
    n->runAction(Sequence::create(ScaleTo::create(0.1f, 0.5f, 3), ScaleBy::create(0.1f, 2)));
    frames(6);
    EXPECT_EQ(n->getScaleX(), 0.5f);
    EXPECT_EQ(n->getScaleY(), 3.0f);
    frames(6);
    EXPECT_EQ(n->getScaleX(), 1.0f);
    EXPECT_EQ(n->getScaleY(), 6.0f);

    Node* m = node();
    m->setPosition(5, 5);
    m->setRotation(10);
    auto* move = MoveBy::create(0.1f, {10, -20});
    auto* turn = RotateBy::create(0.1f, 30);
    // The reversed pair is made before anything has run, so it depends only on the given offsets.
    // The first half leads to (15, -15) and 40 degrees, the second undoes both.
    m->runAction(Sequence::create(Spawn::create(move, turn),
                                  Spawn::create(move->reverse(), turn->reverse())));
    frames(6);
    EXPECT_EQ(m->getPosition(), Vec2(15, -15));
    EXPECT_EQ(m->getRotation(), 40);
    frames(6);
    EXPECT_EQ(m->getPosition(), Vec2(5, 5));
    EXPECT_EQ(m->getRotation(), 10);
}

TEST_F(ActionKinds, FadesAndTintStartFromTheCurrentValues) {
    Node* n = node();
    n->setOpacity(100);
    n->setColor(Color3B(0, 100, 200));
    n->runAction(FadeIn::create(0.1f));
    n->runAction(TintTo::create(0.1f, 200, 100, 0));
    frames(3);
    // Halfway from 100 to 255 is 177.5; the tolerance of 1 allows for rounding to a whole opacity.
    EXPECT_NEAR(n->getOpacity(), 178, 1);
    EXPECT_NEAR(n->getColor().r, 100, 1);
    EXPECT_NEAR(n->getColor().b, 100, 1);
    frames(3);
    EXPECT_EQ(n->getOpacity(), 255);
    EXPECT_EQ(n->getColor(), Color3B(200, 100, 0));
    // A duration of zero must still apply its end value, within a single update.
    n->runAction(FadeOut::create(0));
    frames(1);
    EXPECT_EQ(n->getOpacity(), 0);
}

TEST_F(ActionKinds, InstantActions) {
    Node* n = node();
    // Instant actions take no time, so the whole sequence finishes in one frame.
    n->runAction(Sequence::create(Hide::create(), Place::create({7, 8})));
    frames(1);
    EXPECT_FALSE(n->isVisible());
    EXPECT_EQ(n->getPosition(), Vec2(7, 8));
    // Show makes the hidden node visible and the two toggles cancel out, so the node ends visible
    // only if all three take effect.
    n->runAction(Sequence::create(Show::create(), ToggleVisibility::create(),
                                  ToggleVisibility::create()));
    frames(1);
    EXPECT_TRUE(n->isVisible());
    n->runAction(RemoveSelf::create(false));
    frames(1);
    EXPECT_EQ(root->getChildrenCount(), 0u);
}

// Member-function call-backs, as game classes write them.
class Listener : public Node {
public:
    ENGINE_CREATE_FUNC(Listener)
    bool init() override { return Node::init(); }
    void plain() { calls.push_back("plain"); }
    void withNode(Node* n) { calls.push_back("node:" + n->getName()); }
    // The pointer is cast without a check, so whoever builds the action must pass the address of
    // an int.
    void withData(Node* n, void* data) {
        calls.push_back("data:" + n->getName() + ":" + std::to_string(*static_cast<int*>(data)));
    }
    // Collects the calls in order, so a test can check their sequence as well as their arguments.
    std::vector<std::string> calls;
};

// Reports its own lifetime through a flag owned by the test. The flag must outlive the object,
// since the destructor writes to it.
class Tracked : public Ref {
public:
    explicit Tracked(bool* alive) : alive_(alive) { *alive_ = true; }
    ~Tracked() override { *alive_ = false; }

private:
    bool* alive_;
};

TEST_F(ActionKinds, CallBacksWithSelectorsFunctionsNodeAndData) {
    Node* n = node();
    n->setName("hero");
    RefPtr<Listener> listener = Listener::create();
    int data = 42;
    Node* seenN = nullptr;
    void* seenData = nullptr;
    // The data pointer and the captured references point to locals of this test, so the actions
    // must run before it returns, which the single frame below ensures.
    n->runAction(Sequence::create(
        CallFunc::create(listener.get(), callfunc_selector(Listener::plain)),
        CallFuncN::create(listener.get(), callfuncN_selector(Listener::withNode)),
        CallFuncND::create(listener.get(), callfuncND_selector(Listener::withData), &data),
        CallFuncN::create([&](Node* m) { seenN = m; }),
        CallFuncND::create([&](Node*, void* d) { seenData = d; }, &data)));
    frames(1);
    EXPECT_EQ(listener->calls,
              (std::vector<std::string>{"plain", "node:hero", "data:hero:42"}));
    EXPECT_EQ(seenN, n);
    EXPECT_EQ(seenData, &data);
}

TEST_F(ActionKinds, CallBacksKeepTheirTargetsAndCapturesAliveForTheActionsLife) {
    bool capturedAlive = false;
    size_t callsSeen = 0;
    Node* n = node();
    Listener* listener = Listener::create();  // autoreleased: only the action keeps it
    {
        auto* tracked = new Tracked(&capturedAlive);
        RefPtr<Ref> hold(tracked);
        // Gives up the reference that came with new, leaving hold as the only owner. The lambda
        // copies hold, so once this block ends only the action keeps the object alive.
        tracked->release();
        n->runAction(Sequence::create(
            DelayTime::create(0.1f),
            CallFunc::create(listener, callfunc_selector(Listener::plain)),
            CallFunc::create([hold, listener, &callsSeen] { callsSeen = listener->calls.size(); })));
    }
    // Drops the pool's references, so that anything still alive afterwards is held by the running
    // action.
    AutoreleasePool::instance().drain();
    EXPECT_TRUE(capturedAlive);  // held by the pending call-back
    // Six frames make up the 0.1 s delay, and both call-backs follow in the same update that ends
    // the sequence.
    frames(6);
    EXPECT_EQ(callsSeen, 1u);
    EXPECT_FALSE(capturedAlive);  // the finished action let go of it (and of the listener)
}

TEST_F(ActionKinds, FollowKeepsTheFollowedNodeAtTheFixedPointInsideTheWorld) {
    Node* world = node();
    Node* hero = Node::create();
    world->addChild(hero);
    auto* follow = Follow::create(hero, Rect(0, 0, 100, 1000));
    ASSERT_TRUE(follow);
    // An explicit window of 100 x 200 with the point at 40 % of its height.
    follow->initWithTarget(hero, Rect(0, 0, 100, 1000), Size(100, 200));
    follow->setFixedPoint({50, 80});
    // The lowest world position is window height minus world height, 200 - 1000. At that value the
    // top edge of the world meets the top of the window.
    EXPECT_EQ(follow->bottomBoundary, -800);
    EXPECT_EQ(follow->topBoundary, 0);
    world->runAction(follow);

    struct Case { float heroY, worldY; };
    // The world moves to 80 minus the hero's y, limited to -800..0: 20 would give 60 and becomes
    // 0, 500 gives -420, and 5000 would give -4920 and becomes -800. The x stays 0 because world
    // and window are equally wide.
    for (Case c : {Case{20, 0}, Case{500, -420}, Case{5000, -800}}) {
        hero->setPosition(30, c.heroY);
        frames(1);
        EXPECT_EQ(world->getPosition(), Vec2(0, c.worldY)) << c.heroY;
    }
    // The plain step may also be called by hand.
    hero->setPosition(30, 100);
    follow->step(0);
    EXPECT_EQ(world->getPositionY(), -20);
    // A follow does not finish by itself, so it still counts as running.
    EXPECT_EQ(world->getNumberOfRunningActions(), 1u);
}

// A follow subclass as a game writes one: its own fixed point and an extended step.
class ScrollingFollow : public Follow {
public:
    static ScrollingFollow* create(Node* followed, const Rect& world) {
        return createAutoreleased<ScrollingFollow>(followed, world);
    }
    // Replaces the two-argument init that create() goes through, and hands the base an explicit
    // window of 100 x 100. The fixed point is set only after the base init has succeeded.
    bool initWithTarget(Node* followed, const Rect& world) override {
        if (!Follow::initWithTarget(followed, world, Size(100, 100))) return false;
        setFixedPoint({25, 50});
        return true;
    }
    void step(float dt) override {
        // The base step moves the world first, so the background is placed from this frame's
        // position and does not lag one frame behind.
        Follow::step(dt);
        // target_ is the node running the action, here the world, not the followed bird. The
        // background may still be null, since it is assigned after create().
        if (target_ && background) background->setPosition(target_->getPositionX() / 4, 0);
    }
    // A plain pointer that keeps nothing alive; the node must exist for as long as the follow
    // runs.
    Node* background = nullptr;
};

TEST_F(ActionKinds, FollowCanBeSubclassed) {
    Node* world = node();
    Node* bird = Node::create();
    world->addChild(bird);
    Node* background = node();
    auto* follow = ScrollingFollow::create(bird, Rect(0, 0, 1000, 100));
    follow->background = background;
    world->runAction(follow);
    bird->setPosition(425, 50);
    frames(1);
    // The bird at 425 belongs at 25 in the window, so the world moves by -400, within its limits
    // of -900..0. The background gets a quarter of that.
    EXPECT_EQ(world->getPosition(), Vec2(-400, 0));
    EXPECT_EQ(background->getPosition(), Vec2(-100, 0));
}

// A member that never ends is a programmer error: loud in debug builds, left out (Sequence,
// Spawn) or refused (Repeat) with a log line in release builds.
TEST(ActionCompositeDeathTest, RepeatForeverInsideAFiniteCompositeIsRefused) {
    // Each death test then runs the test program anew in a child process instead of carrying on
    // from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Builds a new action on each call, so no two composites share one.
    auto endless = [] { return RepeatForever::create(RotateBy::create(1.0f, 90)); };
    // In debug builds this expects the statement to die with a message containing "RepeatForever".
    // With NDEBUG it simply runs the statement, and only then do the inner checks count: one
    // member left, lasting 0.5 s.
    EXPECT_DEBUG_DEATH(
        {
            Sequence* s = Sequence::create(DelayTime::create(0.5f), endless());
            EXPECT_EQ(s->getActionCount(), 1u);
            EXPECT_FLOAT_EQ(s->getDuration(), 0.5f);
        },
        "RepeatForever");
    EXPECT_DEBUG_DEATH(EXPECT_FLOAT_EQ(Spawn::create(endless(), DelayTime::create(2.0f))->getDuration(), 2.0f),
                       "RepeatForever");
    EXPECT_DEBUG_DEATH(EXPECT_EQ(Repeat::create(endless(), 3), nullptr), "RepeatForever");
    // In release builds the statements above run in this process and leave autoreleased actions
    // behind. This test has no fixture, so it empties the pool itself.
    AutoreleasePool::instance().drain();
}

}  // namespace
