// Node lifecycle: entering and leaving, removal with and without cleanup, nodes that remove
// themselves from inside their own call-backs, and waiting while off stage.
#include <gtest/gtest.h>

#include "NodeTestSupport.h"
#include "engine/actions/Actions.h"

using namespace engine;
using nodetest::Journal;
using nodetest::NodeFixture;
using nodetest::Probe;

namespace {

using NodeLifecycle = NodeFixture;

TEST_F(NodeLifecycle, AddingToARunningParentEntersAndRemovalExitsThenCleansUp) {
    Journal& j = journal;
    RefPtr<Node> root = Probe::create("root", &j);
    root->onEnter();  // by hand: no director here
    Node* child = Probe::create("child", &j);
    child->addChild(Probe::create("grand", &j));
    root->addChild(child);
    EXPECT_TRUE(child->isRunning());
    EXPECT_EQ(j.lines, (std::vector<std::string>{"root:enter", "child:enter", "grand:enter"}));

    j.lines.clear();
    root->removeChild(child, true);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"child:exit", "grand:exit", "child:cleanup",
                                                 "grand:cleanup"}));
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(child->getParent(), nullptr);
    AutoreleasePool::instance().drain();
    EXPECT_EQ(j.destroyed, 2);  // child and grandchild: the tree held the last references
}

TEST_F(NodeLifecycle, RemovalWithoutCleanupKeepsActionsAndTimersForReAdding) {
    RefPtr<Node> root = Node::create();
    root->onEnter();
    RefPtr<Node> child = Node::create();
    root->addChild(child);
    int ticks = 0;
    child->schedule([&](float) { ++ticks; }, 0, "tick");
    child->runAction(MoveBy::create(1.0f, {60, 0}));
    frames(1);
    child->removeFromParentAndCleanup(false);
    frames(5);  // off stage: paused
    EXPECT_EQ(ticks, 1);
    EXPECT_NEAR(child->getPositionX(), 1, 1e-3);
    root->addChild(child);
    frames(1);
    EXPECT_EQ(ticks, 2);
    EXPECT_NEAR(child->getPositionX(), 2, 1e-3);
    EXPECT_EQ(child->getNumberOfRunningActions(), 1u);
}

TEST_F(NodeLifecycle, DestroyingAParentReleasesChildrenAndClearsTheirParent) {
    Journal& j = journal;
    RefPtr<Node> kept = Probe::create("kept", &j);
    {
        RefPtr<Node> parent = Probe::create("parent", &j);
        parent->addChild(kept);
        parent->addChild(Probe::create("dropped", &j));
        AutoreleasePool::instance().drain();
        EXPECT_EQ(j.destroyed, 0);
    }
    EXPECT_EQ(j.destroyed, 2);
    EXPECT_EQ(kept->getParent(), nullptr);
}

// An action call-back that removes its own node with cleanup: the node lives until the
// call-back returns, and a later action of the same subtree pending in the same update does
// not run. ASan checks the lifetimes.
TEST_F(NodeLifecycle, ActionCallBackRemovingItsOwnNodeStopsTheSubtreeAtOnce) {
    Journal& j = journal;
    RefPtr<Node> root = Node::create();
    root->onEnter();
    Node* self = Probe::create("self", &j);
    Node* child = Probe::create("child", &j);
    self->addChild(child);
    root->addChild(self);
    bool sawNodeAfterRemoval = false;
    bool pendingRan = false;
    self->runAction(CallFuncN::create([&](Node* n) {
        n->removeFromParentAndCleanup(true);
        // Still alive and usable inside its own call-back.
        sawNodeAfterRemoval = n->getParent() == nullptr && n->getName() == "self";
    }));
    child->runAction(CallFunc::create([&] { pendingRan = true; }));
    AutoreleasePool::instance().drain();  // only the tree holds them now
    frames(1);
    EXPECT_TRUE(sawNodeAfterRemoval);
    EXPECT_FALSE(pendingRan);
    EXPECT_EQ(j.destroyed, 2);
    EXPECT_EQ(ActionManager::instance().getNumberOfRunningActions(), 0u);
}

TEST_F(NodeLifecycle, RemoveSelfInsideASequenceFreesTheNodeAfterTheUpdate) {
    Journal& j = journal;
    RefPtr<Node> root = Node::create();
    root->onEnter();
    Node* self = Probe::create("self", &j);
    root->addChild(self);
    int after = 0;
    self->runAction(Sequence::create(DelayTime::create(0.05f), RemoveSelf::create(),
                                     CallFunc::create([&] { ++after; })));
    AutoreleasePool::instance().drain();
    frames(3);
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_EQ(j.destroyed, 1);
    frames(3);
    EXPECT_LE(after, 1);  // the sequence's own tail may finish in its last step, never again
}

TEST_F(NodeLifecycle, ScheduledCallBackRemovingItsOwnNodeIsSafe) {
    Journal& j = journal;
    RefPtr<Node> root = Node::create();
    root->onEnter();
    Node* self = Probe::create("self", &j);
    root->addChild(self);
    int secondTimer = 0;
    std::string nameInside;
    self->scheduleOnce(
        [&, self](float) {
            self->removeFromParentAndCleanup(true);
            nameInside = self->getName();  // alive until the call-back returns
        },
        0, "remove");
    self->schedule([&](float) { ++secondTimer; }, 0, "other");
    AutoreleasePool::instance().drain();
    frames(2);
    EXPECT_EQ(nameInside, "self");
    EXPECT_EQ(secondTimer, 0);  // cleaned up before its turn in the same pass
    EXPECT_EQ(j.destroyed, 1);
    EXPECT_EQ(Scheduler::instance().entryCount(), 0u);
}

TEST_F(NodeLifecycle, ActionsAndTimersOfANodeOffStageWaitAndPauseOnExit) {
    RefPtr<Node> root = Node::create();
    Node* n = Node::create();
    root->addChild(n);
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, 0, "tick");
    n->scheduleUpdate();
    n->runAction(MoveTo::create(0.5f, {30, 0}));
    frames(10);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(n->getPositionX(), 0);

    root->onEnter();
    frames(15);
    EXPECT_EQ(ticks, 15);
    EXPECT_NEAR(n->getPositionX(), 15, 1e-3);

    root->onExit();  // covered by another scene
    frames(20);
    EXPECT_EQ(ticks, 15);
    EXPECT_NEAR(n->getPositionX(), 15, 1e-3);

    root->onEnter();
    frames(15);
    EXPECT_EQ(ticks, 30);
    EXPECT_EQ(n->getPositionX(), 30);
}

TEST_F(NodeLifecycle, ExplicitPauseHoldsARunningNode) {
    RefPtr<Node> n = Node::create();
    n->onEnter();
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, 0, "tick");
    n->runAction(MoveBy::create(1.0f, {60, 0}));
    n->pause();
    n->runAction(MoveBy::create(1.0f, {0, 60}));  // started while paused: waits too
    frames(5);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(n->getPosition(), Vec2(0, 0));
    n->resume();
    frames(1);
    EXPECT_EQ(ticks, 1);
    EXPECT_NEAR(n->getPositionY(), 1, 1e-3);
}

}  // namespace
