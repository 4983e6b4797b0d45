// Offers a potion for a price in coins; with enough coins and a delegate it takes the coins
// and reports the flag it was created with.
#pragma once

#include "game/dialogs/UI_CoinPriceDialog.h"
#include "game/dialogs/UI_PurchasePotionDelegate.h"

class UI_PurchasePotionDialog : public UI_CoinPriceDialog {
public:
    // `flag` picks the title picture and is handed back to the delegate.
    static UI_PurchasePotionDialog* create(int price, bool flag);
    virtual bool init(int price, bool flag);
    virtual UI_PurchasePotionDelegate* getPurchasePotionDelegate() const { return delegate; }
    virtual void setPurchasePotionDelegate(UI_PurchasePotionDelegate* value) { delegate = value; }

    bool getFlag() const { return flag; }

protected:
    UI_PurchasePotionDialog() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);
    using engine::Layer::init;
    // Without a delegate nothing is paid.
    void payWhenEnough(int coinsNow) override;

private:
    UI_PurchasePotionDelegate* delegate = nullptr;  // not owned
    bool flag = false;
};
