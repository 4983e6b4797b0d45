// The tool unlock dialog: payment from the gems held at the tap, in the order the tool bar
// and the scene rely on, the not-enough path, and the price's scale.
#include <algorithm>
#include <string>
#include <vector>

#include "ResultsTestSupport.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameSettingsKeys.h"
#include "game/dialogs/UI_CoinsNotEnoughDialog.h"
#include "game/dialogs/UI_DialogFrame.h"
#include "game/dialogs/UI_UnlockToolDialog.h"
#include "game/ui/KWImageLabelSpriteFormated.h"

namespace {

using resultstest::ResultsTest;

// Holds its own reference to the dialog, because the dialog takes itself off the scene when it
// pays or closes and the tests look at it after that.
class UnlockToolDialogTest : public ResultsTest {
protected:
    // Puts a new dialog on the running scene and runs one frame. The returned pointer is for
    // chaining a call; the fixture's reference keeps the dialog alive, and the next open()
    // replaces it.
    UI_UnlockToolDialog* open(int price, int toolIndex = 3) {
        dialog = UI_UnlockToolDialog::create(price, "ui_js_25.png", toolIndex, "");
        EXPECT_TRUE(UI_DialogFrame::openOnRunningScene(dialog.get(), UI_UnlockToolDialog::kZOrder,
                                                       UI_UnlockToolDialog::kTag));
        step();
        return dialog.get();
    }
    void TearDown() override {
        // Released before the base class closes the world, so that no dialog outlives the director
        // and the textures.
        dialog = nullptr;
        ResultsTest::TearDown();
    }
    engine::RefPtr<UI_UnlockToolDialog> dialog;
};

// Records what it sees at each moment of the payment.
class RecordingScene : public UI_ToolPurchaseDelegate {
public:
    // The list belongs to the test and can be shared with a notification observer, so entries from
    // both sources stand in the order in which they happened.
    RecordingScene(UnlockToolDialogTest* test, std::vector<std::string>* events) : test(test), events(events) {}
    void onToolPurchaseSucceeded(int toolIndex) override {
        events->push_back("delegate " + std::to_string(toolIndex));
        // True only when the watched dialog still has a parent at the moment of the call; with no
        // dialog to watch it is false.
        dialogStillShown = dialogToWatch && dialogToWatch->getParent() != nullptr;
    }
    void onToolClosePurchaseCoins() override { events->push_back("close"); }
    UnlockToolDialogTest* test;
    std::vector<std::string>* events;
    UI_UnlockToolDialog* dialogToWatch = nullptr;
    bool dialogStillShown = false;
};

TEST_F(UnlockToolDialogTest, PaysFlushesAnnouncesThenTellsTheSceneThenSoundsAndCloses) {
    // 100 gems less the price of 60 leave 40, the number expected in the notification, on disk and
    // in the live settings.
    writeSetting(GameKeys::My_Gems, 100);
    open(60, 7);
    std::vector<std::string> events;
    RecordingScene owner(this, &events);
    owner.dialogToWatch = dialog.get();
    dialog->setToolPurchaseDelegate(&owner);
    // The observer reads the settings file and not the store in memory, so its entry proves that
    // the payment was flushed before it was announced. The sound count of 0 proves that the
    // button's sound comes later.
    engine::NotificationCenter::instance().addObserver(
        scene,
        [&](engine::Ref*) {
            events.push_back("notification gems on disk " + std::to_string(storedInt("My_Gems")) + " sounds " +
                             std::to_string(effectCount("sub_button.mp3")));
        },
        "NOTIFICATION_COINS_NUM_CHANGE");

    tapNode(dialog->getUnlockItem());

    EXPECT_EQ(events, (std::vector<std::string>{"notification gems on disk 40 sounds 0", "delegate 7"}));
    EXPECT_TRUE(owner.dialogStillShown) << "the dialog removes itself last";
    EXPECT_EQ(effectCount("sub_button.mp3"), 1);
    // No frame has run since the tap: the dialog leaves within the same press, after the scene was
    // told and still found it in place.
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(readSetting(GameKeys::My_Gems), 40);
}

TEST_F(UnlockToolDialogTest, GemsEqualToThePriceUnlockAndLeaveNothing) {
    // The edge of the price check: 20 gems for a price of 20 must pass and leave 0. The 3 in the
    // expected event is the default tool index of open().
    writeSetting(GameKeys::My_Gems, 20);
    std::vector<std::string> events;
    RecordingScene owner(this, &events);
    open(20)->setToolPurchaseDelegate(&owner);
    dialog->clickUnlock(nullptr);
    EXPECT_EQ(storedInt("My_Gems"), 0);
    EXPECT_EQ(events, std::vector<std::string>{"delegate 3"});
}

TEST_F(UnlockToolDialogTest, ReadsTheGemsAtTheTapNotWhenOpened) {
    struct Case {
        int atOpen;
        int atTap;
        int left;
        bool unlocked;
    };
    // Gems won in a mini-game after opening count; gems spent elsewhere are not spent twice.
    const Case cases[] = {{10, 150, 50, true}, {150, 10, 10, false}};
    // The price is 100 in both cases. Going from 10 to 150 gems unlocks and leaves 50; going from
    // 150 to 10 must be refused and leave the 10 alone, where a count remembered from the opening
    // would have let it through.
    for (const Case& c : cases) {
        writeSetting(GameKeys::My_Gems, c.atOpen);
        std::vector<std::string> events;
        RecordingScene owner(this, &events);
        open(100)->setToolPurchaseDelegate(&owner);
        writeSetting(GameKeys::My_Gems, c.atTap);
        dialog->clickUnlock(nullptr);
        EXPECT_EQ(storedInt("My_Gems"), c.left) << c.atOpen << " -> " << c.atTap;
        EXPECT_EQ(events.size(), c.unlocked ? 1u : 0u) << c.atOpen << " -> " << c.atTap;
        step();
    }
}

TEST_F(UnlockToolDialogTest, TooFewGemsOpenTheGemsFormOfTheNotEnoughDialogAboveAndClose) {
    // One gem short of the price, the closest amount that must be refused.
    writeSetting(GameKeys::My_Gems, 59);
    std::vector<std::string> events;
    RecordingScene owner(this, &events);
    open(60)->setToolPurchaseDelegate(&owner);
    int notifications = 0;
    engine::NotificationCenter::instance().addObserver(
        scene, [&](engine::Ref*) { ++notifications; }, "NOTIFICATION_COINS_NUM_CHANGE");

    tapNode(dialog->getUnlockItem());

    EXPECT_EQ(storedInt("My_Gems"), 59);
    // A refusal tells neither the scene nor the observers, since nothing was bought and the
    // balance did not change.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(effectCount("sub_button.mp3"), 1);
    // The other dialog is looked for among the scene's direct children, where it must stand by
    // itself, because the unlock dialog has already gone.
    UI_CoinsNotEnoughDialog* notEnough = nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* found = dynamic_cast<UI_CoinsNotEnoughDialog*>(child)) notEnough = found;
    ASSERT_NE(notEnough, nullptr);
    EXPECT_TRUE(notEnough->isGemsForm());
    EXPECT_EQ(notEnough->getLocalZOrder(), 140);
}

TEST_F(UnlockToolDialogTest, ASecondPressPaysNothingMore) {
    writeSetting(GameKeys::My_Gems, 500);
    std::vector<std::string> events;
    RecordingScene owner(this, &events);
    open(100)->setToolPurchaseDelegate(&owner);
    dialog->clickUnlock(nullptr);
    // The dialog is off the scene by now and lives on through the fixture's reference. With 400
    // gems left it could afford the price again, so only its own guard stops a second payment.
    dialog->clickUnlock(nullptr);
    EXPECT_EQ(storedInt("My_Gems"), 400);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(effectCount("sub_button.mp3"), 1);
}

TEST_F(UnlockToolDialogTest, CloseOnlyClosesAndWithoutADelegateUnlockStillPays) {
    writeSetting(GameKeys::My_Gems, 100);
    open(20);
    // Closing must cost nothing, although the 100 gems would cover the price of 20.
    dialog->clickClose(nullptr);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(storedInt("My_Gems"), 100);

    // No delegate is set on this new dialog: the 20 gems are still taken and the dialog still
    // closes.
    open(20)->clickUnlock(nullptr);
    EXPECT_EQ(storedInt("My_Gems"), 80);
    EXPECT_EQ(dialog->getParent(), nullptr);
}

TEST_F(UnlockToolDialogTest, BuildsTheDefaultTitleAndScalesThePriceToTwoGemWidths) {
    open(20);
    EXPECT_NE(dialog->getTitleSprite()->getPictureFile().find("ui_untt.png"), std::string::npos);
    EXPECT_FLOAT_EQ(dialog->getToolSprite()->getScale(), 0.9f);
    // The buttons' one menu is drawn above the title and below the tool picture.
    engine::Node* menu = dialog->getUnlockItem()->getParent();
    EXPECT_EQ(menu, dialog->getCloseItem()->getParent());
    // Compares places in the panel's child list: a later child is drawn over an earlier one, so a
    // larger index means nearer the top.
    const std::vector<engine::Node*>& drawn = dialog->getPanel()->getChildren();
    const auto drawnAt = [&](engine::Node* node) { return std::find(drawn.begin(), drawn.end(), node) - drawn.begin(); };
    EXPECT_GT(drawnAt(menu), drawnAt(dialog->getTitleSprite()));
    EXPECT_LT(drawnAt(menu), drawnAt(dialog->getToolSprite()));
    const float gemWidth = dialog->getGemIcon()->getContentSize().width;
    const float digitWidth = engine::Sprite::create("ui_fstd_lvsz_1.png")->getContentSize().width;
    for (int price : {20, 60, 100, 140, 1234567}) {
        open(price);
        KWImageLabelSpriteFormated* label = dialog->getPriceLabel();
        // Checked with an assertion because the number of digits is a divisor in the next step.
        ASSERT_EQ(label->getImageLabelCount(), int(std::to_string(price).size()));
        // The widths are cut to whole numbers before the division. With a gem 70 wide and digits
        // 35 wide, two digits give 140 / 70 = 2, above 1, so the scale is 0.8; seven digits give
        // 140 / 245, about 0.57, which is used as it is.
        const float r = float(int(2 * gemWidth)) / (int(digitWidth) * label->getImageLabelCount());
        EXPECT_FLOAT_EQ(label->getScale(), r <= 1 ? r : 0.8f) << price;
    }
    // With the placeholder digits only a seven-digit price is wider than two gem widths at 0.8.
    EXPECT_LT(dialog->getPriceLabel()->getScale(), 0.8f);
}

}  // namespace
