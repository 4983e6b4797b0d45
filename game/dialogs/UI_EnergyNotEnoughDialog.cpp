// The energy dialog.
#include "game/dialogs/UI_EnergyNotEnoughDialog.h"

// Sets up the energy dialog by handing its price and pictures to the shared coin-price layout,
// which builds everything.
UI_EnergyNotEnoughDialog* UI_EnergyNotEnoughDialog::create() {
    return engine::createAutoreleased<UI_EnergyNotEnoughDialog>();
}

bool UI_EnergyNotEnoughDialog::init() {
    const Look look{"qmo_ui_wz_6.png", "qmo_ui_sys.png", engine::Vec2(0, 360), 1.0f, engine::Vec2(220, 226)};
    return initCoinPrice(kEnergyPrice, look);
}
