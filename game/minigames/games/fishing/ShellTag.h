// A shell of the fishing game: fades in on the sea floor, can be hooked once it has lain
// 90 frames, scores 10 in the boat, and fades away when its time is up.
#pragma once

#include "engine/core/Geometry.h"
#include "game/minigames/games/fishing/FishingCatch.h"

class ShellTag : public FishingCatch {
public:
    enum ShellState { kLying = 0, kHooked = 1, kThrown = 2, kFading = 3 };
    static constexpr int kPoints = 10;

    ENGINE_CREATE_FUNC(ShellTag)
    ShellTag() = default;
    void update(float dt) override;

    int shellState = kLying;
    int lifeFrames = 240;
    int shellFrames = 0;
    engine::Size shellSize;
};
