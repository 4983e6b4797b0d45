// A bubble of the fishing game: rises to its height, then fades and goes.
#pragma once

#include "engine/scene/Sprite.h"

class BubbleTag : public engine::Sprite {
public:
    ENGINE_CREATE_FUNC(BubbleTag)
    BubbleTag() = default;
    void update(float dt) override;

    int bubbleState = 0;  // 0 rising, 1 fading
    int fadeFrames = 0;
    float topY = 0;
};
