// The add-to-home-screen button's place holder.
#include "game/ui/TQAddShortcutSprite.h"

#include "engine/core/Log.h"

TQAddShortcutSprite* TQAddShortcutSprite::create() { return engine::createAutoreleased<TQAddShortcutSprite>(); }

bool TQAddShortcutSprite::init() {
    if (!Node::init()) return false;
    engine::logDebug("TQAddShortcutSprite is not built yet; an empty node stands in");
    return true;
}
