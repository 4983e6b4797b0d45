// The daily-bonus button's place holder: an image item that waits disabled.
#include "game/ui/KWBonusMenuItem.h"

#include <string>

#include "engine/core/Log.h"

KWBonusMenuItem* KWBonusMenuItem::create(const char* normal, const char* selected,
                                         const char* disabled, engine::Ref* target,
                                         engine::SEL_MenuHandler selector) {
    return engine::createAutoreleased<KWBonusMenuItem>(normal, selected, disabled, target, selector);
}

bool KWBonusMenuItem::init(const char* normal, const char* selected, const char* disabled,
                           engine::Ref* target, engine::SEL_MenuHandler selector) {
    if (!MenuItemImage::init(std::string(normal ? normal : ""), std::string(selected ? selected : ""),
                             std::string(disabled ? disabled : ""), target, selector))
        return false;
    engine::logDebug("KWBonusMenuItem: the bonus countdown is not built yet; the button waits disabled");
    setEnabled(false);
    return true;
}
