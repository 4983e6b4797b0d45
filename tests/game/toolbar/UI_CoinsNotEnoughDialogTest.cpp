// The coins-not-enough dialog: its two forms, and its buttons, which remove it before they
// open the mini-game menu or ask for a rewarded video.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameSettingsKeys.h"
#include "game/dialogs/UI_CoinsNotEnoughDialog.h"
#include "tests/game/toolbar/ToolbarTestSupport.h"

using namespace engine;
using namespace toolbartest;

namespace {

// The picture sizes are chosen so that positions in the panel can be checked as exact numbers. At
// content scale 1, the panel is 500 x 540 units and the close button is 80 x 80.
class UI_CoinsNotEnoughDialogTest : public ToolbarTest {
protected:
    void SetUp() override {
        ToolbarTest::SetUp();
        addPicture("ui_tck_3.png", 500, 540);
        addPicture("ui_gban_1.png", 80, 80);
        addPicture("ui_gban_2.png", 80, 80);
        addPicture("ui_tips.png", 240, 60);
        for (const char* name : {"ui_jbuz_1.png", "ui_jbuz_8.png"}) addPicture(name, 400, 160);
        for (const char* name : {"ui_fc1.png", "ui_fc2.png", "ui_fc3.png", "ui_fc4.png"}) addPicture(name, 220, 80);
    }

    // Adds the dialog at its own z order and runs 20 frames, so callers do not act on one that was
    // only just added. A null dialog is recorded as a failure and still returned, which is why
    // each caller asserts on it.
    UI_CoinsNotEnoughDialog* open(bool gemsShort) {
        UI_CoinsNotEnoughDialog* dialog = UI_CoinsNotEnoughDialog::create(gemsShort);
        EXPECT_NE(dialog, nullptr);
        if (dialog) scene->addChild(dialog, UI_CoinsNotEnoughDialog::kZOrder);
        step(20);
        return dialog;
    }
};

// One layout serves both forms: positions are the same, while the message, the button picture and
// the title's visibility differ.
TEST_F(UI_CoinsNotEnoughDialogTest, TheTwoFormsShowTheirOwnPictures) {
    struct Case {
        bool gemsShort;
        bool titleShown;
        const char* message;
        const char* button;
    };
    for (const Case& c : {Case{true, false, "ui_jbuz_1.png", "ui_fc1.png"},
                          Case{false, true, "ui_jbuz_8.png", "ui_fc3.png"}}) {
        SCOPED_TRACE(c.gemsShort ? "gems form" : "coins form");
        UI_CoinsNotEnoughDialog* dialog = open(c.gemsShort);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->isGemsForm(), c.gemsShort);
        EXPECT_TRUE(showsPicture(dialog->getPanel(), "ui_tck_3.png"));
        ASSERT_NE(dialog->getTitleSprite(), nullptr);
        EXPECT_TRUE(showsPicture(dialog->getTitleSprite(), "ui_tips.png"));
        // The gems form still has a title sprite with its picture and position; it is only hidden,
        // so code may use the pointer in either form.
        EXPECT_EQ(dialog->getTitleSprite()->isVisible(), c.titleShown);
        EXPECT_EQ(dialog->getTitleSprite()->getPosition(), Vec2(250, 450));
        EXPECT_TRUE(showsPicture(dialog->getMessageSprite(), c.message));
        EXPECT_EQ(dialog->getMessageSprite()->getPosition(), Vec2(250, 307));
        ASSERT_NE(dialog->getGetItem(), nullptr);
        EXPECT_TRUE(showsPicture(dialog->getGetItem(), c.button));
        EXPECT_EQ(dialog->getGetItem()->getPosition(), Vec2(250, 125));
        // Placement A: inside the top-right corner.
        ASSERT_NE(dialog->getCloseItem(), nullptr);
        // The offsets are shares of the button's size: 500 - 44 = 456 and 540 - 40 = 500.
        EXPECT_EQ(dialog->getCloseItem()->getPosition(), Vec2(500 - 80 * 0.55f, 540 - 80 * 0.5f));
        // Both buttons in one menu, drawn above the title and the message.
        Node* menu = dialog->getGetItem()->getParent();
        EXPECT_EQ(menu, dialog->getCloseItem()->getParent());
        const std::vector<Node*>& drawn = dialog->getPanel()->getChildren();
        // The index in the panel's child list stands for the draw order. A title or message that
        // is not a direct child would get the index past the end, and the comparison would fail.
        const auto drawnAt = [&](Node* node) { return std::find(drawn.begin(), drawn.end(), node) - drawn.begin(); };
        EXPECT_GT(drawnAt(menu), drawnAt(dialog->getTitleSprite()));
        EXPECT_GT(drawnAt(menu), drawnAt(dialog->getMessageSprite()));
        // The second form has to open in an empty scene, so the first is removed before the loop
        // goes on.
        dialog->removeFromParentAndCleanup(true);
    }
}

TEST_F(UI_CoinsNotEnoughDialogTest, CloseRemovesTheDialogAfterItsSound) {
    UI_CoinsNotEnoughDialog* dialog = open(false);
    ASSERT_NE(dialog, nullptr);
    tapNode(dialog->getCloseItem());
    // The scene starts empty, so a count of 0 means the dialog has gone. No frame is run after the
    // tap: removal happens while the tap is handled.
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"sub_button.mp3"});
    EXPECT_TRUE(hostMethods().empty());
}

// Checks the order of two effects: the dialog is already gone right after the tap, and the new
// scene is looked for one frame later. No video is requested in this form.
TEST_F(UI_CoinsNotEnoughDialogTest, TheGemsFormClosesThenPushesTheMiniGameMenu) {
    UI_CoinsNotEnoughDialog* dialog = open(true);
    ASSERT_NE(dialog, nullptr);
    tapNode(dialog->getGetItem());
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"sub_button.mp3"});
    EXPECT_EQ(hostCallCount("loadRewardedVideo"), 0u);
    step();
    EXPECT_EQ(Director::instance().getSceneStackSize(), 2u);
    EXPECT_NE(Director::instance().getRunningScene(), scene);
    // Back from the menu the dialog is gone.
    Director::instance().popScene();
    step();
    EXPECT_EQ(Director::instance().getRunningScene(), scene);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(UI_CoinsNotEnoughDialogTest, TheCoinsFormClosesThenAsksForAVideoThatTheSharedStatePays) {
    // Starting from 7 instead of 0 shows that the reward is added to the balance and does not
    // overwrite it: 7 + 50 = 57.
    SettingsStore::instance().setIntegerForKey(GameKeys::My_Coins.name, 7);
    completeEveryRewardedVideo();
    UI_CoinsNotEnoughDialog* dialog = open(false);
    ASSERT_NE(dialog, nullptr);
    // The host finds the dialog already gone when it is asked for the video.
    bool goneWhenAsked = false;
    // This handler also completes the video at once, but first looks at the scene. The flag is set
    // only here, so the test passes only if this handler runs, and runs after the dialog was
    // removed.
    bridge->registerMethod("com/plexa2d/morvane/template/QXJni", "loadRewardedVideo", "()V",
                           [&](const JavaArgs&) {
                               goneWhenAsked = scene->getChildrenCount() == 0;
                               GameSharedService::getGameInstance()->onVideoCompleted();
                               return JavaResult{};
                           });
    tapNode(dialog->getGetItem());
    EXPECT_TRUE(goneWhenAsked);
    EXPECT_EQ(hostCallCount("loadRewardedVideo"), 1u);
    // Unlike the gems form, this one opens no scene, so the stack still holds just the first.
    EXPECT_EQ(Director::instance().getSceneStackSize(), 1u);
    step();
    // The balance is read after the dialog is gone, so the payment cannot depend on the dialog
    // still being there.
    EXPECT_EQ(SettingsStore::instance().getIntegerForKey(GameKeys::My_Coins.name, 0), 57);
}

}  // namespace
