// The skeleton state-machine scene: the packaged state table driving track 0, the balloon's
// attachment hit test, the draggable picture above it and the close button.
#include <string>

#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/devscenes/HelloWorld2.h"
#include "game/ui/KWTouchableSprite.h"
#include "tests/game/devscenes/DevScenesTestSupport.h"

namespace {

// Drives the skeleton state machine both by direct calls to changeStateWithCondition and by
// touches sent through the window. Each test builds a fresh scene, so it begins in state "none"
// with nothing on track 0, and reads the outcome from the layer's state names, the track entry and
// the captured log. The helper trackAnimation needs a skeleton node that was built; it gives an
// empty string while the track is empty.
class StateMachineSceneTest : public devscenestest::DevScenesTest {
protected:
    HelloWorld2* runScene() {
        run(HelloWorld2::createScene());
        return layerOf<HelloWorld2>(engine::Director::instance().getRunningScene());
    }
    static std::string trackAnimation(HelloWorld2* layer) {
        const engine::TrackEntry* entry = layer->skeletonNode->getCurrent(0);
        return entry && entry->getAnimation() ? entry->getAnimation()->getName() : "";
    }
};

// The path walked is "none" to "idle" on "start", then "idle" to "wave" on "touch". Before each
// step a condition that the current state does not know is tried, to show that the lookup is made
// in the current state only.
TEST_F(StateMachineSceneTest, TableConditionsSetTheNamedAnimationsAndMoveTheState) {
    HelloWorld2* layer = runScene();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->skeletonNode, nullptr);
    EXPECT_EQ(layer->currentState, "none");
    EXPECT_EQ(layer->nextState, "");
    EXPECT_EQ(layer->skeletonNode->getCurrent(0), nullptr) << "no animation until a transition";
    EXPECT_TRUE(layer->skeletonNode->getDebugSlotsEnabled());
    EXPECT_EQ(layer->skeletonNode->getPosition(), engine::Vec2(kW / 2, 200));
    // One trace line per state of the table.
    EXPECT_EQ(linesStartingWith("none: {").size(), 1u);
    EXPECT_EQ(linesStartingWith("idle: {").size(), 1u);
    EXPECT_EQ(linesStartingWith("wave: {").size(), 1u);

    layer->changeStateWithCondition("touch");  // only "idle" knows it: nothing happens
    EXPECT_EQ(layer->currentState, "none");
    // An unknown condition must leave the track alone as well as the state name.
    EXPECT_EQ(layer->skeletonNode->getCurrent(0), nullptr);

    layer->changeStateWithCondition("start");
    EXPECT_EQ(layer->currentState, "idle");
    EXPECT_EQ(trackAnimation(layer), "idle");
    EXPECT_TRUE(layer->skeletonNode->getCurrent(0)->getLoop());

    layer->changeStateWithCondition("start");  // only "none" knows it
    EXPECT_EQ(layer->currentState, "idle");

    layer->changeStateWithCondition("touch");
    EXPECT_EQ(layer->currentState, "wave");
    EXPECT_EQ(trackAnimation(layer), "wave");
    EXPECT_FALSE(layer->skeletonNode->getCurrent(0)->getLoop()) << "no \"loop\" key: plays once";

    // The skeleton advances with time, so the set animation plays.
    const float before = layer->skeletonNode->getCurrent(0)->getTime();
    step(6);
    EXPECT_GT(layer->skeletonNode->getCurrent(0)->getTime(), before);
}

TEST_F(StateMachineSceneTest, ConditionLeadingToAMissingStateKeepsTheCurrentOne) {
    HelloWorld2* layer = runScene();
    ASSERT_NE(layer, nullptr);
    layer->changeStateWithCondition("lost");
    // The target's name is stored even though the table has no such state, so nextState and
    // currentState differ after a failed move. The track stays empty because no animation was set.
    EXPECT_EQ(layer->nextState, "nowhere");
    EXPECT_EQ(layer->currentState, "none");
    EXPECT_EQ(layer->skeletonNode->getCurrent(0), nullptr);
    // Keys that hold the state's own data are no conditions.
    layer->changeStateWithCondition("start");
    // These keys sit beside the conditions in the entry for "idle". Taking one for a condition
    // would use its value as the name of a state.
    layer->changeStateWithCondition("animation_name");
    layer->changeStateWithCondition("loop");
    EXPECT_EQ(layer->currentState, "idle");
}

TEST_F(StateMachineSceneTest, TouchInsideTheBalloonBoxLogsItsAttachmentOnce) {
    HelloWorld2* layer = runScene();
    ASSERT_NE(layer, nullptr);
    // The size checks keep the taps below meaningful: with an empty box, its centre and its corner
    // would be the same point.
    const engine::Rect box = layer->balloonBox();
    ASSERT_GT(box.size.width, 0);
    ASSERT_GT(box.size.height, 0);
    const std::string hit = "------  Touche Attachment one_balloon_body";

    log.clear();
    tapAt(engine::Vec2(box.midX(), box.midY()));
    tapAt(box.origin);  // the edge counts
    // Two taps give two lines, one each; a hit logged twice for one touch would make the count
    // larger.
    EXPECT_EQ(linesStartingWith(hit).size(), 2u);

    log.clear();
    // Five units beyond the right edge, then five below the lower edge, each time with the other
    // coordinate in the middle, so a single side decides each miss.
    tapAt(engine::Vec2(box.maxX() + 5, box.midY()));
    tapAt(engine::Vec2(box.midX(), box.minY() - 5));
    // The helper finds its text anywhere in a line, so this shorter piece rules out a hit on any
    // attachment, not just the balloon body.
    EXPECT_TRUE(linesStartingWith("Touche Attachment").empty());
}

TEST_F(StateMachineSceneTest, DraggedPictureSwallowsItsTouchesAndTheCloseButtonEnds) {
    HelloWorld2* layer = runScene();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->dragSprite, nullptr);
    KWTouchableSprite* picture = layer->dragSprite;
    EXPECT_EQ(picture->getPosition(), engine::Vec2(kW * 0.1f, 50));
    EXPECT_EQ(picture->getScale(), 2);
    EXPECT_EQ(picture->getDelegate(), static_cast<KWTouchableSpriteDelegate*>(layer));

    // Put the balloon right under the picture: its touches must not reach the hit test.
    const engine::Rect box = layer->balloonBox();
    const engine::Vec2 boxCentre(box.midX(), box.midY());
    // Shifting the node by the distance from the box's centre to the picture carries the balloon
    // along with it. The assertion that follows proves the overlap; without it, an empty log would
    // say nothing about swallowed touches.
    layer->skeletonNode->setPosition(layer->skeletonNode->getPosition() + (picture->getPosition() - boxCentre));
    ASSERT_TRUE(layer->balloonBox().containsPoint(picture->getPosition()));

    log.clear();
    const engine::Vec2 start = picture->getPosition();
    touchDown(start);
    touchMove(start + engine::Vec2(30, 40));
    touchUp(start + engine::Vec2(30, 40));
    // The picture moves by exactly the finger's own displacement, here 30 and 40.
    EXPECT_EQ(picture->getPosition(), start + engine::Vec2(30, 40));
    EXPECT_TRUE(linesStartingWith("Touche Attachment").empty());

    auto* menu = gametest::firstChildOf<engine::Menu>(layer);
    ASSERT_NE(menu, nullptr);
    auto* close = gametest::firstChildOf<engine::MenuItemImage>(menu);
    ASSERT_NE(close, nullptr);
    const engine::Size size = close->getContentSize();
    // The item is placed by its centre, so half its size in from the right and up from the bottom
    // puts it flush in the lower right corner.
    EXPECT_EQ(close->getPosition(), engine::Vec2(kW - size.width / 2, size.height / 2));
    tapAt(gametest::worldCentre(close));
    EXPECT_TRUE(engine::Director::instance().isEnded());
}

}  // namespace
