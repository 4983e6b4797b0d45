// The jumper of the jump game: bounces in place until the tap, then launches and is thrown up
// again by every platform it touches; wraps at the sides; the game ends on a long fall.
#pragma once

#include "engine/scene/Sprite.h"
#include "engine/scene/WeakNodePtr.h"

class MiniGameJumpScene;

class Jumper : public engine::Sprite {
public:
    ENGINE_CREATE_FUNC(Jumper)
    Jumper() = default;

    // While the game layer runs: motion, then the fall test.
    void update(float dt) override;
    void YSpeedUpdate();
    void comfirmGameOver();

    engine::WeakNodePtr<engine::Sprite> bodySprite;  // child showing the picture
    float ySpeed = 0;
    float xSpeed = 0;
    int jumpState = 0;  // 0 bouncing in place, 1 tapped, 2 playing
    float bounceSpeed = 0;
    float apexY = 0;    // where the current fall began; 0 while rising

    static constexpr float kGravity = 0.5f;
    static constexpr float kPlatformSpeed = 18;

private:
    // The game layer: the world layer's parent.
    MiniGameJumpScene* gameLayer() const;
};
