// What the free-coins panel reports when it is closed.
#pragma once

class UI_PurchaseCoinsDelegate {
public:
    virtual void onPurchaseCoinsSucceeded() = 0;
    virtual void onClosePurchaseCoins() = 0;

protected:
    ~UI_PurchaseCoinsDelegate() = default;
};
