// The slider scrub and crank scenes: a runner that moves only by the one-way slider or by
// counter-clockwise turns of the crank handle.
#include <cmath>
#include <string>

#include "engine/skeleton/SkeletonAnimation.h"
#include "game/devscenes/SpineTestD.h"
#include "game/devscenes/SpineTestE.h"
#include "game/ui/KWTouchableSprite.h"
#include "tests/game/devscenes/DevScenesTestSupport.h"

namespace {

class ScrubSceneTest : public devscenestest::DevScenesTest {
protected:
    static float runnerTime(engine::SkeletonAnimation* node) { return node->getCurrent(0)->getTime(); }
    static std::string currentAnimation(SpineTestE* layer) {
        const engine::TrackEntry* entry = layer->skeletonNode->getCurrent(0);
        return entry && entry->getAnimation() ? entry->getAnimation()->getName() : "";
    }

    // One drag of the finger from `from` by each of `moves` in turn.
    void drag(engine::Vec2 from, std::initializer_list<engine::Vec2> moves) {
        touchDown(from);
        for (const engine::Vec2& move : moves) touchMove(from = from + move);
        touchUp(from);
    }
    std::string lastProgressLine() const {
        const auto lines = linesStartingWith(">>>: ");
        return lines.empty() ? "" : lines.back().substr(lines.back().find(">>>: "));
    }
};

TEST_F(ScrubSceneTest, SliderScrubsOneWayAtATimeAndFlipsOnlyAtTheEnds) {
    SpineTestD* layer = runLayer<SpineTestD>();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->sliderSprite, nullptr);
    ASSERT_NE(layer->skeletonNode, nullptr);
    KWTouchableSprite* slider = layer->sliderSprite;
    const float h = layer->sliderHalfWidth;
    const float track = kW - 2 * h;
    ASSERT_GT(track, 0);
    EXPECT_EQ(slider->getPosition(), engine::Vec2(h, 100));
    EXPECT_EQ(layer->sliderDirection, 0);
    EXPECT_FLOAT_EQ(runnerTime(layer->skeletonNode), 0);
    step(30);
    EXPECT_FLOAT_EQ(runnerTime(layer->skeletonNode), 0) << "no advance without the slider";

    drag(slider->getPosition(), {});  // a press alone: one step, no movement
    EXPECT_EQ(lastProgressLine(), ">>>: 0.000000");
    EXPECT_FLOAT_EQ(runnerTime(layer->skeletonNode), 0);

    drag(slider->getPosition(), {{track / 4, 60}});  // right and up: only x counts
    EXPECT_EQ(slider->getPosition(), engine::Vec2(h + track / 4, 100));
    EXPECT_FLOAT_EQ(layer->sliderProgress, 0.25f);
    EXPECT_NEAR(runnerTime(layer->skeletonNode), 0.125f, 1e-5f);

    drag(slider->getPosition(), {{-track / 8, 0}});  // against the direction: refused
    EXPECT_EQ(slider->getPosition(), engine::Vec2(h + track / 4, 100));
    EXPECT_EQ(lastProgressLine(), ">>>: 0.250000");
    EXPECT_NEAR(runnerTime(layer->skeletonNode), 0.125f, 1e-5f);

    drag(slider->getPosition(), {{track * 0.75f - 2, 0}});  // just short of the end: no flip
    EXPECT_EQ(layer->sliderDirection, 0);
    drag(slider->getPosition(), {{300, 0}});  // past the end: clamped, flipped
    EXPECT_FLOAT_EQ(slider->getPositionX(), kW - h);
    EXPECT_EQ(lastProgressLine(), ">>>: 1.000000");
    EXPECT_EQ(layer->sliderDirection, 1);
    EXPECT_NEAR(runnerTime(layer->skeletonNode), 0.5f, 1e-4f) << "a full sweep is half a second";

    drag(slider->getPosition(), {{-track / 2, 0}, {track / 4, 0}});  // left kept, right refused
    EXPECT_NEAR(slider->getPositionX(), kW - h - track / 2, 1e-3f);
    EXPECT_NEAR(runnerTime(layer->skeletonNode), 0.75f, 1e-4f) << "leftwards still runs forwards";

    drag(slider->getPosition(), {{-kW, 0}});
    EXPECT_EQ(slider->getPosition(), engine::Vec2(h, 100));
    EXPECT_EQ(layer->sliderDirection, 0);
    EXPECT_NEAR(runnerTime(layer->skeletonNode), 1.0f, 1e-4f);

    log.clear();
    tapAt(engine::Vec2(kW / 2, kH / 2));  // elsewhere: claimed, nothing changes
    EXPECT_TRUE(linesStartingWith(">>>: ").empty());
    EXPECT_EQ(slider->getPosition(), engine::Vec2(h, 100));
}

TEST_F(ScrubSceneTest, CrankAdvancesOnlyOnCounterClockwiseTurnsAndStaysOnItsCircle) {
    SpineTestE* layer = runLayer<SpineTestE>();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->crankSprite, nullptr);
    ASSERT_NE(layer->skeletonNode, nullptr);
    KWTouchableSprite* handle = layer->crankSprite;
    const engine::Vec2 top(kW / 2, kH / 2);
    EXPECT_EQ(handle->getPosition(), top);
    EXPECT_EQ(layer->crankCentre, engine::Vec2(kW / 2, kH / 2 - 150));
    EXPECT_EQ(currentAnimation(layer), "run");
    step(30);
    EXPECT_FLOAT_EQ(runnerTime(layer->skeletonNode), 0);

    // Held off-centre, the handle turns counter-clockwise while the finger turns clockwise
    // about the centre: both must turn the same way.
    drag(top + engine::Vec2(30, 0), {{-10, -60}});
    EXPECT_EQ(handle->getPosition(), top);
    EXPECT_FLOAT_EQ(runnerTime(layer->skeletonNode), 0);

    drag(top, {{-50, 0}});  // leftwards from the top: counter-clockwise
    const float turn = std::atan2(50.0f, 150.0f);
    EXPECT_NEAR(handle->getPosition().distance(layer->crankCentre), 150, 1e-3f);
    EXPECT_NEAR(runnerTime(layer->skeletonNode), turn * 0.1f, 1e-5f);
    const engine::Vec2 kept = handle->getPosition();

    drag(kept, {{80, 0}});  // clockwise: back to where it was
    EXPECT_NEAR(handle->getPosition().distance(kept), 0, 1e-3f);
    const engine::Vec2 inwards = (layer->crankCentre - kept).normalized() * 40;
    drag(kept, {inwards});  // straight towards the centre: no turn
    EXPECT_NEAR(handle->getPosition().distance(kept), 0, 1e-3f);
    EXPECT_NEAR(runnerTime(layer->skeletonNode), turn * 0.1f, 1e-5f);

    // A quarter turn in small steps.
    const float before = runnerTime(layer->skeletonNode);
    touchDown(handle->getPosition());
    engine::Vec2 finger = handle->getPosition();
    for (int i = 0; i < 20; ++i) {
        const engine::Vec2 r = finger - layer->crankCentre;
        const float a = std::atan2(r.y, r.x) + static_cast<float>(M_PI) / 40;
        finger = layer->crankCentre + engine::Vec2(std::cos(a), std::sin(a)) * 150;
        touchMove(finger);
    }
    touchUp(finger);
    EXPECT_NEAR(runnerTime(layer->skeletonNode) - before, static_cast<float>(M_PI) / 2 * 0.1f, 1e-3f);
    EXPECT_NEAR(handle->getPosition().distance(layer->crankCentre), 150, 1e-3f);

    const engine::Vec2 resting = handle->getPosition();
    tapAt(engine::Vec2(40, kH - 40));  // off the handle
    EXPECT_EQ(handle->getPosition(), resting);
}

}  // namespace
