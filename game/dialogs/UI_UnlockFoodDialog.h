// An empty layer holding a food price: its unlock step sends a player short of coins to the
// not-enough dialog and otherwise does nothing. It shows nothing and blocks no touch.
#pragma once

#include "engine/scene/Layer.h"
#include "game/dialogs/UI_foodPurchaseDelegate.h"

namespace engine {
class Ref;
}

class UI_UnlockFoodDialog : public engine::Layer {
public:
    static UI_UnlockFoodDialog* create(int price);
    virtual bool init(int price);

    // Stored only; the dialog tells its delegate nothing.
    void setFoodPurchaseDelegate(UI_foodPurchaseDelegate* value) { delegate = value; }
    UI_foodPurchaseDelegate* getFoodPurchaseDelegate() const { return delegate; }

    // Reads "My_Coins" now: below the price it closes and opens the free-coins form of the
    // not-enough dialog on the running scene at kNotEnoughZOrder; otherwise nothing.
    void clickUnlock(engine::Ref* sender);
    // Plays the button sound and removes the dialog; a second call does nothing.
    void clickClose(engine::Ref* sender);

    int getPrice() const { return price; }

    static constexpr int kNotEnoughZOrder = 140;

protected:
    UI_UnlockFoodDialog() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);
    using engine::Layer::init;

private:
    int price = 0;
    UI_foodPurchaseDelegate* delegate = nullptr;  // not owned
    bool closed = false;
};
