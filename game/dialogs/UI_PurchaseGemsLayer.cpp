// The free-gems panel.
#include "game/dialogs/UI_PurchaseGemsLayer.h"

#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/dialogs/UI_DialogFrame.h"
#include "game/dialogs/UI_FreePanelContent.h"
#include "game/minigames/framework/MiniGameMainPage.h"

UI_PurchaseGemsLayer* UI_PurchaseGemsLayer::create(UI_PurchaseGemsDelegate* delegate) {
    return engine::createAutoreleased<UI_PurchaseGemsLayer>(delegate);
}

bool UI_PurchaseGemsLayer::init(UI_PurchaseGemsDelegate* value) {
    // The plain layer start: the free panels leave the back key alone.
    if (!engine::Layer::init()) return false;
    delegate = value;
    layoutScale = 1.0f;

    UI_FreePanelContent content;
    if (!UI_FreePanelContent::build(this, {"ui_freegems.png", "ui_jbuz_5.png", 1.0f, layoutScale},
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

void UI_PurchaseGemsLayer::clickGetCallback(engine::Ref*) {
    UI_DialogFrame::playButtonSound();
    // Leaving for the mini-games is not a close: the owner is not told.
    removeFromParentAndCleanup(true);
    engine::Scene* menu = MiniGameMainPage::scene(4, true);
    if (!menu) {
        engine::logWarning("UI_PurchaseGemsLayer: the mini-game menu could not be built");
        return;
    }
    engine::Director::instance().pushScene(menu);
}

void UI_PurchaseGemsLayer::goBack(engine::Ref*) {
    UI_DialogFrame::playButtonSound();
    engine::RefPtr<UI_PurchaseGemsLayer> keep(this);
    if (UI_PurchaseGemsDelegate* owner = delegate) {
        owner->onPurchaseGemsSucceeded();
        owner->onClosePurchaseGems();
    }
    removeFromParentAndCleanup(true);
}
