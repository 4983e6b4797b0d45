// A fish of the fishing game: swims across, can be hooked, reeled in and thrown into the
// boat; a special fish adds 5 s of play when hooked.
#pragma once

#include "engine/core/Geometry.h"
#include "game/minigames/games/fishing/FishingCatch.h"

class FishTag : public FishingCatch {
public:
    enum FishState { kSwimming = 0, kHooked = 1, kThrown = 2 };

    ENGINE_CREATE_FUNC(FishTag)
    FishTag() = default;
    void update(float dt) override;

    // 2 for the small kinds 1 to 5, 5 for the big ones.
    int points() const { return fishKind <= 5 ? 2 : 5; }

    int fishKind = 1;
    bool isSpecial = false;
    float speedX = 0;
    engine::Size fishSize;
    int fishState = kSwimming;
};
