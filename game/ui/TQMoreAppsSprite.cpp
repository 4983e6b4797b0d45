// The more-apps button's place holder.
#include "game/ui/TQMoreAppsSprite.h"

#include "engine/core/Log.h"

TQMoreAppsSprite* TQMoreAppsSprite::create() { return engine::createAutoreleased<TQMoreAppsSprite>(); }

bool TQMoreAppsSprite::init() {
    if (!Node::init()) return false;
    engine::logDebug("TQMoreAppsSprite is not built yet; an empty node stands in");
    return true;
}
