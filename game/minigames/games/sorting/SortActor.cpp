// The sorting game's queued picture.
#include "game/minigames/games/sorting/SortActor.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "game/minigames/framework/MiniGameUtil.h"

using namespace engine;

// Builds a queued picture by hanging the kind's image under a plain sprite and recording both on
// the actor, so the sorting layer can move the image and match the kind against its boxes.
SortActor* SortActor::createWithKind(int kind) {
    SortActor* actor = create();
    Sprite* picture = Sprite::create(MiniGameUtil::getSortingPath(format("d%d.png", kind).c_str()));
    // Both are tested before either is used; SortInitOneActor answers the null by adding nothing
    // to the queue.
    if (!actor || !picture) {
        logError("SortActor: no picture for kind %d", kind);
        return nullptr;
    }
    actor->picture = picture;
    actor->kindId = kind;
    picture->setAnchorPoint(Vec2(0.5f, 0.5f));
    actor->addChild(picture);
    return actor;
}
