// The tablet dialog.
#include "game/dialogs/UI_PurchaseTabletDialog.h"

#include "game/app/GameDataService.h"

// Gives the shared coin-price dialog its tablet pictures and payment step; the delegate must be
// set after creation, because init clears it.
UI_PurchaseTabletDialog* UI_PurchaseTabletDialog::create(int price) {
    return engine::createAutoreleased<UI_PurchaseTabletDialog>(price);
}

bool UI_PurchaseTabletDialog::init(int priceCoins) {
    delegate = nullptr;
    const Look look{"qmo_ui_wz_4.png", "qmo_ui_sys.png", engine::Vec2(0, 360), 1.0f, engine::Vec2(220, 226)};
    return initCoinPrice(priceCoins, look);
}

void UI_PurchaseTabletDialog::payWhenEnough(int coinsNow) {
    if (!delegate) return;
    // The new balance is stored first, so the delegate already finds the reduced amount.
    GameDataService::getGameInstance()->setCurrentCoins(coinsNow - price);
    delegate->onPurchaseTabletSucceeded();
}
