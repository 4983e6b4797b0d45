// The bird's motion and its top and ground tests.
#include "game/minigames/games/birdfly/Bird.h"

#include "engine/director/Director.h"
#include "game/minigames/framework/MiniGameSharedService.h"
#include "game/minigames/games/birdfly/BirdFlyGameLayer.h"
#include "game/minigames/games/birdfly/MiniGameBirdFlyScene.h"

using namespace engine;

// Null unless the bird sits directly in a BirdFlyGameLayer.
BirdFlyGameLayer* Bird::worldLayer() const { return dynamic_cast<BirdFlyGameLayer*>(getParent()); }

MiniGameBirdFlyScene* Bird::gameLayer() const {
    Node* world = getParent();
    return world ? dynamic_cast<MiniGameBirdFlyScene*>(world->getParent()) : nullptr;
}

void Bird::update(float) {
    // Moves first, so the limits are tested against this frame's position.
    YSpeedUpdate();
    comfirmGameOver();
}

void Bird::YSpeedUpdate() {
    Vec2 p = getPosition();
    if (flyState == kWaiting) {
        p.x += xSpeed;
    } else if (flyState == kFlying) {
        // The frame time is ignored, so speeds are per frame: ySpeed drops by 1 each flying frame,
        // and the new value moves the bird.
        ySpeed -= dynamicValue(0.5f);
        p.x += xSpeed;
        p.y += ySpeed;
    } else {
        return;
    }
    setPosition(p);
}

void Bird::comfirmGameOver() {
    BirdFlyGameLayer* world = worldLayer();
    if (!world) return;
    const double half = world->birdSize.height * 0.5;
    // For a 1136-high window and a 60-high bird this is 936 - 30 = 906.
    const double topLine = (Director::instance().getWinSize().height - 200.0) - half;
    const float y = getPositionY();
    if (y > topLine) {
        world->isTouching = false;
    } else if (y + ySpeed < half) {
        MiniGameBirdFlyScene* game = gameLayer();
        // The ground test looks one step ahead: y 35 with speed -8 gives 27, below a half height
        // of 30. The state check lets this end the game once.
        if (game && game->gameState == 0) {
            game->gameState = 1;
            flyState = kGrounded;
            if (bodySprite) bodySprite->stopAllActions();
        }
    }
}
