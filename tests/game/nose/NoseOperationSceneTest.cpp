// The nose operation played through touches: its set-up, the strict order of the eleven
// steps with their book credits, put-backs, the scalpel's cut, the locked tape, the finish
// chain to the result scene and the skip chain to the hall.
#include "NoseTestSupport.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ProgressTimer.h"
#include "game/app/GameRefArray.h"
#include "game/app/GameSettingsKeys.h"
#include "game/dialogs/ToolItemInfoClass.h"
#include "game/dialogs/UI_CoinsNotEnoughDialog.h"
#include "game/dialogs/UI_Congratulations.h"
#include "game/dialogs/UI_GameToolsResultDialog.h"
#include "game/dialogs/UI_UnlockToolDialog.h"
#include "game/hall/KM_DisplayScene.h"
#include "game/hall/KM_HallScene.h"
#include "game/operations/nose/KM_NoseOperationScene.h"

using engine::Vec2;
using Op = KM_NoseOperationScene;

namespace {

// Plays the nose operation through simulated touches and checks the scene's getters, the stored
// settings and the host and audio recordings. A test calls open() first, because the helpers work
// on the scene it leaves in `op`. Each play helper makes the gesture of one tool and, where that
// step animates, runs enough frames for it to end. playToTheTape() chains them in the required
// order, and the tests then branch at the tape: unlocked with gems, refused for lack of them, or
// already unlocked. The finish and skip tests go on through the dialogs to the next scene.
class NoseOperationTest : public nosetest::NoseTest {
protected:
    Op* open() {
        op = show<Op>(Op::scene());
        return op;
    }
    KWTouchableSprite* tool(int index) const { return op->getTool(index); }
    Vec2 marker() const { return worldPosition(op->getTargetMarker()); }

    // Serves the steps whose target is the scene's current marker. The marker is read at the time
    // of the drag, so earlier animations must have settled before this is called.
    void dragToMarker(int index) {
        dragPositionTo(tool(index), marker());
        release();
    }
    // The cotton is dropped on the centre of the smear and not on the marker, unlike most of the
    // other tools.
    void playCotton() {
        dragPositionTo(tool(Op::kCotton), gametest::worldCentre(op->getSwabSmear()));
        release();
        stepSeconds(1.8f);
    }
    // Takes two gestures: the first drag sets the scalpel on the marker, the second pulls it down.
    // The full cut is 144 units long, so a pull of 150 completes it in one stroke.
    void playScalpel() {
        dragToMarker(Op::kScalpel);
        press(gametest::worldCentre(tool(Op::kScalpel)));
        moveBy(Vec2(0, -150));
        release();
        stepSeconds(0.9f);
    }
    // `hitPoint` is given in the open wound's own coordinates, as each forceps has its own spot
    // there. No frames are run afterwards, so callers see what the release itself has done.
    void playForceps(int index, const Vec2& hitPoint) {
        dragPositionTo(tool(index), world(op->getOpenWound(), hitPoint));
        release();
    }
    // The drop alone does not finish this step; the clip that now sits in the wound has to be
    // tapped as well.
    void playClip() {
        dragToMarker(Op::kClip);
        tapNode(op->getPlacedClip());
        stepSeconds(0.9f);
    }
    // Here the point (92, 14) of the suture tool, not its position, has to meet the marker. The
    // tool is held at its centre and moved by the distance between the two points, so the place
    // where it is gripped does not matter.
    void playStitch() {
        press(gametest::worldCentre(tool(Op::kSuture)));
        moveBy(marker() - world(tool(Op::kSuture), Vec2(92, 14)));
        release();
        stepSeconds(0.7f);
    }
    // One strip is half of the tape step, so the same tool is dragged a second time to complete
    // it.
    void playStrip() {
        dragToMarker(Op::kTapeStrip);
        stepSeconds(0.5f);
    }
    // Every step up to and including the gauze, with the book's coins checked on the way.
    void playToTheTape() {
        playCotton();
        EXPECT_EQ(storedInt("KEY_WIN_COINS"), 5);
        playScalpel();
        EXPECT_EQ(storedInt("KEY_WIN_COINS"), 10);
        playForceps(Op::kForceps1, Vec2(26, 134));
        EXPECT_TRUE(op->isToolDone(Op::kForceps1));
        EXPECT_EQ(storedInt("KEY_WIN_COINS"), 10);  // the first forceps earns nothing
        playForceps(Op::kForceps2, Vec2(53, 134));
        EXPECT_EQ(storedInt("KEY_WIN_COINS"), 15);
        stepSeconds(1.6f);  // the zoom into the bone
        playClip();
        EXPECT_EQ(storedInt("KEY_WIN_COINS"), 20);
        dragToMarker(Op::kOintment);
        stepSeconds(1.1f);
        EXPECT_EQ(storedInt("KEY_WIN_COINS"), 25);
        dragToMarker(Op::kPlate);
        // The plate's coins are there as soon as it is released, whereas the ointment's are
        // checked after its animation. The wait that follows is needed for the stitches, whose
        // marker is read in world coordinates.
        EXPECT_EQ(storedInt("KEY_WIN_COINS"), 30);
        stepSeconds(2.3f);  // the zoom out
        // The four stitches count as one step: together they raise the sum from 30 to 35.
        for (int stitch = 0; stitch < 4; ++stitch) playStitch();
        EXPECT_EQ(op->getStitchCount(), 4);
        EXPECT_EQ(storedInt("KEY_WIN_COINS"), 35);
        dragToMarker(Op::kOintment2);
        stepSeconds(0.8f);
        EXPECT_EQ(storedInt("KEY_WIN_COINS"), 40);
        dragToMarker(Op::kGauze);
        stepSeconds(0.4f);
        EXPECT_EQ(storedInt("KEY_WIN_COINS"), 50);
    }
    // Expects the tape to be locked and its turn to have come. The offer is looked up one frame
    // after the tap and gets 0.3 s to open before its button is tapped. A failed ASSERT leaves
    // only this helper, so the calling test would still run on.
    void unlockTapeWithGems() {
        tapNode(op->getTapeRoll());
        step();
        auto* offer = gametest::firstChildOf<UI_UnlockToolDialog>(gametest::shownScene());
        ASSERT_NE(offer, nullptr);
        stepSeconds(0.3f);
        tapNode(offer->getUnlockItem());
        step();
    }

    // Set by open() and not owned here; it must not be used once the scene has been replaced.
    Op* op = nullptr;
};

// Checks the state right after entry, before any touch: a single analytics event, one usable tool,
// the dimmed and parked tools, and a tool book whose rewards add up.
TEST_F(NoseOperationTest, SetUpShowsTheFirstToolReadyAndTheRestWaiting) {
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(gametest::hostCallsOf(*bridge, "logFlurryEvent").size(), 1u);
    EXPECT_TRUE(tool(Op::kCotton)->isTouchEnabled());
    EXPECT_EQ(tool(Op::kCotton)->getColor(), engine::Color3B::white());
    // Starts at 1 because the cotton, checked just above, is the one tool that may be touched at
    // the start.
    for (int i = 1; i < Op::kToolCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(tool(i)->isTouchEnabled());
    }
    EXPECT_EQ(tool(Op::kScalpel)->getColor(), engine::Color3B(50, 50, 50));
    for (int i : {Op::kClip, Op::kSuture, Op::kGauze}) {
        EXPECT_GT(worldPosition(tool(i)).x, 640);  // waiting right of the window
        EXPECT_LT(op->getToolHome(i).x, 640);      // its home is on the desk
    }
    EXPECT_TRUE(op->getLockSprite()->isVisible());
    EXPECT_EQ(tool(Op::kTapeStrip)->getOpacity(), 0);
    ASSERT_NE(op->getPromptFinger(), nullptr);

    ASSERT_NE(op->getToolsBook(), nullptr);
    GameRefArray* records = op->getToolRecords();
    // Eleven steps give ten records, as the first forceps earns nothing. The rewards add up to the
    // 100 coins that a complete operation shows in the end.
    ASSERT_EQ(records->count(), 10u);
    int total = 0;
    for (size_t i = 0; i < records->count(); ++i) total += records->objectAtIndexAs<ToolItemInfoClass>(i)->getWinCoins();
    EXPECT_EQ(total, 100);
}

// Covers two ways of not completing a step: dragging a tool whose turn has not come, and letting
// go of the right tool away from its target. Neither may earn coins or change whose turn it is.
TEST_F(NoseOperationTest, AWaitingToolCannotBeDraggedAndAnEarlyReleaseGoesHome) {
    open();
    KWTouchableSprite* scalpel = tool(Op::kScalpel);
    const Vec2 scalpelAt = scalpel->getPosition();
    dragPositionTo(scalpel, marker());
    release();
    EXPECT_EQ(scalpel->getPosition(), scalpelAt);

    KWTouchableSprite* cotton = tool(Op::kCotton);
    press(gametest::worldCentre(cotton));
    EXPECT_NE(op->getTipPicture(), nullptr);
    EXPECT_FLOAT_EQ(op->getToolBar()->skipButton->getScale(), 1);  // hiding takes 0.1 s
    moveBy(Vec2(200, 300));
    // Ten frames are more than the 0.1 s the skip button needs to vanish while a tool is held.
    step(10);
    EXPECT_FLOAT_EQ(op->getToolBar()->skipButton->getScale(), 0);
    release();
    EXPECT_EQ(op->getTipPicture(), nullptr);
    stepSeconds(0.25f);
    // The put-back restores position, scale and rotation together, and the skip button returns
    // too, so the tool can be picked up again as if it had not been moved.
    EXPECT_EQ(cotton->getPosition(), op->getToolHome(Op::kCotton));
    EXPECT_FLOAT_EQ(cotton->getScale(), 0.8f);
    EXPECT_FLOAT_EQ(cotton->getRotation(), 45);
    EXPECT_FLOAT_EQ(op->getToolBar()->skipButton->getScale(), 1);
    EXPECT_TRUE(op->isToolPending(Op::kCotton));
    EXPECT_EQ(storedInt("KEY_WIN_COINS"), 0);
    EXPECT_EQ(cotton->getNumberOfRunningActions(), 0u);  // put back, but no longer pulsing
}

// The cut follows the lowest point reached: sideways and upward movement is ignored, letting go
// keeps the progress, and a later press goes on from there.
TEST_F(NoseOperationTest, TheScalpelOnlyCutsDownwardsAndKeepsAHalfMadeCut) {
    open();
    playCotton();
    dragToMarker(Op::kScalpel);
    ASSERT_EQ(op->getScalpelStage(), 1);
    KWTouchableSprite* scalpel = tool(Op::kScalpel);
    const Vec2 top = scalpel->getPosition();

    press(gametest::worldCentre(scalpel));
    // 72 of the 144 units make 50 percent, and the 30 units sideways must not shift the blade.
    moveBy(Vec2(30, -72));
    EXPECT_FLOAT_EQ(scalpel->getPositionX(), top.x);
    EXPECT_NEAR(op->getIncisionBar()->getPercentage(), 50, 0.01);
    moveBy(Vec2(0, 40));  // upwards: nothing rises
    EXPECT_FLOAT_EQ(scalpel->getPositionY(), top.y - 72);
    EXPECT_NEAR(op->getIncisionBar()->getPercentage(), 50, 0.01);
    release();
    stepSeconds(0.5f);
    EXPECT_FLOAT_EQ(scalpel->getPositionY(), top.y - 72);  // stays on the cut
    EXPECT_NE(op->getTipPicture(), nullptr);

    press(gametest::worldCentre(scalpel));
    // From 72 units down, another 100 would reach 172; the blade stops at 144 and the bar at 100
    // percent.
    moveBy(Vec2(0, -100));
    EXPECT_FLOAT_EQ(op->getIncisionBar()->getPercentage(), 100);
    EXPECT_FLOAT_EQ(scalpel->getPositionY(), top.y - 144);
    release();
    stepSeconds(0.9f);
    // A used-up tool is taken out of the scene, so getTool() gives null for it from here on. Only
    // the next tool in the order wakes up, not both forceps.
    EXPECT_EQ(op->getTool(Op::kScalpel), nullptr);
    EXPECT_EQ(storedInt("KEY_WIN_COINS"), 10);
    EXPECT_TRUE(tool(Op::kForceps1)->isTouchEnabled());
    EXPECT_FALSE(tool(Op::kForceps2)->isTouchEnabled());
}

// Starts with 40 coins and 30 gems. The tape costs 20 gems, leaving 10, and the operation earns
// 100 coins, so 140 must be stored both after the payout and after the scene change.
TEST_F(NoseOperationTest, AFullOperationEndsInTheResultSceneWithItsCoinsPaidOnce) {
    writeSetting(GameKeys::My_Coins, 40);
    writeSetting(GameKeys::My_Gems, 30);
    open();
    playToTheTape();
    ASSERT_TRUE(op->getLockSprite()->isVisible());
    EXPECT_FALSE(tool(Op::kTapeStrip)->isTouchEnabled());  // its turn, but locked
    unlockTapeWithGems();
    EXPECT_EQ(storedInt("My_Gems"), 10);
    EXPECT_TRUE(storedBool("NOSE_UNLCOK_JIAOBU_KEY"));
    EXPECT_FALSE(op->getLockSprite()->isVisible());
    EXPECT_TRUE(tool(Op::kTapeStrip)->isTouchEnabled());

    playStrip();
    EXPECT_EQ(op->getTapeStripCount(), 1);
    // The first strip leaves the sum at 50; the second brings the tape's 50 coins at once. Book
    // and skip button are then disabled so that neither can interrupt the finish.
    EXPECT_EQ(storedInt("KEY_WIN_COINS"), 50);
    playStrip();
    EXPECT_EQ(op->getTapeStripCount(), 2);
    EXPECT_EQ(storedInt("KEY_WIN_COINS"), 100);
    EXPECT_FALSE(op->getToolsBook()->getBookItem()->isEnabled());
    EXPECT_FALSE(op->getToolBar()->skipButton->isEnabled());

    stepSeconds(0.3f);
    EXPECT_TRUE(op->isFinished());
    EXPECT_TRUE(storedBool("LEVEL_1_PASSED_1"));
    EXPECT_EQ(GameSharedService::getGameInstance()->getSceneId(), 2);
    stepSeconds(1.9f);  // the balloons
    auto* done = gametest::firstChildOf<UI_Congratulations>(gametest::shownScene());
    ASSERT_NE(done, nullptr);
    EXPECT_FALSE(done->isSkipForm());
    stepSeconds(0.3f);
    tapNode(done->getConfirmItem());
    stepSeconds(1.0f);
    // The confirmation pays the coins out, but the scene does not change until the tool book is
    // closed. The second check after the change would catch a repeated payment.
    EXPECT_EQ(storedInt("My_Coins"), 140);
    tapNode(op->getToolsBook()->getCloseItem());
    step(2);
    EXPECT_NE(gametest::firstChildOf<KM_DisplayScene>(gametest::shownScene()), nullptr);
    EXPECT_EQ(storedInt("My_Coins"), 140);
}

// With 5 gems against a price of 20, the purchase must change nothing: gems, stored key, lock and
// strip stay as they were, and a further dialog opens in the same scene.
TEST_F(NoseOperationTest, TheLockedTapeWithTooFewGemsStaysLockedAndOffersOnlyOnce) {
    writeSetting(GameKeys::My_Gems, 5);
    open();
    playToTheTape();
    tapNode(op->getTapeRoll());
    tapNode(op->getTapeRoll());  // the first offer swallows this one
    step();
    engine::Scene* running = gametest::shownScene();
    EXPECT_EQ(gametest::childrenOf<UI_UnlockToolDialog>(running).size(), 1u);
    auto* offer = gametest::firstChildOf<UI_UnlockToolDialog>(running);
    EXPECT_EQ(offer->getPrice(), 20);
    stepSeconds(0.3f);
    tapNode(offer->getUnlockItem());
    step();
    EXPECT_NE(gametest::firstChildOf<UI_CoinsNotEnoughDialog>(running), nullptr);
    EXPECT_EQ(storedInt("My_Gems"), 5);
    EXPECT_FALSE(storedBool("NOSE_UNLCOK_JIAOBU_KEY"));
    EXPECT_TRUE(op->getLockSprite()->isVisible());
    EXPECT_FALSE(tool(Op::kTapeStrip)->isTouchEnabled());
}

// Owning the tape and being allowed to use it are separate conditions. The stored key removes the
// lock on entry, yet the strip stays untouchable until the gauze is done, and no offer appears
// then.
TEST_F(NoseOperationTest, AnUnlockMadeElsewhereShowsOnEntryButWaitsForTheTapesTurn) {
    writeSetting(GameKeys::NOSE_UNLCOK_JIAOBU_KEY, true);
    open();
    EXPECT_FALSE(op->getLockSprite()->isVisible());
    EXPECT_FALSE(tool(Op::kTapeStrip)->isTouchEnabled());
    playToTheTape();
    EXPECT_TRUE(tool(Op::kTapeStrip)->isTouchEnabled());
    EXPECT_EQ(gametest::firstChildOf<UI_UnlockToolDialog>(gametest::shownScene()), nullptr);
}

// Skips twice, cancelling the first time. The payout covers the steps done by the second skip: 7
// coins at the start plus 10 for cotton and scalpel make 17.
TEST_F(NoseOperationTest, SkipPaysWhatWasEarnedAndReturnsToTheHallUnlessClosed) {
    writeSetting(GameKeys::My_Coins, 7);
    open();
    playCotton();
    tapNode(op->getToolBar()->skipButton);
    EXPECT_EQ(gametest::effectCount(*audio, "sub_button.mp3"), 1);
    // The level key is already stored by the tap itself, before the question is shown, so
    // cancelling does not hold it back.
    EXPECT_TRUE(storedBool("LEVEL_1_PASSED_1"));
    step();
    auto* confirm = gametest::firstChildOf<UI_Congratulations>(gametest::shownScene());
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(confirm->isSkipForm());
    stepSeconds(0.3f);
    tapNode(confirm->getCloseItem());  // cancelled: the operation goes on
    step();
    playScalpel();
    EXPECT_EQ(storedInt("KEY_WIN_COINS"), 10);

    tapNode(op->getToolBar()->skipButton);
    step();
    confirm = gametest::firstChildOf<UI_Congratulations>(gametest::shownScene());
    ASSERT_NE(confirm, nullptr);
    stepSeconds(0.3f);
    tapNode(confirm->getConfirmItem());
    stepSeconds(1.0f);
    EXPECT_EQ(storedInt("My_Coins"), 17);
    // A skipped operation does not count as finished, and closing the book leads to the hall
    // instead of the result scene.
    EXPECT_FALSE(op->isFinished());
    tapNode(op->getToolsBook()->getCloseItem());
    step(2);
    EXPECT_NE(gametest::firstChildOf<KM_HallScene>(gametest::shownScene()), nullptr);
}

}  // namespace
