// Offers energy for 300 coins. Too few coins lead on to the not-enough dialog; with enough
// the get button only closes it: nothing is paid and nobody is told.
#pragma once

#include "game/dialogs/UI_CoinPriceDialog.h"

class UI_EnergyNotEnoughDialog : public UI_CoinPriceDialog {
public:
    static UI_EnergyNotEnoughDialog* create();
    bool init() override;

    static constexpr int kEnergyPrice = 300;

protected:
    UI_EnergyNotEnoughDialog() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);
    void payWhenEnough(int) override {}
};
