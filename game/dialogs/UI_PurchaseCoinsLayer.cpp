// The free-coins panel.
#include "game/dialogs/UI_PurchaseCoinsLayer.h"

#include "engine/core/RefPtr.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "game/app/QXAD.h"
#include "game/dialogs/UI_DialogFrame.h"
#include "game/dialogs/UI_FreePanelContent.h"

UI_PurchaseCoinsLayer* UI_PurchaseCoinsLayer::create(UI_PurchaseCoinsDelegate* delegate) {
    return engine::createAutoreleased<UI_PurchaseCoinsLayer>(delegate);
}

bool UI_PurchaseCoinsLayer::init(UI_PurchaseCoinsDelegate* value) {
    // The plain layer start: the free panels leave the back key alone.
    if (!engine::Layer::init()) return false;
    delegate = value;
    layoutScale = 1.0f;

    UI_FreePanelContent content;
    if (!UI_FreePanelContent::build(this, {"ui_freecoins.png", "ui_jbuz_4.png", 1.2f, layoutScale},
                                    [this](engine::Ref* sender) { goBack(sender); },
                                    [this](engine::Ref* sender) { clickGetCallback(sender); }, content)) {
        return false;
    }
    popLayer = content.popLayer;
    panel = content.panel;
    titleSprite = content.title;
    messageSprite = content.message;
    getItem = content.getItem;
    closeItem = content.closeItem;
    return true;
}

void UI_PurchaseCoinsLayer::clickGetCallback(engine::Ref*) {
    UI_DialogFrame::playButtonSound();
    // The shared game state pays a completed video and posts the coins change.
    QXAD::showRewardedVideo();
}

void UI_PurchaseCoinsLayer::goBack(engine::Ref*) {
    UI_DialogFrame::playButtonSound();
    // Held across the delegate calls, which may take the panel out of the tree themselves.
    engine::RefPtr<UI_PurchaseCoinsLayer> keep(this);
    if (UI_PurchaseCoinsDelegate* owner = delegate) {
        owner->onPurchaseCoinsSucceeded();
        owner->onClosePurchaseCoins();
    }
    removeFromParentAndCleanup(true);
}
