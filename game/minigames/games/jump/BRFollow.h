// The jump game's camera: keeps the jumper at 40 % of the window height within the world and
// moves the two background pictures at a quarter of the world's speed.
#pragma once

#include "engine/actions/Follow.h"

class BRFollow : public engine::Follow {
public:
    // Never null for a followed node.
    static BRFollow* create(engine::Node* followed, const engine::Rect& world);
    bool initWithTarget(engine::Node* followed, const engine::Rect& world) override;
    // The plain placement, then the backgrounds of the game layer; the time is not used.
    void step(float dt) override;

    BRFollow() = default;
};
