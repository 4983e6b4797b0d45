// The menu variant that keeps a press across leaving the stage.
#include "game/ui/TQMenu.h"

#include <new>

#include "engine/input/EventListenerTouchOneByOne.h"

TQMenu::TQMenu() = default;
TQMenu::~TQMenu() = default;

TQMenu* TQMenu::createWithArray(const std::vector<engine::MenuItem*>& items) {
    auto* menu = new (std::nothrow) TQMenu();
    return engine::keepIfInitialised(menu, menu && menu->initWithArray(items));
}

void TQMenu::onEnter() {
    engine::Menu::onEnter();
}

void TQMenu::onExit() {
    engine::Layer::onExit();  // NOLINT(bugprone-parent-virtual-call): the held item stays selected
}
