// The eye preparation played by touches: wipe, syringe with its plunger, pen along the cut
// line, cloth and lamp, then the eye operation at once; and the misses along the way.
#include "EyeTestSupport.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "game/operations/eye_face/KM_EyeOperation.h"
#include "game/operations/eye_face/KM_EyeOperationReadyScene.h"

namespace {

using engine::Vec2;
using Ready = KM_EyeOperationReadyScene;

class EyeReadySceneTest : public eyetest::EyeTest {
protected:
    void open() {
        preparation = Ready::scene();
        layer = show<Ready>(preparation);
        ASSERT_NE(layer, nullptr);
    }

    KWTouchableSprite* tool(int index) const { return layer->getTool(index); }
    Vec2 wipeZoneCentre() const {
        const engine::Sprite* e = layer->getExpressionSprite();
        const Vec2 E = e->getPosition();
        const engine::Size size = e->getContentSize();
        return layer->getBodyLayer()->convertToWorldSpace(
            Vec2(E.x - 0.5f * size.width + 258 + 59, E.y - 0.5f * size.height + 210 + 33));
    }
    Vec2 markerPoint() const { return worldPosition(layer->getTargetMarker()); }
    Vec2 faceCentre() const { return worldPosition(layer->getFaceSprite()); }

    void wipe() {
        const Vec2 at = gametest::worldCentre(layer->getWipeTool());
        touchDown(at);
        touchMove(wipeZoneCentre());
        stepSeconds(2.3f);
        touchUp(wipeZoneCentre());
    }
    void placeSyringe() {
        drag(tool(Ready::kNeedle), markerPoint());
        stepSeconds(1.2f);
    }
    void pressPlunger() {
        tapNode(layer->getNeedlePlunger());
        stepSeconds(2.0f);
    }
    void putPenOnLine() {
        drag(tool(Ready::kPen), markerPoint());
        stepSeconds(0.4f);
    }

    engine::Scene* preparation = nullptr;
    Ready* layer = nullptr;
};

TEST_F(EyeReadySceneTest, FiveToolsInOrderLeadStraightToTheEyeOperation) {
    open();
    EXPECT_TRUE(layer->isBlinking());
    EXPECT_FALSE(tool(Ready::kNeedle)->isTouchEnabled());
    EXPECT_EQ(tool(Ready::kNeedle)->getColor(), (engine::Color3B{50, 50, 50}));

    // The wipe: its tip stands against the left edge below the strip and the bar; the eyes
    // close as the copy reaches the zone and stay closed.
    touchDown(gametest::worldCentre(layer->getWipeTool()));
    ASSERT_NE(layer->getTipPicture(), nullptr);
    EXPECT_FLOAT_EQ(layer->getTipPicture()->getPositionX(), 0.5f * layer->getTipPicture()->getContentSize().width);
    EXPECT_NE(layer->getTargetMarker(), nullptr);
    touchMove(wipeZoneCentre());
    EXPECT_TRUE(layer->isWipeRunning());
    EXPECT_FALSE(layer->isBlinking());
    stepSeconds(2.3f);
    touchUp(wipeZoneCentre());
    EXPECT_TRUE(layer->isToolDone(Ready::kWipe));
    EXPECT_EQ(layer->getWipeCopy(), nullptr);
    EXPECT_TRUE(gametest::showsPicture(layer->getExpressionSprite(), "body_bq_1_1.png"));
    EXPECT_TRUE(tool(Ready::kNeedle)->isTouchEnabled());

    // The syringe: marker and arrow both show until the plunger is pressed.
    placeSyringe();
    EXPECT_EQ(layer->getNeedleStage(), 1);
    EXPECT_TRUE(layer->getProblemMark()->isVisible());
    EXPECT_NE(layer->getTargetMarker(), nullptr);
    EXPECT_NE(layer->getArrowPrompt(), nullptr);
    pressPlunger();
    EXPECT_TRUE(layer->isToolDone(Ready::kNeedle));
    EXPECT_EQ(layer->getArrowPrompt(), nullptr);
    EXPECT_EQ(tool(Ready::kNeedle)->getPosition(), layer->getToolHome(Ready::kNeedle));
    EXPECT_TRUE(gametest::showsPicture(layer->getExpressionSprite(), "body_bq_1_1.png"));

    putPenOnLine();
    Vec2 finger = gametest::worldCentre(tool(Ready::kPen));
    touchDown(finger);
    for (int i = 0; i < 4; ++i) touchMove(finger += Vec2(30, 0));
    touchUp(finger);
    EXPECT_FLOAT_EQ(layer->getCutLineBar()->getPercentage(), 100);
    stepSeconds(0.4f);
    EXPECT_TRUE(layer->isToolDone(Ready::kPen));
    EXPECT_FLOAT_EQ(tool(Ready::kPen)->getRotation(), -30);

    drag(tool(Ready::kCloth), faceCentre());
    stepSeconds(0.7f);
    EXPECT_TRUE(layer->isToolDone(Ready::kCloth));
    EXPECT_TRUE(gametest::showsPicture(tool(Ready::kCloth), "eye_tool_lz.png"));

    // Held, the lamp keeps the bar and the gift button off; its hit leaves them off.
    KM_CommonTopToolBarLayer* bar = layer->getToolBar();
    drag(tool(Ready::kLamp), faceCentre(), false);
    EXPECT_FALSE(bar->addCoinsButton->isEnabled());
    EXPECT_FALSE(layer->getMiniGameButton()->isEnabled());
    touchUp(faceCentre());
    stepSeconds(1.0f);
    EXPECT_FALSE(bar->addGemsButton->isEnabled());
    stepSeconds(0.2f);
    engine::Scene* running = engine::Director::instance().getRunningScene();
    EXPECT_NE(gametest::firstChildOf<KM_EyeOperation>(running), nullptr);
}

TEST_F(EyeReadySceneTest, OnTheCutLineThePenOnlyMovesRightAndKeepsItsProgressWhenLifted) {
    open();
    wipe();
    placeSyringe();
    pressPlunger();
    putPenOnLine();
    KWTouchableSprite* pen = tool(Ready::kPen);
    ASSERT_EQ(layer->getPenDrawing(), 1);
    ASSERT_NE(layer->getFingerPrompt(), nullptr);

    Vec2 finger = gametest::worldCentre(pen);
    touchDown(finger);
    touchMove(finger += Vec2(45, 0));
    EXPECT_NEAR(layer->getCutLineBar()->getPercentage(), 50, 0.5);
    const Vec2 held = pen->getPosition();
    touchMove(finger += Vec2(-20, 0));
    touchMove(finger += Vec2(0, 40));
    EXPECT_EQ(pen->getPosition(), held);
    touchUp(finger);
    step(30);
    EXPECT_EQ(pen->getPosition(), held);
    EXPECT_FLOAT_EQ(pen->getRotation(), -30);
    EXPECT_NEAR(layer->getCutLineBar()->getPercentage(), 50, 0.5);

    finger = gametest::worldCentre(pen);
    touchDown(finger);
    touchMove(finger += Vec2(30, 0));
    EXPECT_LT(layer->getCutLineBar()->getPercentage(), 100);
    touchMove(finger += Vec2(20, 0));
    touchUp(finger);
    EXPECT_FLOAT_EQ(layer->getCutLineBar()->getPercentage(), 100);
    EXPECT_EQ(layer->getFingerPrompt(), nullptr);
}

TEST_F(EyeReadySceneTest, MissesPutToolsBackAndLeaveTheFaceAsItWas) {
    open();
    // A wipe copy released before the zone falls away; the eyes stay open, the blink goes on.
    const Vec2 wipeAt = gametest::worldCentre(layer->getWipeTool());
    touchDown(wipeAt);
    touchMove(Vec2(320, 300));
    touchUp(Vec2(320, 300));
    engine::Sprite* marker = layer->getTargetMarker();
    ASSERT_NE(marker, nullptr);
    stepSeconds(0.4f);
    EXPECT_EQ(layer->getWipeCopy(), nullptr);
    EXPECT_TRUE(layer->isBlinking());
    EXPECT_FALSE(layer->isToolDone(Ready::kWipe));
    EXPECT_FALSE(tool(Ready::kNeedle)->isTouchEnabled());

    // A second pick-up makes no second marker; a copy still falling is not doubled either.
    touchDown(wipeAt);
    EXPECT_EQ(layer->getTargetMarker(), marker);
    touchUp(wipeAt);
    touchDown(wipeAt);
    touchMove(wipeZoneCentre());
    EXPECT_TRUE(layer->isWipeRunning());
    stepSeconds(2.3f);
    touchUp(wipeZoneCentre());
    EXPECT_TRUE(layer->isToolDone(Ready::kWipe));

    // The syringe released short of the marker goes home with its table picture.
    KWTouchableSprite* syringe = tool(Ready::kNeedle);
    drag(syringe, Vec2(320, 300));
    EXPECT_EQ(layer->getNeedlePlunger(), nullptr);
    stepSeconds(0.4f);
    EXPECT_EQ(syringe->getPosition(), layer->getToolHome(Ready::kNeedle));
    EXPECT_TRUE(gametest::showsPicture(syringe, "nose_ui_yzg.png"));
    EXPECT_EQ(layer->getNeedleStage(), 0);
}

TEST_F(EyeReadySceneTest, ThePlungerAnswersOnlyOnceTheSyringeLiesOnTheMark) {
    open();
    wipe();
    drag(tool(Ready::kNeedle), markerPoint());
    stepSeconds(0.5f);
    // Still sliding onto the mark: pressing now would run the stroke and the slide together.
    tapNode(layer->getNeedlePlunger());
    EXPECT_EQ(layer->getNeedleStage(), 1);
    EXPECT_FALSE(layer->isToolInUse(Ready::kNeedle));
    stepSeconds(0.7f);

    tapNode(layer->getNeedlePlunger());
    EXPECT_EQ(layer->getNeedleStage(), 2);
    stepSeconds(0.3f);
    tapNode(layer->getNeedlePlunger());
    stepSeconds(2.0f);
    EXPECT_TRUE(layer->isToolDone(Ready::kNeedle));
    EXPECT_TRUE(tool(Ready::kPen)->isTouchEnabled());
    EXPECT_EQ(tool(Ready::kNeedle)->getPosition(), layer->getToolHome(Ready::kNeedle));
}

}  // namespace
