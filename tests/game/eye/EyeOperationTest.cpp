// The eye operation played by touches: the five steps in order with their credits, the two
// sweeps, the locked eyelashes, and the finish and skip chains.
#include <algorithm>

#include "EyeTestSupport.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameSettingsKeys.h"
#include "game/dialogs/UI_CoinsNotEnoughDialog.h"
#include "game/dialogs/UI_Congratulations.h"
#include "game/dialogs/UI_GameToolsResultDialog.h"
#include "game/dialogs/UI_UnlockToolDialog.h"
#include "game/hall/KM_DisplayScene.h"
#include "game/hall/KM_HallScene.h"
#include "game/operations/OperationFrame.h"
#include "game/operations/eye_face/KM_EyeOperation.h"

namespace {

using engine::Vec2;

// Plays the eye operation by simulated touches and reads the outcome from tool positions, stored
// settings and the dialogs on the running scene. The helpers each use one tool and step the clock
// until its effect has landed, so a test can chain them, but only in table order: a tool takes no
// touches before the step ahead of it is done. open() has to come before any of them, as it fills
// the layer pointer they read. Coins gather under KEY_WIN_COINS during play and are added to
// My_Coins after a Congratulations dialog is confirmed.
class EyeOperationTest : public eyetest::EyeTest {
protected:
    void open() {
        operation = KM_EyeOperation::scene();
        layer = show<KM_EyeOperation>(operation);
        ASSERT_NE(layer, nullptr);
    }

    KWTouchableSprite* tool(int index) const { return layer->getTool(index); }
    Vec2 antiseptic() const { return boxCentre(layer->getAntisepticSprite()); }

    // The 1.3 s covers the whole step: afterwards the coins are credited and the laser takes
    // touches.
    void useCotton() {
        drag(tool(KM_EyeOperation::kCotton), antiseptic());
        stepSeconds(1.3f);
    }
    // Puts the sweeping tool on the line, then sweeps it right in steps of `stepX`.
    void sweep(int index, int steps, float stepX = 30) {
        // This first drag only parks the tool on the line. The sweep needs a second pick-up, taken
        // from wherever the tool settled, so the finger position is read again after the wait.
        drag(tool(index), antiseptic());
        stepSeconds(0.3f);
        Vec2 finger = gametest::worldCentre(tool(index));
        touchDown(finger);
        // The finger moves on cumulatively: 11 steps of 30 travel 330 points, enough to fill the
        // bar from the parking spot.
        for (int i = 0; i < steps; ++i) touchMove(finger += Vec2(stepX, 0));
        touchUp(finger);
    }
    // One drop starts the whole cut; 2.2 s is long enough for all three snip sounds and the
    // falling lashes.
    void useScissors() {
        drag(tool(KM_EyeOperation::kScissors), antiseptic());
        stepSeconds(2.2f);
    }
    // Leaves 20 + 20 + 20 + 40 = 100 coins earned and the eyelashes as the one step to go. The 0.3
    // s after each sweep lets the next tool be enabled before it is dragged.
    void playUpToLashes() {
        useCotton();
        sweep(KM_EyeOperation::kLaser, 11);
        stepSeconds(0.3f);
        sweep(KM_EyeOperation::kOintment, 11);
        stepSeconds(0.3f);
        useScissors();
    }
    int lashesFallen() const {
        int count = 0;
        // showsPicture adds 1 for a match and 0 otherwise, so other children of the tool layer do
        // not count.
        for (engine::Node* child : layer->getToolLayer()->getChildren()) count += gametest::showsPicture(child, "eye_jm.png");
        return count;
    }
    // Asks for the running scene on each call, so it finds dialogs over the operation and, after a
    // scene change, the layer of the new scene.
    template <class T>
    std::vector<T*> onScene() const {
        return gametest::childrenOf<T>(engine::Director::instance().getRunningScene());
    }
    // Exact comparison on purpose: a button still scaling in or out counts as not shown.
    bool skipShown() const { return layer->getToolBar()->skipButton->getScale() == 1.0f; }

    engine::Scene* operation = nullptr;
    KM_EyeOperation* layer = nullptr;
};

TEST_F(EyeOperationTest, AFullPlayThroughCreditsEveryToolOnceAndEndsInTheResultScene) {
    // Stored before open(), because the lock is checked as soon as the scene is built.
    writeSetting(GameKeys::unlock_yanjiemao, true);
    writeSetting(GameKeys::My_Coins, 100);
    open();
    EXPECT_FALSE(layer->getLockSprite()->isVisible());
    EXPECT_EQ(gametest::hostCallsOf(*bridge, "logFlurryEvent").size(), 1u);

    useCotton();
    EXPECT_TRUE(layer->isToolDone(KM_EyeOperation::kCotton));
    EXPECT_EQ(storedInt("KEY_WIN_COINS"), 20);
    EXPECT_TRUE(tool(KM_EyeOperation::kLaser)->isTouchEnabled());
    EXPECT_EQ(tool(KM_EyeOperation::kLaser)->getColor(), engine::Color3B::white());

    sweep(KM_EyeOperation::kLaser, 11);
    stepSeconds(0.3f);
    EXPECT_FLOAT_EQ(layer->getLaserBar()->getPercentage(), 100);
    // The stage is 1 while the laser lies on the line and must be back at 0 once the sweep is
    // complete.
    EXPECT_EQ(layer->getLaserStage(), 0);
    EXPECT_EQ(storedInt("KEY_WIN_COINS"), 40);

    sweep(KM_EyeOperation::kOintment, 11);
    stepSeconds(0.3f);
    EXPECT_EQ(storedInt("KEY_WIN_COINS"), 60);
    EXPECT_FALSE(layer->getDypSprite()->isVisible());
    EXPECT_EQ(layer->getSypSprite()->getOpacity(), 255);
    EXPECT_TRUE(layer->getTablePicture(KM_EyeOperation::kOintment)->isVisible());

    useScissors();
    // The scissors pay 40 where the three tools before them paid 20 each: 60 + 40 = 100.
    EXPECT_EQ(storedInt("KEY_WIN_COINS"), 100);
    EXPECT_EQ(gametest::effectCount(*audio, "jianzi.mp3"), 3);
    EXPECT_EQ(lashesFallen(), 30);
    EXPECT_TRUE(gametest::showsPicture(layer->getLashesSprite(), "eye_problem_jm_2.png"));
    EXPECT_TRUE(tool(KM_EyeOperation::kLashes)->isTouchEnabled());

    drag(tool(KM_EyeOperation::kLashes), boxCentre(layer->getLashesSprite()));
    // Two frames are enough here, as the lashes are credited on the drop without a long animation;
    // they pay 100, which makes 200.
    step(2);
    EXPECT_EQ(storedInt("KEY_WIN_COINS"), 200);
    EXPECT_TRUE(layer->isFinished());
    stepSeconds(1.8f);

    std::vector<UI_Congratulations*> done = onScene<UI_Congratulations>();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_FALSE(done[0]->isSkipForm());
    // The pass is stored by the time the dialog appears, before the player confirms anything.
    EXPECT_TRUE(storedBool("LEVEL_2_PASSED_1"));
    EXPECT_EQ(GameSharedService::getGameInstance()->getSceneId(), 2);
    stepSeconds(0.3f);
    tapNode(done[0]->getConfirmItem());
    stepSeconds(0.5f);
    // The 100 coins owned at the start plus the 200 earned.
    EXPECT_EQ(storedInt("My_Coins"), 300);
    // The bar's buttons are off under the final book: its skip cannot lead to the hall.
    EXPECT_FALSE(layer->getToolBar()->skipButton->isEnabled());
    EXPECT_FALSE(layer->getToolBar()->nextButton->isEnabled());
    tapNode(layer->getToolBar()->skipButton);
    step();
    EXPECT_TRUE(onScene<UI_Congratulations>().empty());

    tapNode(layer->getToolsBook()->getCloseItem());
    step(2);
    EXPECT_FALSE(onScene<KM_DisplayScene>().empty());
    // Closing the book only changes the scene; the coins were paid at the confirmation and must
    // not be paid again.
    EXPECT_EQ(storedInt("My_Coins"), 300);
}

TEST_F(EyeOperationTest, AToolOutOfTurnStaysAndAnEarlyReleaseGoesHomeWithoutCredit) {
    open();
    KWTouchableSprite* laser = tool(KM_EyeOperation::kLaser);
    const Vec2 laserHome = laser->getPosition();
    EXPECT_EQ(laser->getColor(), (engine::Color3B{50, 50, 50}));
    drag(laser, antiseptic());
    step(20);
    EXPECT_EQ(laser->getPosition(), laserHome);
    EXPECT_FALSE(layer->isStepRunning());

    KWTouchableSprite* cotton = tool(KM_EyeOperation::kCotton);
    // The last argument keeps the finger down, so the tip and the hidden skip button can be
    // checked while the tool is held.
    drag(cotton, Vec2(320, 300), false);
    EXPECT_TRUE(gametest::showsPicture(layer->getTipPicture(), "tst_ts_10.png"));
    stepSeconds(0.15f);
    EXPECT_FALSE(skipShown());
    touchUp(Vec2(320, 300));
    stepSeconds(0.4f);
    EXPECT_EQ(cotton->getPosition(), layer->getToolHome(KM_EyeOperation::kCotton));
    EXPECT_TRUE(cotton->isTouchEnabled());
    // The way home has ended and no other action may be left running on the cotton.
    EXPECT_EQ(cotton->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(layer->getTipPicture(), nullptr);
    EXPECT_TRUE(skipShown());
    EXPECT_EQ(storedInt("KEY_WIN_COINS"), 0);
    EXPECT_FALSE(layer->isToolDone(KM_EyeOperation::kCotton));

    // The antiseptic has faded in: the cotton cannot hit a second time.
    useCotton();
    EXPECT_EQ(storedInt("KEY_WIN_COINS"), 20);
    EXPECT_FALSE(cotton->isTouchEnabled());
}

TEST_F(EyeOperationTest, TheLaserSweepOnlyGoesRightAndSurvivesARelease) {
    open();
    useCotton();
    KWTouchableSprite* laser = tool(KM_EyeOperation::kLaser);
    drag(laser, antiseptic());
    stepSeconds(0.3f);
    ASSERT_EQ(layer->getLaserStage(), 1);
    EXPECT_TRUE(layer->getFingerPrompt()->isVisible());

    // The fill reaches from the line's left end to the laser.
    engine::ProgressTimer* bar = layer->getLaserBar();
    auto laserAlong = [&] {
        // The laser's x in the bar's own coordinates as a percentage of its width, so halfway
        // along gives 50. Clamped because the laser may stand beyond either end while the bar
        // stays within 0 to 100.
        return std::clamp(OperationFrame::positionIn(laser, bar).x / bar->getContentSize().width * 100, 0.0f, 100.0f);
    };
    Vec2 finger = gametest::worldCentre(laser);
    touchDown(finger);
    touchMove(finger += Vec2(20, 0));
    const float shown = bar->getPercentage();
    EXPECT_NEAR(shown, laserAlong(), 0.01);
    EXPECT_GT(shown, 20);  // put down mid-line, the fill starts there, not at 0
    EXPECT_LT(shown, 100);
    const Vec2 held = laser->getPosition();
    // Neither a move left nor one straight up may shift the laser or take back any of the fill.
    touchMove(finger += Vec2(-30, 0));
    touchMove(finger += Vec2(0, 50));
    EXPECT_EQ(laser->getPosition(), held);
    EXPECT_NEAR(bar->getPercentage(), shown, 0.01);

    // Lifted from the line the laser stays; a new pick-up carries on and adds a beam.
    touchUp(finger);
    step(20);
    EXPECT_EQ(laser->getPosition(), held);
    // The finger has drifted off the laser by now, 10 points left and 50 up from it, so the new
    // press must start from the laser's own centre.
    finger = gametest::worldCentre(laser);
    touchDown(finger);
    int beams = 0;
    for (engine::Node* child : laser->getChildren())
        beams += gametest::showsPicture(child, "eye_tool_jgd_4.png") || gametest::showsPicture(child, "eye_tool_jgd_5.png");
    EXPECT_EQ(beams, 3);  // one for each pick-up: onto the line, the sweep, this one
    // The line's right end completes the sweep, well inside the screen.
    const Vec2 lineEnd = OperationFrame::convertPoint(bar, Vec2(bar->getContentSize().width, 0), laser->getParent());
    // One move covers the rest of the line; the extra point keeps rounding from stopping it just
    // short of 100.
    touchMove(finger += Vec2(lineEnd.x - laser->getPositionX() + 1, 0));
    EXPECT_LT(laser->getPositionX(), 640 - 60);
    touchUp(finger);
    EXPECT_FLOAT_EQ(layer->getLaserBar()->getPercentage(), 100);
    EXPECT_TRUE(laser->getChildren().empty());
    EXPECT_FALSE(layer->getFingerPrompt()->isVisible());
    stepSeconds(0.3f);
    EXPECT_EQ(laser->getPosition(), layer->getToolHome(KM_EyeOperation::kLaser));
    EXPECT_EQ(storedInt("KEY_WIN_COINS"), 40);
    EXPECT_TRUE(tool(KM_EyeOperation::kOintment)->isTouchEnabled());
}

TEST_F(EyeOperationTest, TheLockedLashesOpenOneOfferAndUnlockOnlyWithEnoughGems) {
    writeSetting(GameKeys::My_Gems, 10);
    open();
    playUpToLashes();
    KWTouchableSprite* lashes = tool(KM_EyeOperation::kLashes);
    // White shows that the step's turn has come, yet the tool stays untouchable until the lock is
    // bought off.
    EXPECT_EQ(layer->getLashesBox()->getColor(), engine::Color3B::white());
    EXPECT_FALSE(lashes->isTouchEnabled());
    EXPECT_TRUE(layer->getLockSprite()->isVisible());

    tapNode(lashes);
    // The second tap must not stack another offer on the first.
    tapNode(lashes);
    std::vector<UI_UnlockToolDialog*> offers = onScene<UI_UnlockToolDialog>();
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0]->getTag(), 100);
    EXPECT_EQ(offers[0]->getPrice(), 60);
    EXPECT_EQ(offers[0]->getToolIndex(), 104);
    stepSeconds(0.3f);
    tapNode(offers[0]->getUnlockItem());
    step();
    EXPECT_EQ(onScene<UI_CoinsNotEnoughDialog>().size(), 1u);
    EXPECT_FALSE(storedBool("unlock_yanjiemao"));
    EXPECT_FALSE(lashes->isTouchEnabled());
    // onScene returns its own vector, so removing the prompts does not disturb the loop.
    for (UI_CoinsNotEnoughDialog* prompt : onScene<UI_CoinsNotEnoughDialog>()) prompt->removeFromParent();

    writeSetting(GameKeys::My_Gems, 100);
    tapNode(lashes);
    offers = onScene<UI_UnlockToolDialog>();
    ASSERT_EQ(offers.size(), 1u);
    stepSeconds(0.3f);
    tapNode(offers[0]->getUnlockItem());
    step();
    // 100 gems less the price of 60.
    EXPECT_EQ(storedInt("My_Gems"), 40);
    EXPECT_TRUE(storedBool("unlock_yanjiemao"));
    EXPECT_FALSE(layer->getLockSprite()->isVisible());
    // Its turn had already come, so the purchase alone makes the tool draggable.
    EXPECT_TRUE(lashes->isTouchEnabled());

    drag(lashes, boxCentre(layer->getLashesSprite()));
    step(2);
    EXPECT_TRUE(layer->isFinished());
    EXPECT_EQ(storedInt("KEY_WIN_COINS"), 200);
}

TEST_F(EyeOperationTest, SkipPaysWhatWasEarnedAndReturnsToTheHallWhileCloseCancelsIt) {
    writeSetting(GameKeys::My_Coins, 5);
    open();
    useCotton();

    tapNode(layer->getToolBar()->skipButton);
    std::vector<UI_Congratulations*> confirm = onScene<UI_Congratulations>();
    ASSERT_EQ(confirm.size(), 1u);
    EXPECT_TRUE(confirm[0]->isSkipForm());
    // Stored as soon as the skip dialog opens, whichever button is tapped next.
    EXPECT_TRUE(storedBool("LEVEL_2_PASSED_1"));
    EXPECT_EQ(gametest::effectCount(*audio, "sub_button.mp3"), 1);
    stepSeconds(0.3f);
    tapNode(confirm[0]->getCloseItem());
    step();
    EXPECT_TRUE(onScene<UI_Congratulations>().empty());
    EXPECT_TRUE(layer->getToolBar()->skipButton->isEnabled());
    EXPECT_TRUE(tool(KM_EyeOperation::kLaser)->isTouchEnabled());

    tapNode(layer->getToolBar()->skipButton);
    confirm = onScene<UI_Congratulations>();
    ASSERT_EQ(confirm.size(), 1u);
    stepSeconds(0.3f);
    tapNode(confirm[0]->getConfirmItem());
    stepSeconds(0.5f);
    // The 5 coins owned plus the 20 earned by the cotton; the cancelled skip paid nothing.
    EXPECT_EQ(storedInt("My_Coins"), 25);
    tapNode(layer->getToolsBook()->getCloseItem());
    step(2);
    // An unfinished operation leaves for the hall, not for the result scene.
    EXPECT_FALSE(onScene<KM_HallScene>().empty());
    EXPECT_TRUE(onScene<KM_DisplayScene>().empty());
}

}  // namespace
