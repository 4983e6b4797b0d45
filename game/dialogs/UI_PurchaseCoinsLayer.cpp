// The free-coins panel.
#include "game/dialogs/UI_PurchaseCoinsLayer.h"

#include "game/app/RewardedVideoRequest.h"
#include "game/dialogs/UI_DialogFrame.h"

UI_PurchaseCoinsLayer* UI_PurchaseCoinsLayer::create(UI_PurchaseCoinsDelegate* delegate) {
    return engine::createAutoreleased<UI_PurchaseCoinsLayer>(delegate);
}

bool UI_PurchaseCoinsLayer::init(UI_PurchaseCoinsDelegate* value) {
    delegate = value;
    return initFreePanel("ui_freecoins.png", "ui_jbuz_4.png", 1.2f);
}

void UI_PurchaseCoinsLayer::clickGetCallback(engine::Ref*) {
    UI_DialogFrame::playButtonSound();
    // The shared game state pays a completed video and posts the coins change.
    videoRequest.start();
}

void UI_PurchaseCoinsLayer::informOwnerOfClose() {
    if (!delegate) return;
    delegate->onPurchaseCoinsSucceeded();
    delegate->onClosePurchaseCoins();
}
