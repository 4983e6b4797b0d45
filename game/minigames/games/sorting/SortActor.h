// One queued picture of the sorting game: an empty sprite holding its kind's picture.
#pragma once

#include "engine/scene/Sprite.h"
#include "engine/scene/WeakNodePtr.h"

class SortActor : public engine::Sprite {
public:
    // An actor of `kind` (1 to 16) showing "d<kind>.png" of the sorting folder; null
    // (logged) when the picture cannot be loaded.
    static SortActor* createWithKind(int kind);
    ENGINE_CREATE_FUNC(SortActor)
    SortActor() = default;

    engine::WeakNodePtr<engine::Sprite> picture;  // child of the actor; carries the position
    int kindId = 0;
};
