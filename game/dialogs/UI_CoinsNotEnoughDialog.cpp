// The coins-not-enough dialog: gems form (to the mini-game menu) or coins form (a video).
#include "game/dialogs/UI_CoinsNotEnoughDialog.h"

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/QXAD.h"
#include "game/dialogs/UI_DialogFrame.h"
#include "game/minigames/framework/MiniGameMainPage.h"

namespace {

// A picture added to `panel` at `position`; null (logged by the sprite) when it is missing.
engine::Sprite* addPicture(engine::Node* panel, const char* picture, engine::Vec2 position) {
    engine::Sprite* sprite = engine::Sprite::create(picture);
    if (!sprite) return nullptr;
    sprite->setPosition(position);
    panel->addChild(sprite);
    return sprite;
}

}  // namespace

UI_CoinsNotEnoughDialog* UI_CoinsNotEnoughDialog::create(bool isGemsShort) {
    return engine::createAutoreleased<UI_CoinsNotEnoughDialog>(isGemsShort);
}

// The frame is built first because the pictures and the get button are laid out on its panel. With
// the scale at 1, the title sits 450 up the panel, the message 307 and the button 125, each
// centred across its width.
bool UI_CoinsNotEnoughDialog::init(bool gemsShort) {
    if (!engine::Layer::init()) return false;
    layoutScale = 1.0f;
    isGemsShort = gemsShort;

    UI_DialogFrameParams params;
    params.panelImage = "ui_tck_3.png";
    params.closePlacement = UI_ClosePlacement::A;
    params.onClose = [this](engine::Ref* sender) { clickClose(sender); };
    UI_DialogFrame frame;
    if (!UI_DialogFrame::build(this, params, frame)) return false;
    popLayer = frame.popLayer;
    panel = frame.panel;
    closeItem = frame.closeItem;
    // Nothing can be laid out without a panel, yet the dialog still counts as created; its picture
    // and button fields then stay null.
    if (!panel) return true;

    const engine::Size ps = panel->getContentSize();
    const float s = layoutScale;
    titleSprite = addPicture(panel, "ui_tips.png", engine::Vec2(ps.width / 2, 450 * s));
    messageSprite = addPicture(panel, isGemsShort ? "ui_jbuz_1.png" : "ui_jbuz_8.png",
                               engine::Vec2(ps.width / 2, 307 * s));
    // The gems form hides its title instead of leaving it out, so getTitleSprite() still returns
    // the sprite in both forms.
    if (isGemsShort && titleSprite) titleSprite->setVisible(false);

    getItem = engine::MenuItemImage::create(isGemsShort ? "ui_fc1.png" : "ui_fc3.png",
                                            isGemsShort ? "ui_fc2.png" : "ui_fc4.png",
                                            [this](engine::Ref* sender) { clickGetCoins(sender); });
    // These are panel coordinates, which holds because either menu that may take the button below
    // lies at (0, 0) of the panel.
    if (getItem) getItem->setPosition(ps.width / 2, 125 * s);
    // One menu for both buttons, drawn above the title and the message.
    if (frame.closeMenu) {
        if (getItem) frame.closeMenu->addChild(getItem);
        // The frame added this menu before the two pictures existed. Reordering it, even at the
        // same z of 0, moves it behind them in the child order, so it is drawn later.
        panel->reorderChild(frame.closeMenu, 0);
    } else {
        // A get button that could not be made is null here, and then no menu is added.
        UI_DialogFrame::addMenuToPanel(panel, getItem);
    }
    return true;
}

// Removal comes last because it may destroy the dialog, so a caller must not touch any member once
// this returns.
void UI_CoinsNotEnoughDialog::clickClose(engine::Ref*) {
    UI_DialogFrame::playButtonSound();
    removeFromParentAndCleanup(true);
}

void UI_CoinsNotEnoughDialog::clickGetCoins(engine::Ref* sender) {
    // The removal may destroy the dialog: keep what the rest needs in a local.
    const bool gems = isGemsShort;
    clickClose(sender);
    if (gems) {
        engine::Scene* menu = MiniGameMainPage::scene(4, true);
        // The dialog is already gone at this point, so a failed build just leaves the player on
        // the current scene.
        if (!menu) {
            engine::logWarning("UI_CoinsNotEnoughDialog: the mini-game menu could not be built");
            return;
        }
        engine::Director::instance().pushScene(menu);
    } else {
        QXAD::showRewardedVideo();
    }
}
