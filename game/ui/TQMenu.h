// A menu whose leave step keeps a press in progress: the scroll pop-up's menus fade out
// with their items and must not snap a held item back to its normal look.
#pragma once

#include <vector>

#include "engine/scene/Menu.h"

class TQMenu : public engine::Menu {
public:
    // A menu holding `items`, as the engine menu builds one from a list; null on failure.
    static TQMenu* createWithArray(const std::vector<engine::MenuItem*>& items);

    void onEnter() override;
    // Only the node's leave step: the held item stays selected.
    void onExit() override;

    TQMenu();
    ~TQMenu() override;
};
