// The tool bar, the free panels and the coins-not-enough dialog find every picture they show
// in the generated package, at the game's content scale.
#include <string>

#include "engine/core/Log.h"
#include "game/dialogs/UI_CoinsNotEnoughDialog.h"
#include "game/dialogs/UI_PurchaseCoinsLayer.h"
#include "game/dialogs/UI_PurchaseGemsLayer.h"
#include "game/hall/KM_CommonTopToolBarLayer.h"
#include "tests/game/toolbar/ToolbarTestSupport.h"

using namespace engine;
using namespace toolbartest;

namespace {

TEST_F(ToolbarTest, EveryPictureOfTheseScreensIsInTheGeneratedPackage) {
    FileUtils::instance().setPackageRoot(MORVANE_TEST_ASSETS);
    Director::instance().setContentScaleFactor(0.5f);
    LogCapture log;
    for (bool operationMode : {true, false}) {
        KM_CommonTopToolBarLayer* bar = KM_CommonTopToolBarLayer::create(nullptr, operationMode);
        ASSERT_NE(bar, nullptr);
        scene->addChild(bar);
        // Digits 0 to 9 all drawn.
        SettingsStore::instance().setIntegerForKey("My_Coins", 1234567890);
        bar->refreshToolBar(nullptr);
    }
    scene->addChild(UI_PurchaseCoinsLayer::create(nullptr));
    scene->addChild(UI_PurchaseGemsLayer::create(nullptr));
    scene->addChild(UI_CoinsNotEnoughDialog::create(true));
    scene->addChild(UI_CoinsNotEnoughDialog::create(false));
    step(30);
    for (const std::string& line : log.lines()) ADD_FAILURE() << line;
}

}  // namespace
