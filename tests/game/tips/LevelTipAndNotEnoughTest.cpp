// The level tip dialog opened from the door tip scene, and the two forms of the not-enough
// dialog.
#include "TipsTestSupport.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "game/dialogs/UI_LevelTipDialog.h"
#include "game/dialogs/UI_NotEnoughDialog.h"
#include "game/dialogs/UI_PurchaseCoinsLayer.h"
#include "game/hall/KM_SelectLevelTipLayer.h"

namespace {

using tipstest::TipsTest;

// Drives two dialogs with taps and stepped frames and reads the outcome from the node tree and the
// count of button sounds. The level tip is reached through the scene that shows it, while the
// not-enough dialog is put on the fixture's empty scene directly. Both tests hold the dialog in a
// RefPtr, because they go on asking for its parent and pressing its handlers after it has left the
// scene.
class LevelTipTest : public TipsTest {};

TEST_F(LevelTipTest, ShowAlertOpensTheTipThatOnlyItsOKButtonCloses) {
    engine::Director::instance().replaceScene(KM_SelectLevelTipLayer::scene(2));
    step();
    auto* tipScene = gametest::firstChildOf<KM_SelectLevelTipLayer>(gametest::shownScene());
    ASSERT_NE(tipScene, nullptr);
    tipScene->showAlert();
    engine::RefPtr<UI_LevelTipDialog> dialog(gametest::firstChildOf<UI_LevelTipDialog>(tipScene->getDialogLayer()));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLocalZOrder(), 150);
    EXPECT_TRUE(gametest::showsPicture(dialog->getTipSprite(), "ui_jbuz_3.png"));

    // The panel grows over 0.3 s, not the frame's usual 0.2 s.
    EXPECT_FLOAT_EQ(dialog->getPanel()->getScale(), 0.3f);
    // A frame that grows in 0.2 s would already stand at 1.0 here, so a smaller scale tells the
    // two durations apart.
    stepSeconds(0.2f);
    EXPECT_LT(dialog->getPanel()->getScale(), 1.0f);
    stepSeconds(0.1f);
    EXPECT_FLOAT_EQ(dialog->getPanel()->getScale(), 1.0f);

    // The hidden close button, the scene's back button and empty space: all swallowed.
    ASSERT_NE(dialog->getCloseItem(), nullptr);
    EXPECT_FALSE(dialog->getCloseItem()->isVisible());
    tapNode(dialog->getCloseItem());
    tapNode(tipScene->getBackButton(), 2);
    tap(20, 20, 3);
    step();
    // A tap that leaked through would show in one of three ways: the dialog gone, the scene
    // changed or a button sound played.
    EXPECT_EQ(dialog->getParent(), tipScene->getDialogLayer());
    EXPECT_EQ(gametest::firstChildOf<KM_SelectLevelTipLayer>(gametest::shownScene()), tipScene);
    EXPECT_EQ(sounds(), 0);

    tapNode(dialog->getOKItem(), 4);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(sounds(), 1);
    // The dialog is already off the scene, so the unchanged sound count shows that a late press
    // does nothing more.
    dialog->clickOK(nullptr);
    dialog->clickClose(nullptr);
    EXPECT_EQ(sounds(), 1);
}

class NotEnoughTest : public TipsTest {
protected:
    // Storing the new dialog in the member lets go of the one from an earlier call.
    UI_NotEnoughDialog* open(bool form) {
        dialog = UI_NotEnoughDialog::create(form);
        EXPECT_NE(dialog, nullptr);
        scene->addChild(dialog.get(), 110);
        step();
        return dialog.get();
    }
    void TearDown() override {
        // Released before the base class closes the world; otherwise the member would let go of
        // the dialog only when the fixture is destroyed, after the teardown.
        dialog = nullptr;
        TipsTest::TearDown();
    }
    engine::RefPtr<UI_NotEnoughDialog> dialog;
};

TEST_F(NotEnoughTest, MainButtonOpensTheFreeCoinsPanelOnlyInTheFreeCoinsForm) {
    struct Case {
        bool form;
        const char* message;
        size_t panels;
    };
    for (const Case c : {Case{true, "ui_wz_1.png", 1}, Case{false, "ui_wz_2.png", 0}}) {
        open(c.form);
        EXPECT_TRUE(gametest::showsPicture(dialog->getMessageSprite(), c.message)) << c.form;
        EXPECT_EQ(dialog->getBlackLayer()->getContentSize(), engine::Size(640, 960));
        // The sound count runs on through both passes, so each pass measures from its own start:
        // the first from 0, the second from 1.
        const int before = sounds();
        tapNode(dialog->getGetItem());
        EXPECT_EQ(dialog->getParent(), nullptr) << c.form;
        EXPECT_EQ(sounds(), before + 1) << c.form;
        // However often the removed dialog is pressed, there is at most one panel.
        dialog->clickGetCoins(nullptr);
        dialog->clickClose(nullptr);
        EXPECT_EQ(sounds(), before + 1) << c.form;
        const auto panels = shown<UI_PurchaseCoinsLayer>();
        ASSERT_EQ(panels.size(), c.panels) << c.form;
        if (!panels.empty()) {
            EXPECT_EQ(panels[0]->getLocalZOrder(), 110);
            EXPECT_EQ(panels[0]->getDelegate(), nullptr);
            // The second pass expects no panel, so the one from the first pass must not be left on
            // the scene.
            panels[0]->removeFromParentAndCleanup(true);
        }
        EXPECT_TRUE(shown<UI_NotEnoughDialog>().empty());
    }
}

TEST_F(NotEnoughTest, CloseButtonOnlyCloses) {
    // The form whose main button would open the panel, so that an empty list below says something
    // about the close button.
    open(true);
    EXPECT_EQ(dialog->getCloseItem()->getPosition(), engine::Vec2(530, 496));
    dialog->clickClose(nullptr);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(sounds(), 1);
    EXPECT_TRUE(shown<UI_PurchaseCoinsLayer>().empty());
}

}  // namespace
