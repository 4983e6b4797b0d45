// What the tablet dialog reports after the tablet was paid.
#pragma once

class UI_PurchaseTabletDelegate {
public:
    virtual void onPurchaseTabletSucceeded() = 0;

protected:
    ~UI_PurchaseTabletDelegate() = default;
};
