// The animation state: timeline sampling with and without loop, queued entries with delays,
// the listener order, cross-fades, time scale and the setup pose.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SkeletonTestData.h"
#include "engine/core/Format.h"
#include "engine/core/RefPtr.h"
#include "engine/skeleton/SkeletonAnimation.h"

using namespace engine;

namespace {

// Plays the shared test skeleton's animations by calling update with chosen time steps, then
// compares bone values, slot attachments and the current track entry with hand-computed results.
// Tests about reporting first call recordListeners, which turns listener calls into text in lines,
// so a whole sequence can be compared at once. The framework builds a new fixture for each test,
// so tracks, mixes and logged lines do not carry over from one test to the next.
class AnimationStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        node = skeletontest::makeTestNode();
        // A fatal failure here ends SetUp before the null node is used, and the framework then
        // skips the test body.
        ASSERT_TRUE(node);
        arm = node->findBone("arm");
        root = node->findBone("root");
    }

    // The log lines the trial scenes write, so the order of reports is visible.
    void recordListeners() {
        // The callback receives just a track number, so the name comes from getCurrent. The
        // expected logs therefore also require the new entry to be current by the time its start
        // is reported.
        node->setStartListener([this](int track) {
            TrackEntry* entry = node->getCurrent(track);
            lines.push_back(format("%d start: %s", track, entry ? entry->getAnimation()->getName().c_str() : ""));
        });
        node->setEndListener([this](int track) { lines.push_back(format("%d end", track)); });
        node->setCompleteListener(
            [this](int track, int loops) { lines.push_back(format("%d complete: %d", track, loops)); });
        // The %f conversion prints six decimals, which is why the expected text shows 2.5 as
        // 2.500000.
        node->setEventListener([this](int track, const SkeletonEvent& e) {
            lines.push_back(format("%d event: %s, %d, %f, %s", track, e.getName().c_str(), e.intValue,
                                   double(e.floatValue), e.stringValue.c_str()));
        });
    }

    // Rounds up to whole steps. The small subtraction stops float error from adding one: 1.2 / 0.1
    // may come out just above 12, while 1.1999 / 0.1 still rounds up to 12.
    void step(float seconds, float dt = 0.1f) {
        const int steps = int(std::ceil((seconds - 1e-4f) / dt));
        for (int i = 0; i < steps; ++i) node->update(dt);
    }

    RefPtr<SkeletonAnimation> node;
    // Looked up once and read again after pose resets, so the tests rely on the node keeping the
    // same bone objects.
    Bone* arm = nullptr;
    Bone* root = nullptr;
    std::vector<std::string> lines;
};

TEST_F(AnimationStateTest, SamplesBetweenKeysLoopingOrHeldAtTheEnd) {
    struct Case {
        bool loop;
        float time;
        float armRotation;  // setup 90 plus the keyed offset
        float rootX;        // setup 100 plus the keyed offset
    };
    // Over its one second, move turns the arm by 90 and shifts the root by 10, so a quarter of the
    // way gives 22.5 and 2.5. Time 1.5 without loop stays at the last key, while 1.25 with loop
    // wraps to 0.25.
    const Case cases[] = {{false, 0.25f, 112.5f, 102.5f}, {false, 1.5f, 180, 110},
                          {true, 0.25f, 112.5f, 102.5f}, {true, 1.25f, 112.5f, 102.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " at " << c.time);
        // The node is shared by the cases, so the pose left by the previous one is cleared first.
        node->setToSetupPose();
        ASSERT_TRUE(node->setAnimation(0, "move", c.loop));
        node->update(c.time);
        EXPECT_NEAR(arm->rotation, c.armRotation, 1e-3f);
        EXPECT_NEAR(root->x, c.rootX, 1e-3f);
        // World transforms follow within the same update.
        EXPECT_NEAR(arm->getWorldX(), c.rootX + 20, 1e-3f);
    }
}

TEST_F(AnimationStateTest, QueuedEntryReportsInOrderAfterTheFirstEnds) {
    recordListeners();
    ASSERT_TRUE(node->setAnimation(0, "move", false));
    // A delay of 0 means the entry waits for the one before it to finish, here at 1 second.
    TrackEntry* queued = node->addAnimation(0, "hold0", true, 0);
    ASSERT_TRUE(queued);
    node->setTrackStartListener(queued, [this](int) { lines.push_back("queued started"); });
    step(1.2f);
    // The old entry's end comes before either start report, and the entry's own listener runs
    // before the node's.
    const std::vector<std::string> expected = {
        "0 start: move", "0 event: ping, 7, 2.500000, s", "0 complete: 1", "0 end",
        "queued started", "0 start: hold0"};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(node->getCurrent(0), queued);
    EXPECT_NEAR(queued->getTime(), 0.2f, 1e-4f) << "the overshoot carries into the next entry";
}

TEST_F(AnimationStateTest, PositiveDelayCountsFromTheStartEvenWhileLooping) {
    recordListeners();
    node->setAnimation(0, "hold0", true);
    // The delay is measured from the start of hold0, so its loops neither restart nor postpone the
    // countdown. The switch falls between the checks at 2.4 and 2.6 seconds.
    node->addAnimation(0, "move", false, 2.5f);
    step(2.4f);
    EXPECT_EQ(node->getCurrent(0)->getAnimation()->getName(), "hold0");
    step(0.2f);
    EXPECT_EQ(node->getCurrent(0)->getAnimation()->getName(), "move");
    const std::vector<std::string> expected = {"0 start: hold0", "0 complete: 1", "0 complete: 2",
                                               "0 end", "0 start: move"};
    EXPECT_EQ(lines, expected);
}

TEST_F(AnimationStateTest, OneShotEndsAfterItsLastPoseAndKeepsIt) {
    recordListeners();
    node->setAnimation(0, "move", false);
    step(1.0f);
    // Reaching the end does not clear the track at once, so the last pose is still applied. The
    // next steps go past the end and empty it.
    EXPECT_NE(node->getCurrent(0), nullptr);
    step(0.2f);
    EXPECT_EQ(node->getCurrent(0), nullptr);
    EXPECT_EQ(lines.back(), "0 end");
    EXPECT_NEAR(arm->rotation, 180, 1e-3f);
}

TEST_F(AnimationStateTest, MixCrossFadesHalfwayAndThenHoldsTheNewPose) {
    // A mix belongs to an ordered pair, from the first animation to the second.
    node->setMix("hold0", "hold90", 0.2f);
    node->setAnimation(0, "hold0", true);
    // An update of zero seconds applies the pose without advancing time.
    node->update(0);
    EXPECT_NEAR(arm->rotation, 90, 1e-3f);
    node->setAnimation(0, "hold90", true);
    // Halfway through the 0.2 second mix the arm is midway between 90 and 180.
    node->update(0.1f);
    EXPECT_NEAR(arm->rotation, 135, 1e-3f);
    node->update(0.2f);
    EXPECT_NEAR(arm->rotation, 180, 1e-3f);
    // Without a mix for the reverse pair the switch is immediate.
    node->setAnimation(0, "hold0", true);
    node->update(0.01f);
    EXPECT_NEAR(arm->rotation, 90, 1e-3f);
}

TEST_F(AnimationStateTest, QueuedEntryStartsEarlierByTheMixAndFades) {
    node->setMix("move", "hold0", 0.4f);
    node->setAnimation(0, "move", false);
    TrackEntry* queued = node->addAnimation(0, "hold0", false, 0);
    // The zero delay resolves to the length of move less the mix: 1 - 0.4 = 0.6.
    EXPECT_NEAR(queued->getDelay(), 0.6f, 1e-5f);
    node->update(0.8f);
    EXPECT_EQ(node->getCurrent(0), queued);
    // move at 0.8 (arm +72) fading half way to hold0 (+0).
    EXPECT_NEAR(arm->rotation, 90 + 36, 1e-3f);
}

TEST_F(AnimationStateTest, TimeScaleSlowsEveryTrack) {
    node->setTimeScale(0.5f);
    EXPECT_FLOAT_EQ(node->getTimeScale(), 0.5f);
    node->setAnimation(0, "move", false);
    // Half a second at scale 0.5 advances the track by 0.25.
    node->update(0.5f);
    EXPECT_NEAR(arm->rotation, 112.5f, 1e-3f);
}

TEST_F(AnimationStateTest, AttachmentKeysAndTheSetupPose) {
    Slot* body = node->findSlot("body");
    node->setAnimation(0, "move", true);
    // Attachments switch at a key instead of blending. The key lies between 0.4 and 0.6, the times
    // checked here.
    node->update(0.4f);
    EXPECT_EQ(body->getAttachment()->getName(), "box");
    node->update(0.2f);
    EXPECT_EQ(body->getAttachment()->getName(), "alt");
    // Changed by hand and not by the animation, so the reset must restore slot colours too.
    body->color.a = 0.5f;
    node->setToSetupPose();
    EXPECT_EQ(body->getAttachment()->getName(), "box");
    EXPECT_FLOAT_EQ(body->color.a, 1);
    EXPECT_FLOAT_EQ(arm->rotation, 90);
    EXPECT_FLOAT_EQ(root->x, 100);
    EXPECT_NEAR(arm->getWorldX(), 120, 1e-3f) << "world transforms follow the reset";
}

TEST_F(AnimationStateTest, UnknownNamesAndTracksGiveNull) {
    EXPECT_EQ(node->setAnimation(0, "fly", true), nullptr);
    EXPECT_EQ(node->addAnimation(0, "fly", true, 0), nullptr);
    EXPECT_EQ(node->setAnimation(-1, "move", true), nullptr);
    // Valid tracks run from 0 to kMaxTracks - 1.
    EXPECT_EQ(node->setAnimation(AnimationState::kMaxTracks, "move", true), nullptr);
    EXPECT_EQ(node->getCurrent(0), nullptr);
    EXPECT_EQ(node->getCurrent(7), nullptr);
}

TEST_F(AnimationStateTest, ListenerMayReplaceTheAnimationItIsToldAbout) {
    int starts = 0;
    node->setStartListener([&](int) { ++starts; });
    // Replaces the playing entry from inside update, so the state must cope with its track
    // changing while it is still reporting events.
    node->setEventListener([&](int track, const SkeletonEvent&) { node->setAnimation(track, "hold90", true); });
    node->setAnimation(0, "move", true);
    step(1.0f);
    EXPECT_EQ(node->getCurrent(0)->getAnimation()->getName(), "hold90");
    // One start for move and one for hold90.
    EXPECT_EQ(starts, 2);
    EXPECT_NEAR(arm->rotation, 180, 1e-3f);
}

}  // namespace
