// The bird fly game's world layer: the ground strip, the bird, the sky items spawned ahead
// of it, the hold-to-climb touch and the camera that scrolls it all.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/scene/WeakNodePtr.h"

class Bird;
class BirdFollow;

namespace engine {
class Sprite;
}

class BirdFlyGameLayer : public engine::Layer {
public:
    static BirdFlyGameLayer* createLevel();
    BirdFlyGameLayer() = default;

    bool init() override;
    void update(float dt) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    bool loadLevel();
    // Spawns the next group of sky items once the bird passes nextCreateX.
    void CreatWhiteBalloon_BlackBalloon();

    engine::WeakNodePtr<engine::Sprite> groundSprite;  // child at z -1
    BirdFollow* follow = nullptr;             // run by this layer
    engine::Size layerSize;
    engine::Size birdSize;
    engine::WeakNodePtr<Bird> bird;                     // child at z 2
    bool isTouching = false;
    bool touchEnabled = true;
    float whiteBalloonDistance = 4000;
    float blackBalloonDistance = 6000;
    float blackCloudDistance = 10000;
    float nextCreateX = 800;

    static constexpr float kClimbSpeed = 6;
};
