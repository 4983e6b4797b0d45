// The owner of the unlock-food dialog; the dialog keeps it but tells it nothing.
#pragma once

class UI_foodPurchaseDelegate {
protected:
    ~UI_foodPurchaseDelegate() = default;
};
