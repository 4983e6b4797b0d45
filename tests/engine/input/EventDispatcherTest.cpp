// Touch, key and reading dispatch: priority order, claims, swallowing, lifecycle of
// node-bound listeners and edits during dispatch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Accelerometer.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerAcceleration.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchAllAtOnce.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/input/detail/Event.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Feeds touches, keys and accelerometer readings to the shared dispatcher and checks who is
// called, in what order and with which values. The fixture starts each test with a running scene,
// because a node-bound listener hears nothing until its node runs. Callbacks mostly append short
// lines to one log, so a whole exchange is compared as a single list, and an empty list proves
// silence. New nodes are held by the autorelease pool as well as by their parent, so tests about
// destruction drain the pool first.
constexpr float kFrame = 1.0f / 60;

class EventDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::instance().reset();
        scene = Scene::create();
        Director::instance().runWithScene(scene);
        // Runs one frame so the scene is in place before the test body starts; tests that push or
        // pop a scene step in the same way.
        Director::instance().step(kFrame);
    }
    void TearDown() override { Director::instance().reset(); }

    EventDispatcher& dispatcher() { return EventDispatcher::instance(); }

    // The returned pointer is borrowed: the parent keeps the node alive, so it must not be used
    // after the node is removed and the pool drained.
    Node* child(Node* parent, int z = 0) {
        Node* node = Node::create();
        parent->addChild(node, z);
        return node;
    }

    // Records "name:phase:id" for every call; began answers `claim`.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claim,
                                       bool swallow = false) {
        // With a null node the listener is returned unregistered, so the caller can replace
        // callbacks or pick a fixed priority before adding it.
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // Captures name by value and is itself copied into each callback, since the callbacks run
        // long after listen() has returned.
        auto note = [this, name](const char* phase, Touch* t) {
            log.push_back(name + ":" + phase + ":" + std::to_string(t->getId()));
        };
        l->onTouchBegan = [note, claim](Touch* t, Event*) { note("began", t); return claim; };
        l->onTouchMoved = [note](Touch* t, Event*) { note("moved", t); };
        l->onTouchEnded = [note](Touch* t, Event*) { note("ended", t); };
        l->onTouchCancelled = [note](Touch* t, Event*) { note("cancelled", t); };
        if (node)
            dispatcher().addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }

    // Tests think in design coordinates while the dispatcher takes view coordinates. Converting
    // here means getLocation() in a callback gives the design point the test wrote.
    static TouchInput at(int id, Vec2 design) { return {id, Director::instance().convertToUI(design)}; }
    // These helpers send one touch per call; tests that need several touches in one report call
    // the dispatcher directly.
    void down(int id, Vec2 p = {10, 10}) { dispatcher().dispatchTouchesBegan({at(id, p)}); }
    void move(int id, Vec2 p = {20, 20}) { dispatcher().dispatchTouchesMoved({at(id, p)}); }
    void up(int id, Vec2 p = {20, 20}) { dispatcher().dispatchTouchesEnded({at(id, p)}); }
    void cancel(int id, Vec2 p = {20, 20}) { dispatcher().dispatchTouchesCancelled({at(id, p)}); }

    Scene* scene = nullptr;
    std::vector<std::string> log;
};

using Lines = std::vector<std::string>;

// --- order -----------------------------------------------------------------------------------

TEST_F(EventDispatcherTest, OffersTopmostFirstWithNegativeZChildrenAfterTheirParent) {
    // The drawing order here is behind, parent, a, aInner, b, front: a negative z puts a child
    // before its parent, other children come after it, each with its subtree. Touches are offered
    // in exactly the reverse order.
    Node* parent = child(scene);
    Node* behind = child(parent, -1);
    Node* a = child(parent, 0);
    Node* aInner = child(a, 0);
    Node* b = child(parent, 0);  // same z as a, added later: on top of it
    Node* front = child(parent, 2);
    // Registered in an order unrelated to the drawing order.
    listen(a, "a", false);
    listen(front, "front", false);
    listen(behind, "behind", false);
    listen(parent, "parent", false);
    listen(b, "b", false);
    listen(aInner, "aInner", false);

    down(1);
    EXPECT_EQ(log, (Lines{"front:began:1", "b:began:1", "aInner:began:1", "a:began:1",
                          "parent:began:1", "behind:began:1"}));
}

TEST_F(EventDispatcherTest, GlobalZOutranksTreeOrder) {
    // Local z would give sunk (9), top (5), deep (under -3). The global values 1 and -1 turn this
    // round, and top, left at its default, falls between them.
    Node* top = child(scene, 5);
    Node* deep = child(child(scene, -3), 0);
    deep->setGlobalZOrder(1);
    Node* sunk = child(scene, 9);
    sunk->setGlobalZOrder(-1);
    listen(top, "top", false);
    listen(deep, "deep", false);
    listen(sunk, "sunk", false);

    down(1);
    EXPECT_EQ(log, (Lines{"deep:began:1", "top:began:1", "sunk:began:1"}));
}

TEST_F(EventDispatcherTest, ListenersOfOneNodeFollowRegistrationOrder) {
    // Unlike siblings with equal z, where the later one comes first, listeners on the same node
    // are called in the order they were added.
    Node* node = child(scene);
    listen(node, "first", false);
    listen(node, "second", false);
    down(1);
    EXPECT_EQ(log, (Lines{"first:began:1", "second:began:1"}));
}

TEST_F(EventDispatcherTest, FixedPrioritiesSurroundSceneGraphListeners) {
    Node* node = child(scene);
    // Lower numbers are called first, and scene graph listeners sit where 0 would be: -5, -1,
    // graph, 1, 2.
    auto fixed = [this](const std::string& name, int priority) {
        auto* l = listen(nullptr, name, false);
        dispatcher().addEventListenerWithFixedPriority(l, priority);
    };
    fixed("plus2", 2);
    fixed("minus1", -1);
    listen(node, "graph", false);
    fixed("plus1", 1);
    fixed("minus5", -5);

    down(1);
    EXPECT_EQ(log, (Lines{"minus5:began:1", "minus1:began:1", "graph:began:1", "plus1:began:1",
                          "plus2:began:1"}));
}

TEST_F(EventDispatcherTest, InvisibleNodesAreStillOffered) {
    // Visibility does not filter dispatch, not even through a hidden parent, so a handler that
    // should ignore hidden nodes has to check for itself.
    Node* hidden = child(scene);
    hidden->setVisible(false);
    listen(child(hidden), "inside", false);
    down(1);
    EXPECT_EQ(log, (Lines{"inside:began:1"}));
}

// --- claims and swallowing -------------------------------------------------------------------

TEST_F(EventDispatcherTest, SwallowingClaimStopsLaterListenersButDecliningDoesNot) {
    Node* below = child(scene, 0);
    Node* middle = child(scene, 1);
    Node* top = child(scene, 2);
    // top declines, so its swallow flag has no effect and middle is asked next. middle claims and
    // swallows, so below is not offered the touch, though it would have claimed it.
    listen(below, "below", true);
    listen(middle, "middle", true, /*swallow*/ true);
    listen(top, "top", false, /*swallow*/ true);  // swallows only what it claims

    down(1);
    move(1);
    up(1);
    EXPECT_EQ(log, (Lines{"top:began:1", "middle:began:1", "middle:moved:1", "middle:ended:1"}));
}

TEST_F(EventDispatcherTest, NonSwallowingClaimLetsLaterListenersClaimToo) {
    // Both listeners hold a claim on touch 1, so each later phase goes to both, topmost first,
    // before the next phase begins.
    listen(child(scene, 0), "below", true);
    listen(child(scene, 1), "top", true, /*swallow*/ false);
    down(1);
    move(1);
    up(1);
    EXPECT_EQ(log, (Lines{"top:began:1", "below:began:1", "top:moved:1", "below:moved:1",
                          "top:ended:1", "below:ended:1"}));
}

TEST_F(EventDispatcherTest, ClaimedTouchKeepsGoingToTheClaimerOnly) {
    // The claimer stops caring after the first move (as a tool switched off mid-drag does),
    // but its touch must neither leak to the listener below nor stop reaching it.
    Node* below = child(scene, 0);
    Node* top = child(scene, 1);
    listen(below, "below", true);
    bool handling = true;
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [&](Touch*, Event*) { log.push_back("top:began"); return true; };
    // A move callback returns nothing, so it cannot give the claim back; the answer from began
    // holds until the touch ends.
    l->onTouchMoved = [&](Touch*, Event*) {
        log.push_back(handling ? "top:moved" : "top:moved-ignored");
        handling = false;
    };
    l->onTouchEnded = [&](Touch*, Event*) { log.push_back("top:ended"); };
    dispatcher().addEventListenerWithSceneGraphPriority(l, top);

    down(1);
    move(1);
    move(1);
    up(1);
    EXPECT_EQ(log, (Lines{"top:began", "top:moved", "top:moved-ignored", "top:ended"}));
}

TEST_F(EventDispatcherTest, DecliningListenerGetsNoMovesOrEnd) {
    // The listener has move and end callbacks that would log, so the single line shows they were
    // not called.
    listen(child(scene), "decliner", false);
    down(1);
    move(1);
    up(1);
    EXPECT_EQ(log, (Lines{"decliner:began:1"}));
}

TEST_F(EventDispatcherTest, MultiTouchIdsAreOfferedSeparatelyAndClaimedSeparately) {
    // The left node claims touches on the left half, the right node those on the right.
    auto sideListener = [this](Node* node, const std::string& name, bool left) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        l->onTouchBegan = [this, name, left](Touch* t, Event*) {
            log.push_back(name + ":began:" + std::to_string(t->getId()));
            // For x = 100 the comparison is true, so left claims and right would decline. For x =
            // 600 it is false, which equals right's flag, so right claims.
            return (t->getLocation().x < 360) == left;
        };
        l->onTouchMoved = [this, name](Touch* t, Event*) {
            log.push_back(name + ":moved:" + std::to_string(t->getId()));
        };
        l->onTouchEnded = [this, name](Touch* t, Event*) {
            log.push_back(name + ":ended:" + std::to_string(t->getId()));
        };
        dispatcher().addEventListenerWithSceneGraphPriority(l, node);
    };
    // left lies on top and is therefore asked about both touches; right is asked only about touch
    // 2, because left has swallowed touch 1.
    sideListener(child(scene, 1), "left", true);
    sideListener(child(scene, 0), "right", false);

    dispatcher().dispatchTouchesBegan({at(1, {100, 100}), at(2, {600, 100})});
    EXPECT_EQ(dispatcher().getActiveTouchCount(), 2u);
    // Touch 2 comes first in this report on purpose: moves are delivered in the order of the
    // report, not by id or by the listeners' depth.
    dispatcher().dispatchTouchesMoved({at(2, {610, 100}), at(1, {110, 100})});
    dispatcher().dispatchTouchesEnded({at(1, {110, 100})});
    dispatcher().dispatchTouchesEnded({at(2, {610, 100})});
    EXPECT_EQ(log, (Lines{"left:began:1", "left:began:2", "right:began:2", "right:moved:2",
                          "left:moved:1", "left:ended:1", "right:ended:2"}));
    EXPECT_EQ(dispatcher().getActiveTouchCount(), 0u);
}

TEST_F(EventDispatcherTest, ReusedTouchIdStartsUnclaimed) {
    Node* node = child(scene);
    bool claim = true;
    // listen() supplies logging move and end callbacks; only began is replaced, so a move
    // delivered by mistake would show up in the log.
    auto* l = listen(nullptr, "x", false);
    l->onTouchBegan = [&](Touch*, Event*) { return claim; };
    dispatcher().addEventListenerWithSceneGraphPriority(l, node);
    down(1);
    EXPECT_TRUE(l->hasClaimed(1));
    // The end of that touch never arrives; the next touch with id 1 is declined.
    claim = false;
    // A new began with a known id has to discard the old claim before asking again. If it
    // survived, the move below would reach a listener that had declined.
    down(1);
    EXPECT_FALSE(l->hasClaimed(1));
    move(1);
    EXPECT_EQ(log, Lines{});
}

TEST_F(EventDispatcherTest, StopPropagationEndsTheOfferOfThatTouch) {
    listen(child(scene, 0), "below", false);
    auto* l = EventListenerTouchOneByOne::create();
    // The event is stopped although the listener declines and does not swallow, so stopping works
    // independently of claims.
    l->onTouchBegan = [](Touch*, Event* e) { e->stopPropagation(); return false; };
    dispatcher().addEventListenerWithSceneGraphPriority(l, child(scene, 1));
    down(1);
    EXPECT_EQ(log, Lines{});
}

TEST_F(EventDispatcherTest, AllAtOnceListenersGetOnlyUnswallowedTouches) {
    // There is one inner list per callback call, so {{2, 3}} shows that both touches arrived
    // together and not in two calls.
    std::vector<std::vector<int>> began, moved;
    auto ids = [](const std::vector<Touch*>& touches) {
        std::vector<int> out;
        for (Touch* t : touches) out.push_back(t->getId());
        return out;
    };
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [&](const std::vector<Touch*>& t, Event*) { began.push_back(ids(t)); };
    all->onTouchesMoved = [&](const std::vector<Touch*>& t, Event*) { moved.push_back(ids(t)); };
    dispatcher().addEventListenerWithSceneGraphPriority(all, child(scene, 0));
    // Above it, a swallowing listener that claims touches on the left half only.
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [](Touch* t, Event*) { return t->getLocation().x < 360; };
    dispatcher().addEventListenerWithSceneGraphPriority(l, child(scene, 1));

    // Touch 1 at x = 100 is claimed and swallowed above; 2 and 3, at 600 and 700, pass through.
    // The claim also withholds touch 1 from the move report, leaving only 2.
    dispatcher().dispatchTouchesBegan({at(1, {100, 100}), at(2, {600, 100}), at(3, {700, 5})});
    dispatcher().dispatchTouchesMoved({at(1, {120, 100}), at(2, {620, 100})});
    EXPECT_EQ(began, (std::vector<std::vector<int>>{{2, 3}}));
    EXPECT_EQ(moved, (std::vector<std::vector<int>>{{2}}));
}

// --- lifecycle of node-bound listeners -------------------------------------------------------

TEST_F(EventDispatcherTest, ListenerOfANodeThatIsNotRunningIsIgnoredUntilItEnters) {
    // The RefPtr keeps the node alive while it has no parent, both before it is added and after it
    // is removed.
    RefPtr<Node> loose = Node::create();
    listen(loose, "loose", false);
    down(1);
    up(1);
    EXPECT_EQ(log, Lines{});
    // Entering the running scene is enough to activate the listener; it was registered earlier and
    // is not added again.
    scene->addChild(loose);
    down(2);
    EXPECT_EQ(log, Lines{"loose:began:2"});
    log.clear();
    loose->removeFromParentAndCleanup(false);
    down(3);
    EXPECT_EQ(log, Lines{});
}

TEST_F(EventDispatcherTest, ExplicitlyPausedNodeHearsNothingUntilResumed) {
    Node* node = child(scene);
    listen(node, "n", false);
    node->pause();
    down(1);
    EXPECT_EQ(log, Lines{});
    node->resume();
    // A fresh id keeps the touch that began during the pause out of this half of the test.
    down(2);
    EXPECT_EQ(log, Lines{"n:began:2"});
}

TEST_F(EventDispatcherTest, DisabledListenerIsSkippedButKeptRegistered) {
    auto* l = listen(child(scene), "n", false);
    // Disabling is separate from registration, so enabling the listener again needs no second add.
    l->setEnabled(false);
    down(1);
    EXPECT_EQ(log, Lines{});
    EXPECT_TRUE(l->isRegistered());
    l->setEnabled(true);
    down(2);
    EXPECT_EQ(log, Lines{"n:began:2"});
}

TEST_F(EventDispatcherTest, DestroyingTheNodeRemovesItsListeners) {
    // Counts are compared with this baseline, so the test does not assume that the dispatcher is
    // empty at the start.
    size_t before = dispatcher().getListenerCount();
    RefPtr<EventListener> kept;
    {
        Node* node = child(scene);
        kept = listen(node, "a", false);
        listen(node, "b", false);
        EXPECT_EQ(dispatcher().getListenerCount(), before + 2);
        // Drops the pool's references so that the tree is the node's last owner. Without this,
        // removeFromParent would leave the node alive and its listeners registered.
        AutoreleasePool::instance().drain();
        node->removeFromParent();
    }
    EXPECT_EQ(dispatcher().getListenerCount(), before);
    EXPECT_FALSE(kept->isRegistered());
    EXPECT_EQ(kept->getAssociatedNode(), nullptr) << "a listener kept elsewhere must not name a freed node";
    down(1);
    EXPECT_EQ(log, Lines{});
}

TEST_F(EventDispatcherTest, ListenerRemovedInItsOwnBeganDoesNotClaimAndOthersStillHear) {
    listen(child(scene, 0), "below", false);
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [this, l](Touch*, Event*) {
        // Removal outweighs the return value: despite returning true with swallowing on, the
        // listener gets no claim. below therefore still hears touch 1, and the move reaches
        // nobody.
        dispatcher().removeEventListener(l);
        log.push_back("self:began");
        return true;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(l, child(scene, 1));
    down(1);
    move(1);
    down(2);
    EXPECT_EQ(log, (Lines{"self:began", "below:began:1", "below:began:2"}));
}

TEST_F(EventDispatcherTest, NodeRemovedWithCleanupInItsOwnCallbackStaysAliveUntilItReturns) {
    // Only the tree holds the node: removing it inside its callback would free it mid-call
    // without the dispatcher's hold (AddressSanitizer reports the use after free).
    Node* node = child(scene, 1);
    // Reading the tag after the removal shows that the node's memory is still valid inside the
    // callback.
    node->setTag(42);
    listen(child(scene, 0), "below", false);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [this, node](Touch*, Event*) {
        node->removeFromParentAndCleanup(true);
        log.push_back("removed:" + std::to_string(node->getTag()));
        return true;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(l, node);
    size_t before = dispatcher().getListenerCount();
    AutoreleasePool::instance().drain();
    // One reference means that only the tree holds the node. With another one left over, the node
    // would survive the removal anyway and the test would prove nothing.
    ASSERT_EQ(node->referenceCount(), 1u);
    down(1);
    EXPECT_EQ(log, (Lines{"removed:42", "below:began:1"}));
    // Only the removed node's listener is gone; below keeps its registration.
    EXPECT_EQ(dispatcher().getListenerCount(), before - 1);
    move(1);
    up(1);
    // Still two lines after the move and the end: the removed listener's true made no claim, and
    // below had declined.
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(EventDispatcherTest, CallbackRemovingALaterNodeSkipsIt) {
    Node* victim = child(scene, 0);
    listen(victim, "victim", false);
    // With the pool emptied, the removal in the callback below really destroys victim while the
    // dispatcher is still working through this touch.
    AutoreleasePool::instance().drain();
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [victim](Touch*, Event*) {
        victim->removeFromParent();
        return false;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(l, child(scene, 1));
    down(1);
    EXPECT_EQ(log, Lines{});
}

TEST_F(EventDispatcherTest, ListenerAddedDuringDispatchHearsFromTheNextTouch) {
    Node* node = child(scene, 1);
    Node* other = child(scene, 0);
    // Makes the callback add the second listener just once, so touch 2 finds a single "late".
    bool added = false;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        if (!added) {
            added = true;
            // other lies below node, so its turn would still come in this pass if additions took
            // effect at once. The empty log after touch 1 shows that they wait.
            listen(other, "late", false);
        }
        return false;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(l, node);
    down(1);
    EXPECT_EQ(log, Lines{});
    down(2);
    EXPECT_EQ(log, Lines{"late:began:2"});
}

TEST_F(EventDispatcherTest, CallbacksThatReplaceThemselvesFinishRunningIntact) {
    // Each first-time handler swaps in its follow-up, then still reads its own captures; run
    // in place, the swap would free them mid-call (AddressSanitizer reports the use).
    const std::string tag(64, 'x');  // long enough to live on the heap
    auto* touch = EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this, touch, tag](Touch*, Event*) {
        // Assigning to the function that is now running would destroy its captures. tag is read
        // only after the assignment, so the result depends on the dispatcher keeping the running
        // callback intact.
        touch->onTouchBegan = [this](Touch*, Event*) { log.push_back("began again"); return true; };
        log.push_back("began " + std::to_string(tag.size()));
        return true;
    };
    touch->onTouchEnded = [this, touch, tag](Touch*, Event*) {
        touch->onTouchEnded = [this](Touch*, Event*) { log.push_back("ended again"); };
        log.push_back("ended " + std::to_string(tag.size()));
    };
    dispatcher().addEventListenerWithSceneGraphPriority(touch, child(scene));
    // Hears nothing during the two rounds below, because touch swallows each touch it claims; its
    // own swap is tested once swallowing is off.
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [this, all, tag](const std::vector<Touch*>&, Event*) {
        all->onTouchesBegan = [this](const std::vector<Touch*>&, Event*) { log.push_back("all again"); };
        log.push_back("all " + std::to_string(tag.size()));
    };
    dispatcher().addEventListenerWithSceneGraphPriority(all, child(scene));
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this, keys, tag](KeyCode, Event*) {
        keys->onKeyReleased = [this](KeyCode, Event*) { log.push_back("key again"); };
        log.push_back("key " + std::to_string(tag.size()));
    };
    dispatcher().addEventListenerWithSceneGraphPriority(keys, child(scene));
    // Starts with an empty callback because the real one has to capture tilt, which does not exist
    // until create() returns.
    auto* tilt = EventListenerAcceleration::create([](Acceleration*, Event*) {});
    tilt->onAcceleration = [this, tilt, tag](Acceleration*, Event*) {
        tilt->onAcceleration = [this](Acceleration*, Event*) { log.push_back("tilt again"); };
        log.push_back("tilt " + std::to_string(tag.size()));
    };
    dispatcher().addEventListenerWithSceneGraphPriority(tilt, child(scene));
    // Readings delivered while the accelerometer is off are dropped, so without this line tilt
    // would not be called.
    Accelerometer::instance().setEnabled(true);

    // The first round runs the original callbacks, which swap themselves out; the second runs the
    // replacements.
    for (int round = 0; round < 2; ++round) {
        down(1);
        up(1);
        dispatcher().dispatchKey(KeyCode::Back, false);
        Accelerometer::instance().deliver({0, 0, -1, 1.0});
    }
    EXPECT_EQ(log, (Lines{"began 64", "ended 64", "key 64", "tilt 64",
                          "began again", "ended again", "key again", "tilt again"}));

    // All-at-once listeners hear touches nobody swallowed.
    log.clear();
    touch->setSwallowTouches(false);
    // touch still claims but no longer swallows, so all hears both touches: touch 2 runs its
    // original callback, touch 3 the replacement.
    down(2);
    down(3);
    EXPECT_EQ(log, (Lines{"began again", "all 64", "began again", "all again"}));
}

// --- the overlay root and the scene stack ----------------------------------------------------

TEST_F(EventDispatcherTest, OverlayRootListenersComeBeforeTheRunningScene) {
    Director& director = Director::instance();
    RefPtr<Node> overlay = Node::create();
    director.setNotificationNode(overlay);
    Node* prompt = child(overlay);
    // A z of 100 would win within one tree; it loses to prompt once the overlay is entered,
    // because the overlay root is ranked ahead of the whole scene.
    listen(child(scene, 100), "scene", true, true);
    listen(prompt, "prompt", true, true);

    down(1);
    EXPECT_EQ(log, Lines{"scene:began:1"}) << "the overlay is not entered yet";
    up(1);
    log.clear();

    // From here prompt is active, is asked first and swallows, so the scene's listener no longer
    // appears in the log.
    overlay->onEnter();  // by hand, as its owner does
    down(2);
    up(2);
    EXPECT_EQ(log, (Lines{"prompt:began:2", "prompt:ended:2"}));
    // Balances the manual onEnter before the overlay is released at the end of the test.
    overlay->onExit();
}

TEST_F(EventDispatcherTest, ListenersOfACoveredSceneAreInactiveUntilItIsUncovered) {
    Director& director = Director::instance();
    listen(child(scene), "under", false);
    director.pushScene(Scene::create());
    // The push is carried out by this step; from then on the first scene is covered and its
    // listener silent.
    director.step(kFrame);
    down(1);
    EXPECT_EQ(log, Lines{});
    director.popScene();
    // Uncovering the scene makes the listener active again without registering it a second time.
    director.step(kFrame);
    down(2);
    EXPECT_EQ(log, Lines{"under:began:2"});
}

// --- locations -------------------------------------------------------------------------------

TEST_F(EventDispatcherTest, TouchReportsDesignLocationsYUpAndItsDelta) {
    Director& director = Director::instance();
    // At half size each view unit is two design units, and y is flipped from 1280: view (20, 10)
    // becomes (40, 1260) and (30, 40) becomes (60, 1200). The delta is their difference, (20,
    // -60).
    director.setFrameSize(Size(360, 640));  // half the design size
    Touch* seen = nullptr;
    Vec2 start, previous, now, view;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) { return true; };
    l->onTouchMoved = [&](Touch* t, Event*) {
        // The pointer is read again after the dispatch, which is why touch 7 is deliberately not
        // ended in this test.
        seen = t;
        start = t->getStartLocation();
        previous = t->getPreviousLocation();
        now = t->getLocation();
        view = t->getLocationInView();
    };
    dispatcher().addEventListenerWithSceneGraphPriority(l, child(scene));
    // Raw view coordinates are passed here without at(), since the conversion itself is under
    // test.
    dispatcher().dispatchTouchesBegan({{7, Vec2(10, 0)}});
    dispatcher().dispatchTouchesMoved({{7, Vec2(20, 10)}});
    dispatcher().dispatchTouchesMoved({{7, Vec2(30, 40)}});
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->getId(), 7);
    EXPECT_EQ(start, Vec2(20, 1280));
    EXPECT_EQ(previous, Vec2(40, 1260));
    EXPECT_EQ(now, Vec2(60, 1200));
    EXPECT_EQ(seen->getDelta(), Vec2(20, -60));
    EXPECT_EQ(view, Vec2(30, 40));
}

TEST_F(EventDispatcherTest, ReportsForUnknownTouchesAreIgnored) {
    // The listener would claim any touch offered to it, so the empty log shows that a move, end or
    // cancel without a began is not turned into a new touch.
    listen(child(scene), "n", true);
    move(5);
    up(5);
    cancel(5);
    EXPECT_EQ(log, Lines{});
    EXPECT_EQ(dispatcher().getActiveTouchCount(), 0u);
}

TEST_F(EventDispatcherTest, CancelGoesToTheClaimerAndEndsTheTouch) {
    listen(child(scene), "n", true);
    down(1);
    cancel(1);
    // The cancel has already ended the touch, so this move finds no claimer and adds no line.
    move(1);
    EXPECT_EQ(log, (Lines{"n:began:1", "n:cancelled:1"}));
}

TEST_F(EventDispatcherTest, DisabledDispatcherDropsEverything) {
    listen(child(scene), "n", true);
    // The switch affects the whole dispatcher; the listener stays registered and hears touch 2
    // once it is back on.
    dispatcher().setEnabled(false);
    down(1);
    EXPECT_EQ(log, Lines{});
    dispatcher().setEnabled(true);
    down(2);
    EXPECT_EQ(log, Lines{"n:began:2"});
}

// --- keys and readings -----------------------------------------------------------------------

TEST_F(EventDispatcherTest, KeysReachEveryActiveKeyboardListenerTopmostFirst) {
    auto key = [this](Node* node, const std::string& name) {
        auto* l = EventListenerKeyboard::create();
        // Key callbacks return nothing, so there is no claim and no swallowing: the top listener
        // cannot keep a key from the one below.
        l->onKeyPressed = [this, name](KeyCode c, Event*) {
            log.push_back(name + ":down:" + std::to_string(static_cast<int>(c)));
        };
        l->onKeyReleased = [this, name](KeyCode c, Event*) {
            log.push_back(name + ":up:" + std::to_string(static_cast<int>(c)));
        };
        dispatcher().addEventListenerWithSceneGraphPriority(l, node);
    };
    key(child(scene, 0), "below");
    key(child(scene, 1), "top");
    // Registered on a node outside the scene, which is not running, so "off" must not appear in
    // the log.
    RefPtr<Node> offStage = Node::create();
    key(offStage, "off");
    // Escape and Back both log as 6, so the two names share one value and a listener cannot tell
    // them apart.
    dispatcher().dispatchKey(KeyCode::Escape, true);
    dispatcher().dispatchKey(KeyCode::Back, false);
    EXPECT_EQ(log, (Lines{"top:down:6", "below:down:6", "top:up:6", "below:up:6"}));
}

TEST_F(EventDispatcherTest, ReadingsArriveOnlyWhileTheAccelerometerIsOn) {
    std::vector<Acceleration> readings;
    // The reading is copied, so the checks below do not depend on the pointer after the callback
    // returns.
    auto* l = EventListenerAcceleration::create([&](Acceleration* a, Event*) { readings.push_back(*a); });
    dispatcher().addEventListenerWithSceneGraphPriority(l, child(scene));
    Accelerometer& accelerometer = Accelerometer::instance();
    // Delivered while still off. The count of 1 after the second delivery shows that this reading
    // was dropped and not held back for later.
    accelerometer.deliver({0.5, 0, -1, 1.0});
    EXPECT_TRUE(readings.empty());
    accelerometer.setEnabled(true);
    accelerometer.deliver({0.25, -0.5, -0.75, 2.0});
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_DOUBLE_EQ(readings[0].x, 0.25);
    EXPECT_DOUBLE_EQ(readings[0].y, -0.5);
    EXPECT_DOUBLE_EQ(readings[0].z, -0.75);
    EXPECT_DOUBLE_EQ(readings[0].timestamp, 2.0);
}

TEST_F(EventDispatcherTest, RegistrationNeedsCallbacks) {
    // Has to exist before the registration attempt, so that the message logged there is captured.
    LogCapture capture;
    auto* empty = EventListenerTouchOneByOne::create();
    // A listener without any callback is refused: it stays unregistered, and the log message is
    // the only other sign of it.
    dispatcher().addEventListenerWithSceneGraphPriority(empty, child(scene));
    EXPECT_FALSE(empty->isRegistered());
    EXPECT_TRUE(capture.contains("no callbacks"));
}

}  // namespace
