// The level tip dialog.
#include "game/dialogs/UI_LevelTipDialog.h"

#include "engine/core/RefPtr.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"

using namespace engine;

// Builds a small dialog on the shared dialog frame, with a tip picture and an OK button, and
// removes it when a button is tapped. Both button handlers lead to close(), which acts only once.
UI_LevelTipDialog* UI_LevelTipDialog::create() { return createAutoreleased<UI_LevelTipDialog>(); }

bool UI_LevelTipDialog::init() {
    if (!Layer::init()) return false;
    levelTipDelegate = nullptr;

    UI_DialogFrameParams params;
    params.panelImage = "ui_tck_5.png";
    params.closePlacement = UI_ClosePlacement::None;  // its own place, below
    params.growthTime = kGrowthTime;
    if (!UI_DialogFrame::build(this, params, frame)) return false;
    Sprite* panel = frame.panel;
    // The pieces below are all children of the panel; without one the dialog still counts as
    // built, with just what the frame made.
    if (!panel) return true;
    const Size ps = panel->getContentSize();

    tipSprite = Sprite::create("ui_jbuz_3.png");
    if (tipSprite) {
        tipSprite->setPosition(ps.width / 2, 306);
        panel->addChild(tipSprite);
    }

    okItem = MenuItemImage::create("ui_un_3.png", "ui_un_4.png", this, menu_selector(UI_LevelTipDialog::clickOK));
    if (okItem) okItem->setPosition(ps.width / 2, 124);
    closeItem = MenuItemImage::create(UI_DialogFrame::kCloseNormal, UI_DialogFrame::kClosePressed, this,
                                      menu_selector(UI_LevelTipDialog::clickClose));
    if (closeItem) {
        const Size cs = closeItem->getContentSize();
        closeItem->setPosition(ps.width - 0.5f * cs.width, ps.height - 0.1f * cs.height);
        // Hidden for good: an invisible item is neither drawn nor touched.
        closeItem->setVisible(false);
    }
    Menu* menu = Menu::create(okItem, closeItem, nullptr);
    // The item list ends at its first null, so a missing OK item would cut off the close item as
    // well; the menu is then made again from the close item alone.
    if (!okItem) menu = Menu::create(closeItem, nullptr);
    if (menu) {
        menu->setPosition(0, 0);
        panel->addChild(menu);
    }
    return true;
}

void UI_LevelTipDialog::clickOK(Ref*) { close(); }

void UI_LevelTipDialog::clickClose(Ref*) { close(); }

void UI_LevelTipDialog::close() {
    if (closed) return;
    closed = true;
    UI_DialogFrame::playButtonSound();
    // Removal may release the last reference while this method is still running, so one is held
    // until it returns.
    RefPtr<UI_LevelTipDialog> keep(this);
    removeFromParentAndCleanup(true);
}
