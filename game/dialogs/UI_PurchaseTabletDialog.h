// Offers a tablet for a price in coins; with enough coins and a delegate it takes the coins
// and reports the purchase.
#pragma once

#include "game/dialogs/UI_CoinPriceDialog.h"
#include "game/dialogs/UI_PurchaseTabletDelegate.h"

class UI_PurchaseTabletDialog : public UI_CoinPriceDialog {
public:
    static UI_PurchaseTabletDialog* create(int price);
    virtual bool init(int price);
    virtual UI_PurchaseTabletDelegate* getPurchaseTabletDelegate() const { return delegate; }
    virtual void setPurchaseTabletDelegate(UI_PurchaseTabletDelegate* value) { delegate = value; }

protected:
    UI_PurchaseTabletDialog() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);
    using engine::Layer::init;
    // Without a delegate nothing is paid.
    void payWhenEnough(int coinsNow) override;

private:
    UI_PurchaseTabletDelegate* delegate = nullptr;  // not owned
};
