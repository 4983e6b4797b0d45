// What the potion dialog reports after the potion was paid.
#pragma once

class UI_PurchasePotionDelegate {
public:
    // `flag` is the one the dialog was created with.
    virtual void onPurchasePotionSucceeded(bool flag) = 0;

protected:
    ~UI_PurchasePotionDelegate() = default;
};
