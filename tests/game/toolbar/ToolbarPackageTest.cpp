// The tool bar, the free panels and the coins-not-enough dialog find every picture they show
// in the generated package, at the game's content scale.
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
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

// The digit sets of the bars and dialogs draw their digits: each set is ten different pictures
// (the level plates 1 to 6), not copies of one blank box.
TEST(DigitPictures, EachBarAndDialogSetHoldsDifferentDigits) {
    struct Set {
        const char* prefix;
        int first, last;
    };
    for (Set set : {Set{"ui_gold_", 1, 10}, Set{"ui_fstd_lvsz_", 1, 10}, Set{"qmo_ui_szl_", 1, 10},
                    Set{"ui_wzsz_", 0, 9}, Set{"ui_fssz_", 0, 9}, Set{"bonus/", 0, 9}, Set{"ui_djt_", 1, 6}}) {
        SCOPED_TRACE(set.prefix);
        std::set<std::vector<uint8_t>> pictures;
        for (int n = set.first; n <= set.last; ++n) {
            const std::string path = std::string(MORVANE_TEST_ASSETS) + "/" + set.prefix + std::to_string(n) + ".png";
            std::vector<uint8_t> bytes = FileUtils::instance().getDataFromFile(path);
            ASSERT_FALSE(bytes.empty()) << path;
            pictures.insert(std::move(bytes));
        }
        EXPECT_EQ(static_cast<int>(pictures.size()), set.last - set.first + 1);
    }
}

}  // namespace
