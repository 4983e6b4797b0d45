// Action timing: the progress values an action sees, the exact last step, zero durations,
// start values captured per run, and how composites divide their time.
#include <gtest/gtest.h>

#include <algorithm>

#include "ActionTestSupport.h"

using namespace engine;
using actiontest::ActionFixture;
using actiontest::kFrame;
using actiontest::ProgressProbe;

namespace {

using ActionTiming = ActionFixture;

TEST_F(ActionTiming, TheLastStepDeliversExactlyOneAndOnlyOnce) {
    ProgressProbe* probe = ProgressProbe::create(0.5f);
    node()->runAction(probe);
    // Ten frames more than the action needs, so a step delivered after the end would show up as an
    // extra value.
    frames(40);
    ASSERT_EQ(probe->values.size(), 30u);  // 30 frames of 1/60 s
    EXPECT_EQ(probe->values.back(), 1.0f);
    EXPECT_EQ(std::count(probe->values.begin(), probe->values.end(), 1.0f), 1);
    EXPECT_TRUE(std::is_sorted(probe->values.begin(), probe->values.end()));
    // One frame of 1/60 s out of 0.5 s is 1/30. A first value of 0 would mean that the starting
    // frame had been swallowed.
    EXPECT_NEAR(probe->values.front(), 1 / 30.f, 1e-6);  // the first frame counts
    EXPECT_TRUE(probe->isDone());
}

TEST_F(ActionTiming, ZeroDurationActionsEndOnTheirFirstStep) {
    ProgressProbe* probe = ProgressProbe::create(0);
    Node* n = node();
    n->runAction(probe);
    n->runAction(DelayTime::create(0));
    // Even an action of no length waits for a step: runAction() only registers it, and both are
    // still counted here.
    EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
    frames(1);
    // Progress is elapsed time over duration, which has no meaning for a zero duration, so the
    // action must go straight to 1 with a single update.
    EXPECT_EQ(probe->values, (std::vector<float>{1.0f}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, MoveToLandsExactlyOnItsTarget) {
    Node* n = node();
    n->setPosition(0.1f, 0.3f);
    // These decimals have no exact binary form, so adding the full difference to the start could
    // miss the target by a rounding error. The exact comparison below catches that.
    const Vec2 target(0.7f, 123.456f);
    n->runAction(MoveTo::create(0.3f, target));
    // 0.3 s at 60 frames per second is 18 frames, so the check falls on the very step that ends
    // the move.
    frames(18);
    EXPECT_EQ(n->getPosition(), target);  // exact, not near
}

TEST_F(ActionTiming, ToActionsCaptureTheirStartEachTimeTheyStart) {
    Node* n = node();
    // Each run fades from what the node shows when that run starts.
    n->runAction(Repeat::create(
        Sequence::create(FadeTo::create(0.1f, 0),
                         CallFuncN::create([](Node* m) { m->setOpacity(200); })),
        2));
    // Six frames are 0.1 s. The fade reaches 0 and the call-back sets 200 within the same step, so
    // the 0 is not visible between frames.
    frames(6);
    EXPECT_EQ(n->getOpacity(), 200);
    frames(3);                             // halfway through the second fade
    EXPECT_NEAR(n->getOpacity(), 100, 1);  // from 200, not from 255
    frames(3);
    EXPECT_EQ(n->getOpacity(), 200);  // the call-back ran last

    // A rotate-to spins again each time it is run.
    Node* book = node();
    // The second run starts at 720, which must be taken as 0 within a full turn. Halfway is then
    // 360; a start kept at 720 would leave nothing to turn and read 720 throughout.
    book->runAction(RotateTo::create(0.1f, 720));
    frames(6);
    EXPECT_EQ(book->getRotation(), 720);
    book->runAction(RotateTo::create(0.1f, 720));
    frames(3);
    EXPECT_NEAR(book->getRotation(), 360, 1e-3);
    frames(3);
    EXPECT_EQ(book->getRotation(), 720);
}

TEST_F(ActionTiming, SpawnLastsAsLongAsItsLongestMember) {
    Node* n = node();
    int doneAtFrame = 0, frame = 0;
    const Vec2 target(50, 0);
    auto* spawn = Spawn::create(MoveTo::create(0.2f, target), FadeTo::create(0.5f, 0));
    EXPECT_FLOAT_EQ(spawn->getDuration(), 0.5f);
    // The call-back reads the loop counter by reference, so it records the frame in which the
    // spawn handed over to it.
    n->runAction(Sequence::create(spawn, CallFunc::create([&] { doneAtFrame = frame; })));
    for (frame = 1; frame <= 40; ++frame) {
        frames(1);
        // Frame 12 is 0.2 s: the shorter member must already be at its target while the fade still
        // has 18 frames to go.
        if (frame == 12) {
            EXPECT_EQ(n->getPosition(), target);
        }
    }
    EXPECT_EQ(doneAtFrame, 30);
    EXPECT_EQ(n->getOpacity(), 0);
}

TEST_F(ActionTiming, SequenceHandsOverAtTheBoundaryAndRunsCoincidentInstantsTogether) {
    Node* n = node();
    std::vector<std::string> log;
    ProgressProbe* first = ProgressProbe::create(0.1f);
    ProgressProbe* second = ProgressProbe::create(0.1f);
    n->runAction(Sequence::create(first, CallFunc::create([&] { log.push_back("a"); }),
                                  DelayTime::create(0), CallFunc::create([&] { log.push_back("b"); }),
                                  second, nullptr));
    // Frame 6 ends the first probe at 0.1 s. Both call-backs, the empty delay between them and the
    // start of the second probe belong to that same instant, so none of them may slip to frame 7.
    frames(6);
    EXPECT_EQ(first->values.back(), 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(second->starts, 1);
    frames(6);
    // Guards the back() call below, which is undefined on an empty vector.
    ASSERT_FALSE(second->values.empty());
    EXPECT_EQ(second->values.back(), 1.0f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, RepeatRunsItsActionNTimesRestartingItEachTime) {
    Node* n = node();
    ProgressProbe* probe = ProgressProbe::create(0.1f);
    n->runAction(Repeat::create(probe, 3));
    // Three runs of 6 frames each. Every run must deliver its own exact 1.0, so a boundary that
    // skips the last step would lower the count below.
    frames(18);
    EXPECT_EQ(probe->starts, 3);
    EXPECT_EQ(std::count(probe->values.begin(), probe->values.end(), 1.0f), 3);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);

    // An instant repeated runs all its repetitions in one step.
    int calls = 0;
    n->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 4));
    // Repetitions without duration use up no time, so spreading them over four frames would be
    // wrong.
    frames(1);
    EXPECT_EQ(calls, 4);
}

TEST_F(ActionTiming, RepeatForeverEndsOneCyclePerFrameAndKeepsTheOvershoot) {
    Node* n = node();
    int cycles = 0;
    // A 1.0 s cycle (fade in 0.3, wait 0.1, fade out 0.5, wait 0.1).
    n->runAction(RepeatForever::create(Sequence::create(
        FadeIn::create(0.3f), DelayTime::create(0.1f), FadeOut::create(0.5f),
        DelayTime::create(0.1f), CallFunc::create([&] { ++cycles; }))));
    // 600 frames are 10 s, or ten cycles of 1.0 s. Time left over when a cycle ends must go into
    // the next one, otherwise the small losses add up and the tenth cycle ends too late.
    frames(600);
    EXPECT_EQ(cycles, 10);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);

    // Frames longer than a cycle still end only one cycle per frame.
    int shortCycles = 0;
    n->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.001f), CallFunc::create([&] { ++shortCycles; }))));
    // Five frames last about 83 ms, room for some 83 cycles of 1 ms. The limit of one per frame
    // keeps a very short cycle from flooding a single step with call-backs.
    frames(5);
    EXPECT_EQ(shortCycles, 5);
}

TEST_F(ActionTiming, EaseAndSpeedStillEndExactlyAtTheTarget) {
    Node* a = node();
    Node* b = node();
    a->runAction(EaseInOut::create(MoveTo::create(0.5f, {10.1f, 20.2f}), 3));
    b->runAction(Speed::create(MoveTo::create(1.0f, {30.3f, 40.4f}), 2));
    // Both moves end on frame 30: one lasts 0.5 s, the other 1.0 s at double speed. Stopping one
    // frame short shows that the eased move does not arrive early.
    frames(29);
    EXPECT_NE(a->getPosition(), Vec2(10.1f, 20.2f));
    frames(1);
    EXPECT_EQ(a->getPosition(), Vec2(10.1f, 20.2f));
    EXPECT_EQ(b->getPosition(), Vec2(30.3f, 40.4f));
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
}

}  // namespace
