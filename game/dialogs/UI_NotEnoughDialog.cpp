// The not-enough dialog.
#include "game/dialogs/UI_NotEnoughDialog.h"

#include "engine/core/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "game/app/AppGlobals.h"
#include "game/dialogs/UI_DialogFrame.h"
#include "game/dialogs/UI_PurchaseCoinsLayer.h"

using namespace engine;

// Builds a modal panel once, during initialisation, and lets either of its two buttons end it. The
// form is stored before the content is built, because the message picture depends on it. Both
// buttons close through clickClose, whose flag lets only the first press act, and clickGetCoins
// may then open the free-coins panel. The node tree owns the parts; the dialog only points at
// them.
UI_NotEnoughDialog* UI_NotEnoughDialog::create(bool offerFreeCoins) {
    return createAutoreleased<UI_NotEnoughDialog>(offerFreeCoins);
}

bool UI_NotEnoughDialog::init(bool offerFreeCoins) {
    if (!Layer::init()) return false;
    formFlag = offerFreeCoins;
    showCoinsNotEnoughDialog();
    // A frame without a panel still counts as success, because popLayer is set before the panel is
    // checked.
    return popLayer != nullptr;
}

void UI_NotEnoughDialog::showCoinsNotEnoughDialog() {
    if (popLayer) return;  // built once
    UI_DialogFrameParams params;
    params.panelImage = "ui_jbuz_1.png";
    params.closePlacement = UI_ClosePlacement::None;  // at its own fixed point, below
    UI_DialogFrame frame;
    if (!UI_DialogFrame::build(this, params, frame)) return;
    popLayer = frame.popLayer;
    blackLayer = frame.blackLayer;
    panel = frame.panel;
    if (blackLayer) {
        // The window's size, top edge on the top of the design area.
        const Size window = Director::instance().getWinSize();
        blackLayer->changeWidthAndHeight(window.width, window.height);
        // If the design area were 960 high and the window 1136, y would be -176 and the layer
        // would cover -176 to 960.
        blackLayer->setPosition(0, kSizeDevice.height - window.height);
    }
    if (!panel) return;
    const Size ps = panel->getContentSize();

    if (Sprite* banner = Sprite::create("ui_jbuz_6.png")) {
        banner->setPosition(ps.width / 2, 474);
        panel->addChild(banner);
    }
    messageSprite = Sprite::create(formFlag ? "ui_wz_1.png" : "ui_wz_2.png");
    if (messageSprite) {
        messageSprite->setPosition(ps.width / 2, 324);
        panel->addChild(messageSprite);
    }

    getItem = MenuItemImage::create("ui_tcba_5.png", "ui_tcba_6.png", this,
                                    menu_selector(UI_NotEnoughDialog::clickGetCoins));
    if (getItem) getItem->setPosition(ps.width / 2, 108);
    closeItem = MenuItemImage::create(UI_DialogFrame::kCloseNormal, UI_DialogFrame::kClosePressed, this,
                                      menu_selector(UI_NotEnoughDialog::clickClose));
    if (closeItem) closeItem->setPosition(530, 496);
    Menu* menu = Menu::create();
    if (getItem) menu->addChild(getItem);
    if (closeItem) menu->addChild(closeItem);
    // With the menu at the panel's origin, item positions such as (530, 496) are panel
    // coordinates.
    menu->setPosition(0, 0);
    panel->addChild(menu);
}

void UI_NotEnoughDialog::clickClose(Ref*) {
    if (closed) return;
    closed = true;
    UI_DialogFrame::playButtonSound();
    // Removal may drop the last reference to the dialog while this method still runs, so a local
    // one holds it until the return.
    RefPtr<UI_NotEnoughDialog> keep(this);
    removeFromParentAndCleanup(true);
}

void UI_NotEnoughDialog::clickGetCoins(Ref* sender) {
    // Tested here as well: on a second press clickClose would merely return, and the code after it
    // would open another free-coins panel.
    if (closed) return;
    // The removal may destroy the dialog: keep the form in a local.
    const bool offerFreeCoins = formFlag;
    clickClose(sender);
    if (offerFreeCoins) UI_DialogFrame::openOnRunningScene(UI_PurchaseCoinsLayer::create(nullptr), kFreeCoinsZOrder);
}
