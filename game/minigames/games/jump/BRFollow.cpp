// The jump game's camera.
#include "game/minigames/games/jump/BRFollow.h"

#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/games/jump/MiniGameJumpScene.h"

using namespace engine;

// Follow camera whose target is held at half the window width and 40 % of its height instead of
// the centre. create builds it through initWithTarget, which sets the fixed point once the base
// class has accepted the target and world limits.
BRFollow* BRFollow::create(Node* followed, const Rect& world) {
    return createAutoreleasedWith<BRFollow>([&](BRFollow& follow) { return follow.initWithTarget(followed, world); });
}

bool BRFollow::initWithTarget(Node* followed, const Rect& world) {
    if (!Follow::initWithTarget(followed, world)) return false;
    const Size window = Director::instance().getWinSize();
    // In a window 1000 high the target sits 400 from the bottom, which leaves 600 of view above it
    // for the climb.
    setFixedPoint(Vec2(window.width * 0.5f, window.height * 0.4f));
    return true;
}

void BRFollow::step(float dt) {
    if (!target_) return;
    Follow::step(dt);
    auto* game = dynamic_cast<MiniGameJumpScene*>(target_->getParent());
    if (!game) return;
    const Vec2 world = target_->getPosition();
    const Vec2 backdrop(world.x, world.y * 0.25f);
    if (game->repeatBgSprite) game->repeatBgSprite->setPosition(backdrop);
    if (game->startBgSprite) game->startBgSprite->setPosition(backdrop);
}
