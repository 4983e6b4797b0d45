// What the free-gems panel reports when it is closed.
#pragma once

class UI_PurchaseGemsDelegate {
public:
    virtual void onPurchaseGemsSucceeded() = 0;
    virtual void onClosePurchaseGems() = 0;

protected:
    ~UI_PurchaseGemsDelegate() = default;
};
