// The bird fly game's camera.
#include "game/minigames/games/birdfly/BirdFollow.h"

#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "game/minigames/games/birdfly/MiniGameBirdFlyScene.h"

using namespace engine;

BirdFollow* BirdFollow::create(Node* followed, const Rect& world) {
    return createAutoreleasedWith<BirdFollow>([&](BirdFollow& follow) { return follow.initWithTarget(followed, world); });
}

bool BirdFollow::initWithTarget(Node* followed, const Rect& world) {
    if (!Follow::initWithTarget(followed, world)) return false;
    const Size window = Director::instance().getWinSize();
    setFixedPoint(Vec2(window.width * 0.25f, window.height * 0.5f));
    return true;
}

void BirdFollow::step(float dt) {
    if (!target_) return;
    // A world no larger than the window stays where it is, and so does the landscape.
    if (boundarySet_ && boundaryFullyCovered_) return;
    Follow::step(dt);
    auto* game = dynamic_cast<MiniGameBirdFlyScene*>(target_->getParent());
    if (!game || !game->middleLayer) return;
    const Vec2 world = target_->getPosition();
    game->middleLayer->setPosition(world.x * 0.25f, world.y);
}
