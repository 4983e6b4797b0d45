// The partner-site button's place holder.
#include "game/ui/TQ3355kSprite.h"

#include "engine/core/Log.h"

TQ3355kSprite* TQ3355kSprite::create() { return engine::createAutoreleased<TQ3355kSprite>(); }

bool TQ3355kSprite::init() {
    if (!Node::init()) return false;
    engine::logDebug("TQ3355kSprite is not built yet; an empty node stands in");
    return true;
}
