// The action manager: several actions per node, stopping them, and call-backs that change
// the actions of their own node while the update runs.
#include <gtest/gtest.h>

#include "ActionTestSupport.h"

using namespace engine;
using actiontest::ActionFixture;
using actiontest::ProgressProbe;

namespace {

using ActionManagerTest = ActionFixture;

TEST_F(ActionManagerTest, SeveralActionsRunOnOneNodeAndStopAllByTagOrOne) {
    Node* n = node();
    auto* move = MoveTo::create(1.0f, {60, 0});
    auto* fade = FadeTo::create(1.0f, 0);
    auto* turn = RotateBy::create(1.0f, 60);
    auto* grow = ScaleTo::create(1.0f, 2);
    fade->setTag(5);
    grow->setTag(5);
    n->runAction(move);
    n->runAction(fade);
    n->runAction(turn);
    n->runAction(grow);
    EXPECT_EQ(n->getNumberOfRunningActions(), 4u);
    EXPECT_EQ(n->getActionByTag(5), fade);
    frames(6);

    n->stopActionByTag(5);  // the first with the tag
    EXPECT_EQ(n->getActionByTag(5), grow);
    n->stopAction(turn);
    frames(6);
    EXPECT_NEAR(n->getPositionX(), 12, 1e-3);
    EXPECT_NEAR(n->getOpacity(), 230, 1);      // stopped at 0.1 s
    EXPECT_NEAR(n->getRotation(), 6, 1e-3);    // stopped at 0.1 s
    EXPECT_NEAR(n->getScaleX(), 1.2f, 1e-3);   // still running
    EXPECT_EQ(n->getNumberOfRunningActions(), 2u);

    n->stopAllActions();
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    frames(6);
    EXPECT_NEAR(n->getPositionX(), 12, 1e-3);
}

TEST_F(ActionManagerTest, ACallBackMayStartNewActionsOnItsOwnNode) {
    Node* n = node();
    ProgressProbe* started = nullptr;
    n->runAction(Sequence::create(
        MoveTo::create(0.1f, {10, 0}), CallFuncN::create([&](Node* m) {
            started = ProgressProbe::create(0.1f);
            m->runAction(started);
            m->runAction(MoveBy::create(0.1f, {0, 10}));
        }),
        DelayTime::create(0.05f)));
    frames(6);
    ASSERT_NE(started, nullptr);
    EXPECT_TRUE(started->values.empty());  // its first step is in the next update
    EXPECT_EQ(n->getNumberOfRunningActions(), 3u);
    frames(6);
    EXPECT_EQ(started->values.back(), 1.0f);
    EXPECT_EQ(n->getPosition(), Vec2(10, 10));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, ACallBackMayStopEveryActionOfItsNodeAndStartAgain) {
    Node* n = node();
    bool laterMemberRan = false;
    int otherSteps = 0;
    auto* other = ProgressProbe::create(1.0f);
    n->runAction(Sequence::create(
        DelayTime::create(0.05f), CallFuncN::create([&](Node* m) {
            m->stopAllActions();  // including the sequence running this call-back
            m->runAction(MoveTo::create(0.05f, {3, 4}));
        }),
        DelayTime::create(0.1f), CallFunc::create([&] { laterMemberRan = true; })));
    n->runAction(other);
    frames(3);
    otherSteps = static_cast<int>(other->values.size());
    EXPECT_EQ(otherSteps, 2);  // stopped before its step in the third update
    frames(10);
    EXPECT_FALSE(laterMemberRan);
    EXPECT_EQ(n->getPosition(), Vec2(3, 4));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// Two instant call-backs in one sequence: the first starts exit animations on the
// children, the second removes the whole layer with cleanup in the same update, so the
// exit animations never run and their own call-backs never come.
TEST_F(ActionManagerTest, RemovalWithCleanupInTheSameUpdateStopsActionsJustStarted) {
    Node* layer = node();
    Node* portrait = Node::create();
    layer->addChild(portrait);
    portrait->setPosition(100, 0);
    int told = 0, exitCallBacks = 0;
    auto removeLayer = [&] {
        ++told;
        layer->removeFromParentAndCleanup(true);
    };
    layer->runAction(Sequence::create(
        CallFunc::create([&] {
            portrait->runAction(Sequence::create(MoveTo::create(0.3f, {-50, 0}),
                                                 CallFunc::create([&] { ++exitCallBacks; })));
        }),
        CallFunc::create(removeLayer)));
    frames(30);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(exitCallBacks, 0);
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_EQ(ActionManager::instance().getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, RemovalWithCleanupStopsAPendingActionOfAnotherNodeInTheSameUpdate) {
    Node* remover = node();
    Node* victim = node();
    Node* victimChild = Node::create();
    victim->addChild(victimChild);
    Node* bystander = node();
    bool removed = false, victimRan = false, childRan = false, bystanderRan = false;
    remover->runAction(CallFunc::create([&] {
        victim->removeFromParentAndCleanup(true);
        removed = true;
    }));
    victim->runAction(CallFunc::create([&] { victimRan = true; }));
    victimChild->runAction(CallFunc::create([&] { childRan = true; }));
    bystander->runAction(CallFunc::create([&] { bystanderRan = true; }));
    AutoreleasePool::instance().drain();  // the victim dies with the removal
    frames(1);
    EXPECT_TRUE(removed);
    EXPECT_FALSE(victimRan);
    EXPECT_FALSE(childRan);
    // Control: an action pending behind the removed ones still runs in that update.
    EXPECT_TRUE(bystanderRan);
}

TEST_F(ActionManagerTest, ActionsOfANodeStartedOffStageWaitAndCaptureAtStart) {
    RefPtr<Node> loose = Node::create();
    loose->setPosition(10, 0);
    loose->runAction(MoveTo::create(0.1f, {20, 0}));
    frames(10);
    EXPECT_EQ(loose->getPositionX(), 10);
    EXPECT_TRUE(ActionManager::instance().isTargetPaused(loose));
    root->addChild(loose);
    frames(3);
    EXPECT_NEAR(loose->getPositionX(), 15, 1e-3);
    frames(3);
    EXPECT_EQ(loose->getPositionX(), 20);
}

}  // namespace
