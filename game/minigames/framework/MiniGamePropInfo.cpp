// The mini-game prop record.
#include "game/minigames/framework/MiniGamePropInfo.h"

#include <new>

// Makes autoreleased prop records, giving null instead of throwing when memory runs out.
MiniGamePropInfo* MiniGamePropInfo::create() {
    auto* record = new (std::nothrow) MiniGamePropInfo();
    if (record) record->autorelease();
    return record;
}
