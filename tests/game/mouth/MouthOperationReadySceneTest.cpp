// The mouth preparation played by touches: wipe, syringe, pen, towel and lamp in order, the
// put-backs, the pen held on its line, and the fade into the mouth operation.
#include "MouthTestSupport.h"

#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/TransitionFade.h"
#include "game/operations/mouth/KM_MouthOperationReadyScene.h"
#include "game/operations/mouth/KM_MouthOperationScene.h"

using namespace engine;

namespace {

// Plays the mouth preparation with simulated touches and checks tools, pictures and buttons after
// each action. The steps build on one another: a tool is locked until the one before it is done,
// so tests of a late tool first run wipe(), useSyringe() and drawCutLine() in that order. The
// helpers wait out the animations between touches. Drags that pass false keep the finger down, so
// that the state during a hold can be checked.
class MouthReadyTest : public mouthtest::MouthTest {
protected:
    KM_MouthOperationReadyScene* open() {
        show(KM_MouthOperationReadyScene::scene());
        layer = gametest::firstChildOf<KM_MouthOperationReadyScene>(Director::instance().getRunningScene());
        return layer;
    }

    Sprite* tool(int i) const { return layer->getTool(i); }

    // A world point inside the wipe zone: the middle of the 150 x 46 rectangle over the lips.
    Vec2 wipeZoneCentre() const {
        // Goes from the sprite's centre back to its lower-left corner, adds the offset of the zone
        // (138, 44), then half of its 150 x 46 size (75, 23).
        const Sprite* e = layer->getExpressionSprite();
        const Vec2 at = worldPosition(e);
        const Size es = e->getContentSize();
        return Vec2(at.x - 0.5f * es.width + 138 + 75, at.y - 0.5f * es.height + 44 + 23);
    }

    // Picks the wipe up with a small move before going to the zone, then waits 12 * 0.3 + 0.5 =
    // 4.1 seconds for the wiping to finish. No release is sent, as the step completes with the
    // finger still down.
    void wipe() {
        const Vec2 start = gametest::worldCentre(tool(0));
        touchDown(start);
        touchMove(start + Vec2(5, 5));
        touchMove(wipeZoneCentre());
        stepSeconds(12 * 0.3f + 0.5f);
    }

    // Needs a finished wipe, because the target marker it drags to appears with that step. Setting
    // the syringe down and pressing its plunger are two separate actions with a wait after each.
    void useSyringe() {
        drag(tool(1), worldPosition(layer->getTargetMarker()));
        stepSeconds(0.4f);
        // A failure here leaves the helper but not the test that called it, so the caller's own
        // checks still run.
        ASSERT_EQ(layer->getNeedleStage(), 1);
        tapNode(layer->getNeedlePlunger());
        stepSeconds(0.9f + 0.4f);
    }

    // Needs the syringe step done. The first drag puts the pen on the line, and the second one
    // draws.
    void drawCutLine() {
        drag(tool(2), worldPosition(layer->getTargetMarker()));
        stepSeconds(0.4f);
        ASSERT_EQ(layer->getPenDrawing(), 1);
        const ProgressTimer* bar = layer->getCutLineBar();
        // The line is as long as the bar's width times 0.3: a bar 400 wide gives 120. The drag
        // goes 4 further, to make sure that the end is reached.
        const float length = bar->getContentSize().width * 0.3f;
        drag(tool(2), worldPosition(tool(2)) + Vec2(length + 4, 0));
        stepSeconds(0.4f);
    }

    KM_MouthOperationReadyScene* layer = nullptr;
};

TEST_F(MouthReadyTest, FivePreparationStepsInOrderFadeIntoTheMouthOperation) {
    ASSERT_NE(open(), nullptr);
    // Starts at 1 because the wipe, tool 0, is the one tool open from the beginning.
    for (int i = 1; i < KM_MouthOperationReadyScene::kToolCount; ++i) {
        EXPECT_FALSE(static_cast<KWTouchableSprite*>(tool(i))->isTouchEnabled()) << i;
        EXPECT_EQ(tool(i)->getColor(), Color3B(50, 50, 50)) << i;
    }
    // Out of turn: the towel does not follow the finger.
    const Vec2 towelHome = tool(3)->getPosition();
    drag(tool(3), gametest::worldCentre(layer->getFaceSprite()));
    EXPECT_EQ(tool(3)->getPosition(), towelHome);

    wipe();
    EXPECT_TRUE(layer->isToolDone(0));
    EXPECT_EQ(layer->getWipeCopy(), nullptr);
    ASSERT_NE(layer->getTargetMarker(), nullptr);
    EXPECT_TRUE(static_cast<KWTouchableSprite*>(tool(1))->isTouchEnabled());

    useSyringe();
    EXPECT_TRUE(layer->isToolDone(1));
    EXPECT_TRUE(gametest::showsPicture(tool(1), "nose_ui_yzg.png"));
    // Compared with a small tolerance, since the tool gets home by moving there.
    EXPECT_LT(tool(1)->getPosition().distance(layer->getToolHome(1)), 0.5f);
    EXPECT_TRUE(gametest::showsPicture(layer->getExpressionSprite(), "body_bq_1_1.png"));  // eyes closed

    drawCutLine();
    EXPECT_FLOAT_EQ(layer->getCutLineBar()->getPercentage(), 100);
    EXPECT_TRUE(layer->isToolDone(2));
    EXPECT_EQ(layer->getFingerPrompt(), nullptr);

    drag(tool(3), gametest::worldCentre(layer->getFaceSprite()));
    stepSeconds(0.7f);
    EXPECT_TRUE(layer->isToolDone(3));
    EXPECT_TRUE(gametest::showsPicture(tool(3), "mouth_tool_lz.png"));

    // The lamp is held over the face without letting go, and the step has to complete during the
    // hold.
    drag(tool(4), gametest::worldCentre(layer->getFaceSprite()), false);
    EXPECT_FALSE(layer->getMiniGameButton()->isEnabled());
    stepSeconds(0.3f + 0.8f + 0.1f);
    EXPECT_TRUE(layer->isToolDone(4));
    // The mini-game button must not come back between the end of the last step and the fade, or a
    // tap could open something else in the middle of the switch.
    EXPECT_FALSE(layer->getMiniGameButton()->isEnabled());
    EXPECT_NE(dynamic_cast<TransitionFade*>(Director::instance().getRunningScene()), nullptr);
    // Lets the fade run out; until then the running scene is the transition and not the operation.
    stepSeconds(1.1f);
    EXPECT_NE(gametest::firstChildOf<KM_MouthOperationScene>(Director::instance().getRunningScene()), nullptr);
}

TEST_F(MouthReadyTest, AReleasedWipeFallsAwayAndASyringeReleasedEarlyGoesHome) {
    ASSERT_NE(open(), nullptr);
    const Vec2 start = gametest::worldCentre(tool(0));
    touchDown(start);
    // Straight up and away from the lips: enough to create the copy and the tip, but outside the
    // wipe zone.
    touchMove(start + Vec2(0, 100));
    ASSERT_NE(layer->getWipeCopy(), nullptr);
    EXPECT_NE(layer->getTipPicture(), nullptr);
    touchUp(start + Vec2(0, 100));
    stepSeconds(0.4f);
    EXPECT_EQ(layer->getWipeCopy(), nullptr);
    EXPECT_FALSE(layer->isToolDone(0));

    wipe();
    // A point away from the target marker, with the finger still down, so that the picture used
    // while holding can be seen before the release.
    drag(tool(1), Vec2(320, 300), false);
    EXPECT_TRUE(gametest::showsPicture(tool(1), "nose_tool_zt.png"));
    touchUp(Vec2(320, 300));
    stepSeconds(0.4f);
    EXPECT_LT(tool(1)->getPosition().distance(layer->getToolHome(1)), 0.5f);
    EXPECT_TRUE(gametest::showsPicture(tool(1), "nose_ui_yzg.png"));
    EXPECT_EQ(layer->getNeedlePlunger(), nullptr);
    // An early release must leave no trace of the injection: no plunger and stage 0, so the
    // syringe can be tried again.
    EXPECT_EQ(layer->getNeedleStage(), 0);
}

TEST_F(MouthReadyTest, ThePenStaysOnItsLineOnlyGoesRightAndKeepsItsProgressWhenLifted) {
    ASSERT_NE(open(), nullptr);
    wipe();
    useSyringe();
    drag(tool(2), worldPosition(layer->getTargetMarker()));
    stepSeconds(0.4f);
    ASSERT_EQ(layer->getPenDrawing(), 1);
    const float lineY = tool(2)->getPositionY();
    const float length = layer->getCutLineBar()->getContentSize().width * 0.3f;

    // Half the line to the right and 80 upwards: x has to follow the finger while y stays on the
    // line.
    drag(tool(2), worldPosition(tool(2)) + Vec2(0.5f * length, 80), false);
    EXPECT_FLOAT_EQ(tool(2)->getPositionY(), lineY);
    const float reached = tool(2)->getPositionX();
    // The same touch goes on, now 30 to the left, and the pen must not give back what it has
    // drawn.
    touchMove(gametest::worldCentre(tool(2)) + Vec2(-30, 0));
    EXPECT_FLOAT_EQ(tool(2)->getPositionX(), reached);
    // Released far from the pen, at the origin, which must not move it or change its progress.
    touchUp(Vec2());
    // Half the length drawn means about 50 percent; the margin of 1 covers small differences in
    // the drag.
    EXPECT_NEAR(layer->getCutLineBar()->getPercentage(), 50, 1);
    stepSeconds(0.4f);
    EXPECT_FLOAT_EQ(tool(2)->getPositionX(), reached);  // a pen on the line stays there
    EXPECT_FALSE(layer->isToolDone(2));
}

TEST_F(MouthReadyTest, TheLampIsHeldRightOfThreeTenthsOfTheWidthAndStaysWhereReleased) {
    ASSERT_NE(open(), nullptr);
    wipe();
    useSyringe();
    drawCutLine();
    drag(tool(3), gametest::worldCentre(layer->getFaceSprite()));
    stepSeconds(0.7f);
    // Down first, then left, so the lamp never crosses the face.
    const Vec2 start = gametest::worldCentre(tool(4));
    touchDown(start);
    touchMove(start + Vec2(0, -450));
    // Asks for a place far beyond the left limit, so the lamp has to stop at 0.3 * 640 = 192.
    touchMove(start + Vec2(-600, -450));
    EXPECT_FLOAT_EQ(tool(4)->getPositionX(), 0.3f * 640);
    // Locked while the lamp is held and open again after the release.
    EXPECT_FALSE(layer->getToolBar()->addGemsButton->isEnabled());
    touchUp(start + Vec2(-600, -450));
    stepSeconds(0.4f);
    EXPECT_FLOAT_EQ(tool(4)->getPositionX(), 0.3f * 640);
    EXPECT_TRUE(layer->getToolBar()->addGemsButton->isEnabled());
    EXPECT_TRUE(layer->getMiniGameButton()->isEnabled());
    // The lamp did not get to the face, so letting go of it must not count as the last step.
    EXPECT_FALSE(layer->isToolDone(4));
}

}  // namespace
