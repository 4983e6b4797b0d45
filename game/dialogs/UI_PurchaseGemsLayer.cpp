// The free-gems panel.
#include "game/dialogs/UI_PurchaseGemsLayer.h"

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "game/dialogs/UI_DialogFrame.h"
#include "game/minigames/framework/MiniGameMainPage.h"

// Sets up the shared free panel with the gem pictures and gives it two ways out. The get button
// removes the panel and moves on to the mini-games, while an ordinary close reports to the
// delegate, if there is one.
UI_PurchaseGemsLayer* UI_PurchaseGemsLayer::create(UI_PurchaseGemsDelegate* delegate) {
    return engine::createAutoreleased<UI_PurchaseGemsLayer>(delegate);
}

bool UI_PurchaseGemsLayer::init(UI_PurchaseGemsDelegate* value) {
    delegate = value;
    return initFreePanel("ui_freegems.png", "ui_jbuz_5.png", 1.0f);
}

void UI_PurchaseGemsLayer::clickGetCallback(engine::Ref*) {
    UI_DialogFrame::playButtonSound();
    // Leaving for the mini-games is not a close: the owner is not told.
    removeFromParentAndCleanup(true);
    // The removal may have destroyed the panel, so from here on no member is used.
    engine::Scene* menu = MiniGameMainPage::scene(4, true);
    if (!menu) {
        engine::logWarning("UI_PurchaseGemsLayer: the mini-game menu could not be built");
        return;
    }
    // Pushing keeps the current scene underneath, to return to when the menu is popped.
    engine::Director::instance().pushScene(menu);
}

void UI_PurchaseGemsLayer::informOwnerOfClose() {
    if (!delegate) return;
    delegate->onPurchaseGemsSucceeded();
    delegate->onClosePurchaseGems();
}
