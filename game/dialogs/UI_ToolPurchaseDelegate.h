// What the tool unlock dialog reports to the operation scene that opened it.
#pragma once

class UI_ToolPurchaseDelegate {
public:
    virtual void onToolPurchaseSucceeded(int toolIndex) = 0;
    virtual void onToolClosePurchaseCoins() = 0;

protected:
    ~UI_ToolPurchaseDelegate() = default;
};
