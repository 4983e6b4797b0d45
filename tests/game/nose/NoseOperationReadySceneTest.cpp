// The nose preparation played through touches: the five steps in order into the fading nose
// operation, the pen's one-way cut line, the lamp's left limit and bar lock, the wipe copy's
// release and the syringe's put-back.
#include "NoseTestSupport.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/TransitionFade.h"
#include "game/operations/nose/KM_NoseOperationReadyScene.h"
#include "game/operations/nose/KM_NoseOperationScene.h"

using engine::Vec2;
using Prep = KM_NoseOperationReadyScene;

namespace {

// Plays the preparation by pressing, moving and releasing a simulated finger, with stepped time in
// between for the animations. The five tools open one after another, wipe, syringe, pen, cloth and
// lamp, so a test about a later tool first plays the earlier ones through the helpers. Wipe, cloth
// and lamp are brought to places on the face, while syringe and pen go to the target marker, which
// therefore has to exist when their helpers run.
class NosePreparationTest : public nosetest::NoseTest {
protected:
    // The scene is shown after the base fixture is ready. If it is missing, the fatal check keeps
    // the test body from running, so tests use prep without testing it.
    void SetUp() override {
        NoseTest::SetUp();
        prep = show<Prep>(Prep::scene());
        ASSERT_NE(prep, nullptr);
    }

    KWTouchableSprite* tool(int index) const { return prep->getTool(index); }
    Vec2 faceCentre() const { return gametest::worldCentre(prep->getFaceSprite()); }
    // The middle of the face's wipe zone.
    Vec2 wipeZone() const {
        const Vec2 f = worldPosition(prep->getFaceSprite());
        const engine::Size face = prep->getFaceSprite()->getContentSize();
        // Half the face's size is taken off its position to reach the lower left corner, then the
        // offset inside the picture is added. A 600 by 800 face at (320, 500) would have its
        // corner at (20, 100) and this point at (302, 370).
        return Vec2(f.x - 0.5f * face.width + 282, f.y - 0.5f * face.height + 270);
    }
    bool eyesShow(const char* picture) const { return gametest::showsPicture(prep->getExpressionSprite(), picture); }

    void playWipe() {
        press(gametest::worldCentre(prep->getWipeTool()));
        // Moves by the difference to the current finger position, so the finger itself lands on
        // the zone wherever the press began.
        moveBy(wipeZone() - finger);
        release();
        stepSeconds(2.2f);
    }
    void playSyringe() {
        dragPositionTo(tool(Prep::kNeedle), worldPosition(prep->getTargetMarker()));
        release();
        stepSeconds(1.2f);
        // The plunger exists once the syringe has been picked up, so it is fetched here, after the
        // drag, and not earlier.
        tapNode(prep->getNeedlePlunger());
        stepSeconds(2.0f);
    }
    void putPenOnTheLine() {
        dragPositionTo(tool(Prep::kPen), worldPosition(prep->getTargetMarker()));
        release();
        stepSeconds(0.4f);
    }
    // Takes a positive distance and splits it into four equal downward moves, so 80 becomes four
    // moves of 20. The pen must already be on the line.
    void drawDown(float distance) {
        press(gametest::worldCentre(tool(Prep::kPen)));
        for (int i = 0; i < 4; ++i) moveBy(Vec2(0, -distance / 4));
        release();
    }
    // Shared by cloth and lamp, which differ in how long they need after the release; the caller
    // passes that time.
    void dragOntoFace(int index, float seconds) {
        dragPositionTo(tool(index), faceCentre());
        release();
        stepSeconds(seconds);
    }

    // Null until SetUp has shown the scene, which keeps ownership of it.
    Prep* prep = nullptr;
};

TEST_F(NosePreparationTest, FiveToolsInOrderFadeIntoTheOperation) {
    // A tool whose turn has not come does not move.
    const Vec2 syringeAt = tool(Prep::kNeedle)->getPosition();
    dragPositionTo(tool(Prep::kNeedle), faceCentre());
    release();
    EXPECT_EQ(tool(Prep::kNeedle)->getPosition(), syringeAt);
    EXPECT_EQ(tool(Prep::kNeedle)->getColor(), engine::Color3B(50, 50, 50));

    playWipe();
    EXPECT_TRUE(prep->isToolDone(Prep::kWipe));
    EXPECT_EQ(prep->getWipeCopy(), nullptr);
    EXPECT_TRUE(tool(Prep::kNeedle)->isTouchEnabled());
    ASSERT_NE(prep->getTargetMarker(), nullptr);

    playSyringe();
    EXPECT_TRUE(prep->isToolDone(Prep::kNeedle));
    EXPECT_TRUE(prep->getProblemMark()->isVisible());
    EXPECT_EQ(tool(Prep::kNeedle)->getPosition(), prep->getToolHome(Prep::kNeedle));
    EXPECT_TRUE(eyesShow("body_bq_1_1.png"));

    putPenOnTheLine();
    ASSERT_EQ(prep->getPenDrawing(), 1);
    // Far enough to reach the end of the line. The bar stops at exactly 100, and the step is
    // completed shortly afterwards.
    drawDown(80);
    EXPECT_FLOAT_EQ(prep->getCutLineBar()->getPercentage(), 100);
    stepSeconds(0.4f);
    EXPECT_TRUE(prep->isToolDone(Prep::kPen));

    dragOntoFace(Prep::kCloth, 0.7f);
    EXPECT_TRUE(prep->isToolDone(Prep::kCloth));
    EXPECT_TRUE(gametest::showsPicture(tool(Prep::kCloth), "nose_tool_lz.png"));

    // Looks in early, 0.3 s after the release, while the lamp's step is still running. It is
    // complete 1 s later.
    dragOntoFace(Prep::kLamp, 0.3f);
    EXPECT_FALSE(prep->getMiniGameButton()->isEnabled());  // stays off once the lamp is on the face
    stepSeconds(1.0f);
    EXPECT_TRUE(prep->isToolDone(Prep::kLamp));
    EXPECT_TRUE(eyesShow("body_bq_1_1.png"));  // the eyes stayed closed to the end
    // During the change the transition is itself the running scene; the operation scene takes its
    // place once the fade is over.
    EXPECT_NE(dynamic_cast<engine::TransitionFade*>(engine::Director::instance().getRunningScene()), nullptr);
    stepSeconds(1.2f);
    EXPECT_NE(gametest::firstChildOf<KM_NoseOperationScene>(engine::Director::instance().getRunningScene()), nullptr);
    EXPECT_TRUE(gametest::effectsPlayed(*audio).empty());
}

TEST_F(NosePreparationTest, ThePenOnlyDrawsDownwardsAndStaysOnTheLineWhenLifted) {
    playWipe();
    playSyringe();
    putPenOnTheLine();
    KWTouchableSprite* pen = tool(Prep::kPen);
    const Vec2 top = pen->getPosition();
    // The pen's full path is 0.4 of the bar's height. For a bar 150 high that is 60, so moving
    // down 30 gives 50 percent.
    const float travel = 0.4f * prep->getCutLineBar()->getContentSize().height;

    press(gametest::worldCentre(pen));
    moveBy(Vec2(40, -travel / 2));
    moveBy(Vec2(-25, 30));  // up and sideways: the pen keeps to the line and its lowest point
    EXPECT_FLOAT_EQ(pen->getPositionX(), top.x);
    EXPECT_FLOAT_EQ(pen->getPositionY(), top.y - travel / 2);
    EXPECT_NEAR(prep->getCutLineBar()->getPercentage(), 50, 0.01);
    release();
    stepSeconds(0.5f);
    EXPECT_FLOAT_EQ(pen->getPositionY(), top.y - travel / 2);
    EXPECT_FLOAT_EQ(pen->getRotation(), -30);
    EXPECT_NEAR(prep->getCutLineBar()->getPercentage(), 50, 0.01);

    // The remaining half plus 4 units to spare, so rounding cannot leave the line just short of
    // its end.
    drawDown(travel / 2 + 4);
    EXPECT_FLOAT_EQ(prep->getCutLineBar()->getPercentage(), 100);
    EXPECT_EQ(prep->getFingerPrompt(), nullptr);
}

TEST_F(NosePreparationTest, TheLampIsHeldRightOfAThirdAndLocksTheBarWhileHeld) {
    playWipe();
    playSyringe();
    putPenOnTheLine();
    drawDown(80);
    stepSeconds(0.4f);
    dragOntoFace(Prep::kCloth, 0.7f);

    KWTouchableSprite* lamp = tool(Prep::kLamp);
    press(gametest::worldCentre(lamp));
    EXPECT_FALSE(prep->getMiniGameButton()->isEnabled());
    EXPECT_FALSE(prep->getToolBar()->addCoinsButton->isEnabled());
    // The lamp's x stops at 0.3 * 640 = 192 however far left the finger goes.
    moveBy(Vec2(-600, -500));  // far left and below the face
    EXPECT_FLOAT_EQ(lamp->getPositionX(), 0.3f * 640);
    release();
    // The lock lasts as long as the hold: a release away from the face frees both buttons at once.
    // The lamp does not go home as the syringe does, and can be picked up again from where it
    // lies.
    EXPECT_TRUE(prep->getMiniGameButton()->isEnabled());
    EXPECT_TRUE(prep->getToolBar()->addCoinsButton->isEnabled());
    stepSeconds(0.5f);
    EXPECT_FLOAT_EQ(lamp->getPositionX(), 0.3f * 640);  // stays where it was let go
    EXPECT_FALSE(prep->isToolDone(Prep::kLamp));
    dragOntoFace(Prep::kLamp, 1.2f);
    EXPECT_TRUE(prep->isToolDone(Prep::kLamp));
}

// A released copy falls away and cannot be steered into the wipe zone on its way down;
// afterwards the wipe can be picked up again and finished.
TEST_F(NosePreparationTest, AReleasedWipeCopyFallsAwayAndTheWipeCanBeTakenAgain) {
    press(gametest::worldCentre(prep->getWipeTool()));
    engine::Sprite* marker = prep->getTargetMarker();
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(prep->getTipPicture(), nullptr);
    moveBy(Vec2(0, 100));
    release();
    EXPECT_EQ(prep->getTipPicture(), nullptr);
    // A few frames only, so that the copy is still falling when the wipe is pressed again.
    step(3);
    engine::Sprite* copy = prep->getWipeCopy();
    ASSERT_NE(copy, nullptr);

    press(gametest::worldCentre(prep->getWipeTool()));
    EXPECT_EQ(prep->getWipeCopy(), copy);       // no second copy
    EXPECT_EQ(prep->getTargetMarker(), marker);  // nor a second marker
    // The finger enters the zone while the old copy is on its way down; the wiping must not start
    // from that.
    moveBy(wipeZone() - finger);
    EXPECT_FALSE(prep->isWipeRunning());
    release();
    stepSeconds(0.4f);
    EXPECT_EQ(prep->getWipeCopy(), nullptr);

    playWipe();
    EXPECT_TRUE(prep->isToolDone(Prep::kWipe));
}

TEST_F(NosePreparationTest, TheSyringeFrightensAtEachPickUpAndGoesHomeWhenReleasedEarly) {
    playWipe();
    KWTouchableSprite* syringe = tool(Prep::kNeedle);
    // The second pass repeats the same checks to show that an early release resets everything:
    // place, rotation, picture, plunger and stage.
    for (int pickUp = 0; pickUp < 2; ++pickUp) {
        SCOPED_TRACE(pickUp);
        press(gametest::worldCentre(syringe));
        EXPECT_FLOAT_EQ(syringe->getRotation(), 30);
        EXPECT_NE(prep->getNeedlePlunger(), nullptr);
        stepSeconds(0.65f);
        EXPECT_TRUE(eyesShow("body_bq_1_5.png"));
        // Leads the syringe away from the target, so the release counts as an early one and sends
        // it home.
        moveBy(Vec2(0, 150));
        release();
        stepSeconds(0.35f);
        EXPECT_EQ(syringe->getPosition(), prep->getToolHome(Prep::kNeedle));
        EXPECT_FLOAT_EQ(syringe->getRotation(), 0);
        EXPECT_TRUE(gametest::showsPicture(syringe, "nose_ui_yzg.png"));
        EXPECT_EQ(prep->getNeedlePlunger(), nullptr);
        EXPECT_EQ(prep->getNeedleStage(), 0);
        stepSeconds(1.0f);
    }
    EXPECT_FALSE(prep->isToolDone(Prep::kNeedle));
}

}  // namespace
