// The flag-carrying hint element.
#include "game/ui/RV_Element.h"

#include <new>
#include <string>

#include "engine/core/Log.h"

RV_Element* RV_Element::spriteWithFileName(const char* fileName) {
    if (!fileName || !*fileName) {
        engine::logWarning("RV_Element: no picture name given");
        return nullptr;
    }
    auto* sprite = new (std::nothrow) RV_Element();
    // The short circuit keeps init off a failed allocation, and the qualified name picks the
    // Sprite version directly. The flags are set only on a sprite that loaded.
    const bool made = sprite && sprite->engine::Sprite::init(std::string(fileName));
    if (made) {
        sprite->show = true;
        sprite->haveChild = false;
    }
    return engine::keepIfInitialised(sprite, made);
}
