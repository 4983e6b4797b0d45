// What fish and shells of the fishing game share: the throw of a hooked catch into the boat
// and the points that float up from it.
#pragma once

#include "engine/scene/Sprite.h"

class MiniGameFishingScene;

class FishingCatch : public engine::Sprite {
public:
    // True when a hook of the layer that is dropping or reeling, with nothing on it yet,
    // touches this actor.
    bool touchesFreeHook() const;

protected:
    // The fishing layer this actor swims in, or null.
    MiniGameFishingScene* layer() const;
    // Up to the lift point and down into the boat, shrinking to `endScale`; sets `landed`
    // when it arrives.
    void throwToBoat(float endScale);
    // The points picture floating up from the boat, with the score sound.
    void showPoints(const char* picture);

    bool landed = false;
};
