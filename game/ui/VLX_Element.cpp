// The marked sprite of the face scene and its self-removing fade-out.
#include "game/ui/VLX_Element.h"

#include <new>
#include <string>

#include "engine/core/Log.h"

// Loads a sprite and fades it out on a repeating timer that ends by removing it from its parent.
// The sprite is returned autoreleased, so a caller must add or retain it to keep it.
VLX_Element* VLX_Element::spriteWithFileName(const char* fileName) {
    if (!fileName || !*fileName) {
        engine::logWarning("VLX_Element: no picture name given");
        return nullptr;
    }
    auto* sprite = new (std::nothrow) VLX_Element();
    if (!sprite) return nullptr;
    if (!sprite->engine::Sprite::init(std::string(fileName))) {
        delete sprite;
        return nullptr;
    }
    sprite->show = true;
    sprite->haveChild = false;
    sprite->autorelease();
    return sprite;
}

void VLX_Element::startFadeout() {
    schedule(schedule_selector(VLX_Element::reduceOpacity), 0.01f);
}

void VLX_Element::pauseFadeout() {
    unschedule(schedule_selector(VLX_Element::reduceOpacity));
}

void VLX_Element::reduceOpacity(float) {
    const uint8_t opacity = getOpacity();
    if (opacity > 0) {
        setOpacity(static_cast<uint8_t>(opacity - 1));
        return;
    }
    // Reached one tick after the opacity became 0. The timer stops first, because leaving the
    // parent may release the last reference.
    unschedule(schedule_selector(VLX_Element::reduceOpacity));
    removeFromParentAndCleanup(true);
}
