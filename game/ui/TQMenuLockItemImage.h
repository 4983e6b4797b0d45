// An image menu item with one reference slot of its own, empty after creation.
#pragma once

#include "engine/scene/MenuItemImage.h"

class TQMenuLockItemImage : public engine::MenuItemImage {
public:
    // The item of the three pictures, calling `callback` with itself when tapped; null when
    // the normal picture cannot be loaded.
    static TQMenuLockItemImage* createLockItem(const char* normal, const char* selected,
                                               const char* disabled, engine::MenuCallback callback);

    // Empties the reference slot.
    virtual void initSprite();

    engine::Ref* getLockObject() const { return lockObject; }
    void setLockObject(engine::Ref* object) { lockObject = object; }

    TQMenuLockItemImage() = default;

protected:
    engine::Ref* lockObject = nullptr;  // not retained
};
