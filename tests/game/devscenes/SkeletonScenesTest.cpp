// The mixing, swim and dress-swap scenes on the packaged skeletons, and every skeleton scene
// built with its files missing.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemLabel.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/devscenes/HelloWorld2.h"
#include "game/devscenes/SpineTestA.h"
#include "game/devscenes/SpineTestB.h"
#include "game/devscenes/SpineTestC.h"
#include "game/devscenes/SpineTestD.h"
#include "game/devscenes/SpineTestE.h"
#include "tests/game/devscenes/DevScenesTestSupport.h"

namespace {

using devscenestest::DevScenesTest;

// Gives an empty string when track 0 has no entry or the entry has no animation, so a comparison
// with an expected name fails in the ordinary way instead of reading through a null pointer.
std::string currentAnimation(engine::SkeletonAnimation* node) {
    const engine::TrackEntry* entry = node->getCurrent(0);
    return entry && entry->getAnimation() ? entry->getAnimation()->getName() : "";
}

using MixingSceneTest = DevScenesTest;

// The whole queue is checked from the captured log, not by sampling the skeleton, so an animation
// that starts and ends between two samples cannot be missed.
TEST_F(MixingSceneTest, QueuePlaysInOrderWithOneJumpedLineAndLoggedEvents) {
    SpineTestA* layer = runLayer<SpineTestA>();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->skeletonNode, nullptr);
    // The run has to last until the eighth start has been logged; a shorter one would cut the list
    // of names compared below.
    step(gametest::framesIn(14));

    std::vector<std::string> starts;
    int jumped = 0;
    size_t jumpedAt = 0, firstJumpAt = 0, secondJumpAt = 0;
    const std::vector<std::string> lines = log.lines();
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.find("jumped!") != std::string::npos) {
            ++jumped;
            jumpedAt = i;
        }
        const size_t at = line.find("0 start: ");
        if (at == std::string::npos) continue;
        // The prefix "0 start: " is nine characters long, so skipping nine from where it was found
        // leaves just the animation name.
        starts.push_back(line.substr(at + 9));
        // The conditional picks the variable to assign: the first jump fills firstJumpAt, the next
        // one secondJumpAt. Index 0 doubles as "not seen yet", which works because the start of
        // "walk" is logged before any jump, so a jump's index is at least 1.
        if (starts.back() == "jump") (firstJumpAt ? secondJumpAt : firstJumpAt) = i;
    }
    EXPECT_EQ(starts, (std::vector<std::string>{"walk", "jump", "run", "walk", "run", "jump", "walk", "run"}));
    EXPECT_EQ(jumped, 1);
    // If a second jump never came, secondJumpAt would still be 0 and this comparison would fail
    // too.
    EXPECT_LT(jumpedAt, secondJumpAt) << "only the first jump carries the listener";
    // The two lines must be neighbours, but either may come first. The casts to long matter:
    // subtracting the unsigned indices would wrap round when the jumped line comes first.
    EXPECT_EQ(std::abs(static_cast<long>(jumpedAt) - static_cast<long>(firstJumpAt)), 1);
    EXPECT_FALSE(linesStartingWith("0 event: footstep, 1, 0.000000, left").empty());
    EXPECT_FALSE(linesStartingWith("0 end").empty());
    EXPECT_FALSE(linesStartingWith("0 complete: 2").empty()) << "loop counts grow";
    EXPECT_EQ(currentAnimation(layer->skeletonNode), "run");
}

TEST_F(MixingSceneTest, TouchesCycleBonesAndSlowMotionAndTheFollowerSitsOnTheGunTip) {
    SpineTestA* layer = runLayer<SpineTestA>();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->gunTipBone, nullptr);
    ASSERT_NE(layer->followerSprite, nullptr);
    engine::SkeletonAnimation* node = layer->skeletonNode;

    struct Setting {
        bool bones;
        float timeScale;
    };
    // One full round and the start of the next: the first tap shows the bones, the second slows to
    // 0.3, the third hides the bones and restores full speed, and the fourth matches the first
    // again.
    const Setting expected[] = {{true, 1}, {true, 0.3f}, {false, 1}, {true, 1}};
    for (const Setting& setting : expected) {
        tapAt(engine::Vec2(kW / 2, kH / 2));
        EXPECT_EQ(node->getDebugBonesEnabled(), setting.bones);
        EXPECT_FLOAT_EQ(node->getTimeScale(), setting.timeScale);
    }
    // The loop ends with bones on at speed 1, where the next tap would normally slow down. Setting
    // 0.9999 first makes that tap take the reset branch instead, which shows that the choice rests
    // on an exact comparison with 1.
    node->setTimeScale(0.9999f);  // anything but exactly 1 counts as slow
    tapAt(engine::Vec2(kW / 2, kH / 2));
    EXPECT_FALSE(node->getDebugBonesEnabled());
    EXPECT_FLOAT_EQ(node->getTimeScale(), 1);

    step(20);
    const engine::Bone* tip = layer->gunTipBone;
    EXPECT_EQ(layer->followerSprite->getParent(), node);
    // The follower is a child of the skeleton node, so the bone's position within the skeleton can
    // be used as it is, with no conversion to the window.
    EXPECT_EQ(layer->followerSprite->getPosition(), engine::Vec2(tip->getWorldX(), tip->getWorldY()));
    // A node's rotation and a bone's rotation count in opposite directions, hence the minus sign.
    EXPECT_FLOAT_EQ(layer->followerSprite->getRotation(), -tip->getWorldRotation());
    // The follower inherits the node's scale, so its own scale has to cancel it. With a node scale
    // of 0.5, for example, the follower would need 0.5 to appear at 0.25.
    EXPECT_FLOAT_EQ(layer->followerSprite->getScale() * node->getScale(), 0.25f);
}

using SwimSceneTest = DevScenesTest;

TEST_F(SwimSceneTest, StrokeButtonsSwitchTheLoopAndPressingAgainRestartsIt) {
    SpineTestB* layer = runLayer<SpineTestB>();
    ASSERT_NE(layer, nullptr);
    engine::SkeletonAnimation* node = layer->skeletonNode;
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getPosition(), engine::Vec2(kW / 2, 300));
    ASSERT_NE(node->getSkeleton().getSkin(), nullptr);
    EXPECT_EQ(node->getSkeleton().getSkin()->getName(), "rw1");
    EXPECT_EQ(currentAnimation(node), "yongyi_0_normal");
    step(30);
    EXPECT_GT(node->getCurrent(0)->getTime(), 0.3f) << "the swimmer advances every frame";

    auto* menu = gametest::firstChildOf<engine::Menu>(layer);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getPosition(), engine::Vec2(kW / 2, kH - 140));
    EXPECT_EQ(menu->getLocalZOrder(), 1);
    const auto items = gametest::childrenOf<engine::MenuItemLabel>(menu);
    ASSERT_EQ(items.size(), 4u);
    const char* const strokes[] = {"swim_ziyouyong", "swim_wayong", "swim_yangyong", "swim_dieyong"};
    // An item's tag is also its index in the strokes table, so the order of the buttons and the
    // order of the names must change together.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(items[i]->getTag(), i);
        tapAt(gametest::worldCentre(items[i]));
        EXPECT_EQ(currentAnimation(node), strokes[i]);
        EXPECT_TRUE(node->getCurrent(0)->getLoop());
    }

    // Moves the track away from zero first; otherwise the check for time 0 after the second press
    // would pass even if nothing had restarted.
    step(20);
    EXPECT_GT(node->getCurrent(0)->getTime(), 0);
    // The loop above has already logged a start of this stroke, so the log is emptied to count the
    // restart alone.
    log.clear();
    tapAt(gametest::worldCentre(items[3]));
    EXPECT_EQ(currentAnimation(node), "swim_dieyong");
    EXPECT_FLOAT_EQ(node->getCurrent(0)->getTime(), 0) << "the same stroke starts over";
    EXPECT_EQ(linesStartingWith("0 start: swim_dieyong").size(), 1u);
}

using DressSwapSceneTest = DevScenesTest;

TEST_F(DressSwapSceneTest, EveryTouchSwapsTheDressAndStepsTheDisplayCycle) {
    SpineTestC* layer = runLayer<SpineTestC>();
    ASSERT_NE(layer, nullptr);
    engine::SkeletonAnimation* node = layer->skeletonNode;
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(currentAnimation(node), "hug");
    // The slot is looked up once and kept: a swap changes the attachment it holds, not the slot,
    // so each touch can be read through the same pointer.
    const engine::Slot* dress = node->findSlot("dress_5");
    ASSERT_NE(dress, nullptr);

    std::set<std::string> seen;
    // Thirty touches are ten full rounds of the three-step display cycle. Touch 4, for example,
    // has phase 1 again: bones on at normal speed. Only the set of dresses is checked, not the
    // order in which they appear.
    for (int touch = 1; touch <= 30; ++touch) {
        tapAt(engine::Vec2(kW / 2, kH / 2));
        ASSERT_NE(dress->getAttachment(), nullptr);
        const std::string name = dress->getAttachment()->getName();
        EXPECT_TRUE(name == "dress_1" || name == "dress_2" || name == "dress_3" || name == "dress_4") << name;
        seen.insert(name);
        const int phase = touch % 3;  // 1: bones on; 2: slow; 0: back to the start
        EXPECT_EQ(node->getDebugBonesEnabled(), phase != 0) << touch;
        EXPECT_FLOAT_EQ(node->getTimeScale(), phase == 2 ? 0.3f : 1.0f) << touch;
    }
    EXPECT_EQ(seen.size(), 4u) << "every dress comes up";
    // The log is never cleared in this test, so the single line is the start made when the scene
    // was built: changing dress does not restart the animation.
    EXPECT_TRUE(linesStartingWith("0 start: hug").size() == 1u);
}

using MissingSkeletonFilesTest = DevScenesTest;

TEST_F(MissingSkeletonFilesTest, EverySkeletonSceneBuildsLogsAndTakesTouches) {
    useEmptyPackage();
    engine::Director& director = engine::Director::instance();

    HelloWorld2* stateMachine = runLayer<HelloWorld2>();
    ASSERT_NE(stateMachine, nullptr);
    EXPECT_EQ(stateMachine->skeletonNode, nullptr);
    EXPECT_EQ(stateMachine->stateTable.size(), 0u);
    // With an empty state table no condition can match, so the call has to leave the state at
    // "none" without touching the null skeleton node.
    stateMachine->changeStateWithCondition("start");
    EXPECT_EQ(stateMachine->currentState, "none");
    EXPECT_TRUE(log.contains("princess_1"));

    auto exercise = [&](engine::Scene* (*createScene)(), const char* file) {
        // Several of these scenes report the same file name, "spineboy", so without clearing, a
        // later scene could pass on a line logged by an earlier one.
        log.clear();
        director.replaceScene(createScene());
        step(2);
        EXPECT_TRUE(log.contains(file)) << file;
        tapAt(engine::Vec2(kW / 2, kH / 2));
        // The drag starts at y = 100, the height at which the slider scene places its slider, and
        // uses a finger id of its own, apart from the tap before it.
        touchDown(engine::Vec2(kW / 2, 100), 2);
        touchMove(engine::Vec2(kW / 2 - 40, 120), 2);
        touchUp(engine::Vec2(kW / 2 - 40, 120), 2);
        step(2);
    };
    exercise(&SpineTestA::createScene, "spineboy");
    exercise(&SpineTestB::createScene, "swim");
    exercise(&SpineTestC::createScene, "skeleton_2");
    exercise(&SpineTestD::createScene, "spineboy");
    exercise(&SpineTestE::createScene, "spineboy");
    // The helper keeps no pointer to the layers it builds, so the last one is fetched from the
    // scene that is still running.
    auto* crank = gametest::firstChildOf<SpineTestE>(director.getRunningScene());
    ASSERT_NE(crank, nullptr);
    EXPECT_EQ(crank->skeletonNode, nullptr);
    EXPECT_EQ(crank->crankSprite, nullptr);
}

}  // namespace
