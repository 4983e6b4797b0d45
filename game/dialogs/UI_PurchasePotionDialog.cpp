// The potion dialog.
#include "game/dialogs/UI_PurchasePotionDialog.h"

#include "game/app/GameDataService.h"

// Supplies the pictures and the payment step for the shared coin-price dialog; init clears the
// delegate, so it must be set after creation.
UI_PurchasePotionDialog* UI_PurchasePotionDialog::create(int price, bool flag) {
    return engine::createAutoreleased<UI_PurchasePotionDialog>(price, flag);
}

bool UI_PurchasePotionDialog::init(int priceCoins, bool potionFlag) {
    flag = potionFlag;
    delegate = nullptr;
    const Look look{flag ? "qmo_ui_wz_1.png" : "qmo_ui_wz_3.png", "qmo_ui_yst.png", engine::Vec2(0, 340), 0.75f,
                    engine::Vec2(220, 210)};
    return initCoinPrice(priceCoins, look);
}

void UI_PurchasePotionDialog::payWhenEnough(int coinsNow) {
    if (!delegate) return;
    // Coins are taken before the report: 500 coins at a price of 120 leave 380 when the delegate
    // is called.
    GameDataService::getGameInstance()->setCurrentCoins(coinsNow - price);
    delegate->onPurchasePotionSucceeded(flag);
}
