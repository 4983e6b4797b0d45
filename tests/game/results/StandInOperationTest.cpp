// A whole ending played through touches: two tools used, balloons, the done dialog, the
// final page paying the coins won, and the result scene.
#include "ResultsTestSupport.h"
#include "engine/scene/MenuItemImage.h"
#include "game/app/GameSettingsKeys.h"
#include "game/dialogs/UI_Congratulations.h"
#include "game/dialogs/UI_GameToolsResultDialog.h"
#include "game/hall/KM_DisplayScene.h"
#include "tests/game/results/KM_StandInOperationScene.h"

namespace {

using StandInOperationTest = resultstest::ResultsTest;

// Looks at direct children only and returns the first match in child order, or null when there is
// none, so a scene's layer and a dialog added straight to the scene are both found.
template <class T>
T* childOf(engine::Node* node) {
    for (engine::Node* child : node->getChildren())
        if (auto* found = dynamic_cast<T*>(child)) return found;
    return nullptr;
}

TEST_F(StandInOperationTest, TwoToolsEndInTheResultSceneWithTheirCoinsPaid) {
    writeSetting(GameKeys::My_Coins, 100);
    engine::Scene* operation = KM_StandInOperationScene::scene();
    engine::Director::instance().replaceScene(operation);
    step();
    auto* layer = childOf<KM_StandInOperationScene>(operation);
    ASSERT_NE(layer, nullptr);

    // Each tap uses one tool, and after the second the coins won stand at 30 on disk, before any
    // frame has run.
    tap(640 * 0.3f, 480);
    tap(640 * 0.7f, 480);
    EXPECT_EQ(storedInt("KEY_WIN_COINS"), 30);
    stepSeconds(1.8f);

    auto* congratulations = childOf<UI_Congratulations>(operation);
    ASSERT_NE(congratulations, nullptr);
    stepSeconds(0.3f);
    tapNode(congratulations->getConfirmItem());
    stepSeconds(0.5f);
    // The balance of 100 written at the start plus the 30 won gives 130.
    EXPECT_EQ(storedInt("My_Coins"), 130);

    tapNode(layer->getToolsBook()->getCloseItem());
    step();
    EXPECT_NE(childOf<KM_DisplayScene>(engine::Director::instance().getRunningScene()), nullptr);
    // Read again after the scene change: entering the result scene must not pay the 30 coins a
    // second time.
    EXPECT_EQ(storedInt("My_Coins"), 130);
}

}  // namespace
