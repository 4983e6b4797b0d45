// The unlock-food dialog.
#include "game/dialogs/UI_UnlockFoodDialog.h"

#include "engine/core/RefPtr.h"
#include "game/app/GameSettingsKeys.h"
#include "game/dialogs/UI_DialogFrame.h"
#include "game/dialogs/UI_NotEnoughDialog.h"

// Holds a price and compares it with the stored coins when clickUnlock is called. A player who is
// short is passed on through clickClose, so the closed flag covers both ways of ending the dialog.
UI_UnlockFoodDialog* UI_UnlockFoodDialog::create(int price) {
    return engine::createAutoreleased<UI_UnlockFoodDialog>(price);
}

bool UI_UnlockFoodDialog::init(int priceCoins) {
    if (!engine::Layer::init()) return false;
    price = priceCoins;
    delegate = nullptr;
    return true;
}

void UI_UnlockFoodDialog::clickUnlock(engine::Ref* sender) {
    if (closed) return;
    // Having exactly the price counts as enough: at a price of 100, a balance of 100 stops here
    // and 99 goes on.
    if (readSetting(GameKeys::My_Coins) >= price) return;
    clickClose(sender);  // may destroy this dialog: nothing of it is used below
    UI_DialogFrame::openOnRunningScene(UI_NotEnoughDialog::create(true), kNotEnoughZOrder);
}

void UI_UnlockFoodDialog::clickClose(engine::Ref*) {
    if (closed) return;
    closed = true;
    UI_DialogFrame::playButtonSound();
    // Keeps the dialog alive until this method returns; the caller gets no such hold.
    engine::RefPtr<UI_UnlockFoodDialog> keep(this);
    removeFromParentAndCleanup(true);
}
