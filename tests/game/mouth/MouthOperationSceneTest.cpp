// The mouth operation played by touches: the four steps in order with their book credits,
// put-backs, the locked tape, the finish into the result scene and the skip into the hall.
#include "MouthTestSupport.h"

#include "engine/scene/MenuItemImage.h"
#include "engine/services/SettingsStore.h"
#include "game/app/GameSettingsKeys.h"
#include "game/dialogs/UI_CheerfulBalloon.h"
#include "game/dialogs/UI_CoinsNotEnoughDialog.h"
#include "game/dialogs/UI_Congratulations.h"
#include "game/dialogs/UI_GameToolsResultDialog.h"
#include "game/dialogs/UI_UnlockToolDialog.h"
#include "game/hall/KM_DisplayScene.h"
#include "game/hall/KM_HallScene.h"
#include "game/operations/mouth/KM_MouthOperationScene.h"

using namespace engine;

namespace {

// Plays the operation the way a player would: a test opens the scene, drags or taps through the
// fixture's touch helpers, and steps simulated time so that animations and delayed calls can run
// before the next check. The step helpers build on each other, since a tool reacts only once the
// one before it is done: peel, dab, inject three times, then the tape, which must also be bought.
// Coins earned on the way gather under KEY_WIN_COINS and reach My_Coins when the closing dialog is
// confirmed, so the tests watch both values.
class MouthOperationTest : public mouthtest::MouthTest {
protected:
    // Must run before the other helpers, which go through layer without checking it. The result is
    // null when the running scene holds no such layer, so tests assert on it first. Settings the
    // scene should see at entry have to be written before this call.
    KM_MouthOperationScene* open() {
        show(KM_MouthOperationScene::scene());
        step(2);  // the book comes 0.01 s after the scene
        layer = gametest::firstChildOf<KM_MouthOperationScene>(Director::instance().getRunningScene());
        return layer;
    }

    Vec2 markerWorld() const { return worldPosition(layer->getTargetMarker()); }
    KWTouchableSprite* tool(int i) const { return layer->getTool(i); }

    // Takes the moustache index from 0 to 2, one half per drag. The marker's place is read again
    // for the second drag, because the target has changed by then. A failed ASSERT here leaves
    // just the helper, not the calling test.
    void peelBothHalves() {
        drag(tool(0), markerWorld());
        stepSeconds(0.6f);
        ASSERT_EQ(layer->getMoustacheIndex(), 1);
        drag(tool(0), markerWorld());
        stepSeconds(0.6f);
        ASSERT_EQ(layer->getMoustacheIndex(), 2);
        stepSeconds(1.6f);
    }

    // Aims at the antiseptic picture itself rather than at the marker. It works once per scene:
    // the cotton is removed during the wait, and getTool(1) is null from then on.
    void dabAntiseptic() {
        drag(tool(1), gametest::worldCentre(layer->getAntisepticSprite()));
        stepSeconds(2.5f);
    }

    // One cycle: to the bottle, draw, home, to the lip, inject, and back (or away).
    void injectOnce() {
        // A cycle has to begin at stage 1. The stages then run 2 at the bottle, 3 once the plunger
        // is tapped to draw, and 4 at the lip, where a second tap injects.
        ASSERT_EQ(layer->getSyringeStage(), 1);
        drag(tool(2), markerWorld());
        stepSeconds(0.8f);
        ASSERT_EQ(layer->getSyringeStage(), 2);
        tapNode(layer->getPlungerSprite());
        EXPECT_EQ(layer->getSyringeStage(), 3);
        stepSeconds(1.0f);
        // The syringe must accept touches again after its way home, or the next drag would leave
        // it where it is.
        ASSERT_TRUE(tool(2)->isTouchEnabled());
        // The same marker call now yields the lip, whereas at the start of the cycle it yielded
        // the bottle.
        drag(tool(2), markerWorld());
        stepSeconds(0.5f);
        ASSERT_EQ(layer->getSyringeStage(), 4);
        tapNode(layer->getPlungerSprite());
        stepSeconds(1.2f);
    }

    // The count has to rise by one per cycle. After the third the syringe leaves the scene, so a
    // fourth cycle would have no tool to drag. The trace names the cycle in which a check failed.
    void injectThreeTimes() {
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE(n);
            injectOnce();
            EXPECT_EQ(layer->getLipInjectionCount(), n);
        }
    }

    // Needs at least 100 gems, the price of the tape. The tap gets through although the tape's own
    // touch is off, as a locked tape answers with the offer. The dialog is looked up by tag on the
    // running scene, and the cast gives null if that tag belongs to another kind of node.
    void buyTape() {
        tapNode(tool(3));
        step();
        auto* offer = dynamic_cast<UI_UnlockToolDialog*>(
            Director::instance().getRunningScene()->getChildByTag(UI_UnlockToolDialog::kTag));
        ASSERT_NE(offer, nullptr);
        stepSeconds(0.3f);
        tapNode(offer->getUnlockItem());
        step();
    }

    // Null until open() has run. The running scene keeps the layer alive, so the pointer must not
    // be used once that scene has been replaced.
    KM_MouthOperationScene* layer = nullptr;
};

TEST_F(MouthOperationTest, SetUpLeavesOnlyTheHiddenStripUsableWithTheMarkerOnTheLeftHalf) {
    ASSERT_NE(open(), nullptr);
    EXPECT_TRUE(tool(0)->isTouchEnabled());
    // The strip is fully transparent but still takes touches; it becomes visible while it is held.
    EXPECT_EQ(tool(0)->getOpacity(), 0);
    for (int i = 1; i < KM_MouthOperationScene::kToolCount; ++i) {
        EXPECT_FALSE(tool(i)->isTouchEnabled()) << i;
        EXPECT_EQ(tool(i)->getColor(), Color3B(50, 50, 50)) << i;
    }
    EXPECT_TRUE(layer->getTargetMarker()->isVisible());
    EXPECT_LT(markerWorld().distance(gametest::worldCentre(layer->getLeftMoustacheSprite())), 1.0f);
    EXPECT_EQ(layer->getPromptFinger(), nullptr);
    EXPECT_TRUE(layer->getLockSprite()->isVisible());
    ASSERT_NE(layer->getToolsBook(), nullptr);
    EXPECT_EQ(gametest::hostCallsOf(*bridge, "logFlurryEvent").size(), 1u);
}

TEST_F(MouthOperationTest, AToolOutOfTurnDoesNotMoveAndAnEarlyReleaseGoesHome) {
    ASSERT_NE(open(), nullptr);
    const Vec2 cottonHome = tool(1)->getPosition();
    // The cotton's turn comes after the strip, so the drag must neither move it nor bring up a tip
    // picture.
    drag(tool(1), Vec2(320, 600));
    EXPECT_EQ(tool(1)->getPosition(), cottonHome);
    EXPECT_EQ(layer->getTipPicture(), nullptr);

    // The last argument keeps the finger down, which lets the tip and the visible strip be checked
    // in mid-drag before touchUp ends it at the same point.
    drag(tool(0), Vec2(400, 300), false);
    EXPECT_NE(layer->getTipPicture(), nullptr);
    EXPECT_EQ(tool(0)->getOpacity(), 255);
    touchUp(Vec2(400, 300));
    EXPECT_EQ(layer->getTipPicture(), nullptr);
    stepSeconds(0.3f);
    EXPECT_LT(tool(0)->getPosition().distance(layer->getToolHome(0)), 0.5f);
    EXPECT_EQ(tool(0)->getOpacity(), 0);
    EXPECT_TRUE(tool(0)->isTouchEnabled());
    EXPECT_EQ(layer->getMoustacheIndex(), 0);
    EXPECT_EQ(storedInt("KEY_WIN_COINS"), 0);
}

// Follows the money through a whole game. The first three tools earn 50 each and the tape 150, so
// KEY_WIN_COINS goes 50, 100, 150, 300. With the 10 coins at the start, My_Coins ends at 310, and
// the 150 gems drop to 50 after the tape is bought.
TEST_F(MouthOperationTest, FullPlayThroughCreditsEveryToolOnceAndEndsInTheResultScene) {
    writeSetting(GameKeys::My_Coins, 10);
    writeSetting(GameKeys::My_Gems, 150);
    ASSERT_NE(open(), nullptr);

    peelBothHalves();
    EXPECT_TRUE(layer->isToolDone(0));
    EXPECT_EQ(storedInt("KEY_WIN_COINS"), 50);
    EXPECT_FALSE(tool(0)->isTouchEnabled());
    EXPECT_TRUE(tool(1)->isTouchEnabled());
    EXPECT_NE(layer->getPromptFinger(), nullptr);

    dabAntiseptic();
    EXPECT_EQ(layer->getTool(1), nullptr);  // the cotton has left
    EXPECT_EQ(storedInt("KEY_WIN_COINS"), 100);
    EXPECT_EQ(layer->getAntisepticSprite()->getOpacity(), 255);

    injectThreeTimes();
    EXPECT_EQ(layer->getTool(2), nullptr);  // the syringe has left
    EXPECT_EQ(storedInt("KEY_WIN_COINS"), 150);
    EXPECT_TRUE(gametest::showsPicture(layer->getLipSprite(), "mouth_problem_m_4.png"));

    // Its turn has come, but the tape stays locked until bought.
    EXPECT_EQ(tool(3)->getColor(), Color3B(255, 255, 255));
    EXPECT_FALSE(tool(3)->isTouchEnabled());
    buyTape();
    EXPECT_EQ(storedInt("My_Gems"), 50);
    EXPECT_TRUE(storedBool("MOUTH_UNLCOK_JIAOBU_KEY"));
    EXPECT_FALSE(layer->getLockSprite()->isVisible());
    EXPECT_TRUE(tool(3)->isTouchEnabled());

    drag(tool(3), gametest::worldCentre(layer->getWoundSprite()));
    stepSeconds(0.4f);
    EXPECT_TRUE(layer->isToolDone(3));
    EXPECT_EQ(storedInt("KEY_WIN_COINS"), 300);
    // Skipping is shut off as soon as the last tool is done, before the scene reports itself
    // finished, so the two endings cannot both start.
    EXPECT_FALSE(layer->getToolBar()->skipButton->isEnabled());
    stepSeconds(0.2f);
    EXPECT_TRUE(layer->isFinished());
    EXPECT_TRUE(storedBool("LEVEL_3_PASSED_1"));
    EXPECT_EQ(GameSharedService::getGameInstance()->getSceneId(), 2);
    EXPECT_NE(gametest::firstChildOf<UI_CheerfulBalloon>(layer->getBalloonLayer()), nullptr);

    stepSeconds(1.9f);
    auto* done = gametest::firstChildOf<UI_Congratulations>(Director::instance().getRunningScene());
    ASSERT_NE(done, nullptr);
    stepSeconds(0.3f);
    tapNode(done->getConfirmItem());
    stepSeconds(0.6f);
    EXPECT_EQ(storedInt("My_Coins"), 310);
    // The close item is tapped twice with no frame in between. My_Coins must still be 310
    // afterwards, so the second tap may not pay the earnings again.
    tapNode(layer->getToolsBook()->getCloseItem());
    tapNode(layer->getToolsBook()->getCloseItem());
    step();
    EXPECT_NE(gametest::firstChildOf<KM_DisplayScene>(Director::instance().getRunningScene()), nullptr);
    EXPECT_EQ(storedInt("My_Coins"), 310);
}

TEST_F(MouthOperationTest, TheLockedTapeOffersOneDialogAndTooFewGemsLeaveItLocked) {
    writeSetting(GameKeys::My_Gems, 40);
    ASSERT_NE(open(), nullptr);
    tapNode(tool(3));
    tapNode(tool(3));  // the dialog swallows this one; a second would need tag 100 gone
    step();
    Scene* running = Director::instance().getRunningScene();
    EXPECT_EQ(gametest::childrenOf<UI_UnlockToolDialog>(running).size(), 1u);
    auto* offer = dynamic_cast<UI_UnlockToolDialog*>(running->getChildByTag(UI_UnlockToolDialog::kTag));
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getPrice(), 100);
    stepSeconds(0.3f);
    // With 40 gems against a price of 100 the purchase is refused: another dialog appears, no gems
    // are taken and the unlock is not stored.
    tapNode(offer->getUnlockItem());
    step();
    EXPECT_NE(gametest::firstChildOf<UI_CoinsNotEnoughDialog>(running), nullptr);
    EXPECT_EQ(storedInt("My_Gems"), 40);
    EXPECT_FALSE(storedBool("MOUTH_UNLCOK_JIAOBU_KEY"));
    EXPECT_TRUE(layer->getLockSprite()->isVisible());
}

// Being bought and being next are separate conditions. Exactly 100 gems are enough and leave 0;
// the lock disappears, yet the tape stays untouchable until the earlier tools are done, and
// tapping it brings no second offer.
TEST_F(MouthOperationTest, ATapeBoughtEarlyWaitsForItsTurn) {
    writeSetting(GameKeys::My_Gems, 100);
    ASSERT_NE(open(), nullptr);
    buyTape();
    EXPECT_EQ(storedInt("My_Gems"), 0);
    EXPECT_FALSE(layer->getLockSprite()->isVisible());
    EXPECT_FALSE(tool(3)->isTouchEnabled());
    tapNode(tool(3));
    step();
    EXPECT_EQ(Director::instance().getRunningScene()->getChildByTag(UI_UnlockToolDialog::kTag), nullptr);
}

TEST_F(MouthOperationTest, EnteringWithTheTapeBoughtShowsNoLock) {
    // Written before the scene opens, so that the lock is already hidden at entry without any
    // purchase.
    writeSetting(GameKeys::MOUTH_UNLCOK_JIAOBU_KEY, true);
    ASSERT_NE(open(), nullptr);
    EXPECT_FALSE(layer->getLockSprite()->isVisible());
    EXPECT_FALSE(tool(3)->isTouchEnabled());
}

TEST_F(MouthOperationTest, ACompletedStepIsCreditedOnce) {
    ASSERT_NE(open(), nullptr);
    peelBothHalves();
    // Reports the strip's arrival again after the step is complete. The credit must stay at 50
    // rather than become 100, and the book must not mark the next tool.
    layer->afterMovetooTarget(tool(0));
    EXPECT_EQ(storedInt("KEY_WIN_COINS"), 50);
    EXPECT_TRUE(layer->getToolsBook()->isToolUsed(0));
    EXPECT_FALSE(layer->getToolsBook()->isToolUsed(1));
}

// An early exit still pays: 5 coins plus 50 for the strip make 55. The level is stored as passed
// when skip is tapped, before the confirmation, and the way out leads to the hall instead of the
// result scene.
TEST_F(MouthOperationTest, SkipPaysWhatWasEarnedPassesTheDoorAndEndsInTheHall) {
    writeSetting(GameKeys::My_Coins, 5);
    ASSERT_NE(open(), nullptr);
    peelBothHalves();
    stepSeconds(0.2f);
    tapNode(layer->getToolBar()->skipButton);
    step();
    EXPECT_EQ(gametest::effectCount(*audio, "sub_button.mp3"), 1);
    EXPECT_TRUE(storedBool("LEVEL_3_PASSED_1"));
    auto* confirm = gametest::firstChildOf<UI_Congratulations>(Director::instance().getRunningScene());
    ASSERT_NE(confirm, nullptr);
    stepSeconds(0.3f);
    tapNode(confirm->getConfirmItem());
    stepSeconds(0.6f);
    EXPECT_EQ(storedInt("My_Coins"), 55);
    tapNode(layer->getToolsBook()->getCloseItem());
    step();
    EXPECT_NE(gametest::firstChildOf<KM_HallScene>(Director::instance().getRunningScene()), nullptr);
}

TEST_F(MouthOperationTest, ClosingTheSkipConfirmationLetsThePlayGoOn) {
    ASSERT_NE(open(), nullptr);
    stepSeconds(0.2f);
    tapNode(layer->getToolBar()->skipButton);
    step();
    auto* confirm = gametest::firstChildOf<UI_Congratulations>(Director::instance().getRunningScene());
    ASSERT_NE(confirm, nullptr);
    stepSeconds(0.3f);
    tapNode(confirm->getCloseItem());
    step();
    EXPECT_EQ(gametest::firstChildOf<UI_Congratulations>(Director::instance().getRunningScene()), nullptr);
    // The first peel must still work after the dialog is closed, which shows that neither the
    // touches nor the marker were lost to it.
    drag(tool(0), markerWorld());
    stepSeconds(0.6f);
    EXPECT_EQ(layer->getMoustacheIndex(), 1);
}

}  // namespace
