// The image item with a reference slot.
#include "game/ui/TQMenuLockItemImage.h"

#include <new>
#include <string>

TQMenuLockItemImage* TQMenuLockItemImage::createLockItem(const char* normal, const char* selected,
                                                         const char* disabled,
                                                         engine::MenuCallback callback) {
    auto* item = new (std::nothrow) TQMenuLockItemImage();
    if (!item) return nullptr;
    // A null name means "no picture for this look", as an empty one does for the engine.
    const bool made = item->engine::MenuItemImage::init(std::string(normal ? normal : ""),
                                                        std::string(selected ? selected : ""),
                                                        std::string(disabled ? disabled : ""),
                                                        std::move(callback));
    if (made) item->initSprite();
    return engine::keepIfInitialised(item, made);
}

void TQMenuLockItemImage::initSprite() {
    lockObject = nullptr;
}
