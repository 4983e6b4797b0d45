// The bird of the bird fly game: drifts while waiting, then flies forward under gravity; it
// releases the hold above the top line and lands, ending the game, on the ground.
#pragma once

#include "engine/scene/Sprite.h"
#include "engine/scene/WeakNodePtr.h"

class BirdFlyGameLayer;
class MiniGameBirdFlyScene;

class Bird : public engine::Sprite {
public:
    static constexpr int kWaiting = 0;
    static constexpr int kFlying = 1;
    static constexpr int kGrounded = 2;

    ENGINE_CREATE_FUNC(Bird)
    Bird() = default;

    void update(float dt) override;
    void YSpeedUpdate();
    void comfirmGameOver();

    engine::WeakNodePtr<engine::Sprite> bodySprite;  // child showing the picture
    float ySpeed = 0;
    float xSpeed = 0;
    int flyState = kWaiting;

private:
    BirdFlyGameLayer* worldLayer() const;
    MiniGameBirdFlyScene* gameLayer() const;
};
