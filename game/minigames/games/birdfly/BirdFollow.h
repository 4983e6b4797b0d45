// The bird fly game's camera: keeps the bird at a quarter of the window width within the
// world and moves the far landscape at a quarter of the world's scrolling.
#pragma once

#include "engine/actions/Follow.h"

class BirdFollow : public engine::Follow {
public:
    // Never null for a followed node.
    static BirdFollow* create(engine::Node* followed, const engine::Rect& world);
    bool initWithTarget(engine::Node* followed, const engine::Rect& world) override;
    // The plain placement, then the middle layer of the game layer; the time is not used.
    void step(float dt) override;

    BirdFollow() = default;
};
