// The hall's daily-bonus button. The countdown is not built yet: the button shows its
// pictures and stays disabled, so it never opens the chests.
#pragma once

#include "engine/scene/MenuItemImage.h"

class KWBonusMenuItem : public engine::MenuItemImage {
public:
    // Null when the normal picture is missing.
    static KWBonusMenuItem* create(const char* normal, const char* selected, const char* disabled,
                                   engine::Ref* target, engine::SEL_MenuHandler selector);

    using engine::MenuItemImage::init;
    bool init(const char* normal, const char* selected, const char* disabled, engine::Ref* target,
              engine::SEL_MenuHandler selector);

    KWBonusMenuItem() = default;
};
