// The shared surgery helpers on their own: the step credit and turn, the one unlock offer per
// scene, and where an operation leaves to.
#include "EyeTestSupport.h"
#include "game/dialogs/UI_UnlockToolDialog.h"
#include "game/hall/KM_DisplayScene.h"
#include "game/hall/KM_HallScene.h"
#include "game/operations/OperationFrame.h"

namespace {

using OperationFrameTest = eyetest::EyeTest;

// Checks the helpers shared by the operations without building an operation scene. Credit and turn
// work on a plain vector of done flags, where a step has its turn once the one before it is done
// and it is not done itself. The offer and leaving tests act on the director's running scene
// instead.
TEST_F(OperationFrameTest, AStepIsCreditedOnceAndOnlyInItsTurn) {
    std::vector<bool> done(3, false);
    EXPECT_TRUE(OperationFrame::isTurnOf(done, 0));
    EXPECT_FALSE(OperationFrame::isTurnOf(done, 1));
    EXPECT_TRUE(OperationFrame::creditStep(done, 0));
    EXPECT_FALSE(OperationFrame::creditStep(done, 0));
    EXPECT_FALSE(OperationFrame::isTurnOf(done, 0));
    EXPECT_TRUE(OperationFrame::isTurnOf(done, 1));
    // The indexes just outside the three flags are refused and must leave the vector unchanged.
    for (int outside : {-1, 3}) {
        EXPECT_FALSE(OperationFrame::creditStep(done, outside));
        EXPECT_FALSE(OperationFrame::isTurnOf(done, outside));
    }
    EXPECT_EQ(done, (std::vector<bool>{true, false, false}));
}

TEST_F(OperationFrameTest, TheRunningSceneHoldsOneUnlockOfferAtATime) {
    UI_UnlockToolDialog* first = OperationFrame::openUnlockDialog(60, "ui_js_28.png", 104, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getTag(), OperationFrame::kUnlockDialogTag);
    EXPECT_EQ(first->getLocalZOrder(), OperationFrame::kUnlockDialogZ);
    EXPECT_EQ(OperationFrame::openUnlockDialog(60, "ui_js_28.png", 104, nullptr), nullptr);
    // Taking the first offer off the scene is enough to let a new one open; until then the call
    // returns null.
    first->removeFromParent();
    EXPECT_NE(OperationFrame::openUnlockDialog(60, "ui_js_28.png", 104, nullptr), nullptr);
}

TEST_F(OperationFrameTest, AnOperationLeavesForTheResultWhenFinishedElseForTheHall) {
    OperationFrame::leaveOperation(true);
    // The new scene is looked up only after two frames, giving the director time to switch.
    step(2);
    EXPECT_NE(gametest::firstChildOf<KM_DisplayScene>(engine::Director::instance().getRunningScene()), nullptr);
    OperationFrame::leaveOperation(false);
    step(2);
    EXPECT_NE(gametest::firstChildOf<KM_HallScene>(engine::Director::instance().getRunningScene()), nullptr);
}

}  // namespace
