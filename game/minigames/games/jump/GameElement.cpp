// Platforms and clouds of the jump game.
#include "game/minigames/games/jump/GameElement.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/core/Random.h"
#include "game/app/AppGlobals.h"
#include "game/minigames/framework/MiniGameScreenParts.h"
#include "game/minigames/framework/MiniGameUtil.h"
#include "game/minigames/games/jump/JumpGameLayer.h"
#include "game/minigames/games/jump/Jumper.h"
#include "game/minigames/games/jump/MiniGameJumpScene.h"

using namespace engine;

// Per-frame behaviour of platforms and clouds, both driven by the jumper's position and speed.
// Each step first asks activeJumper, which walks up from the item to the world layer and the game
// layer and gives null unless the game is running and the jumper has launched, so items stand
// still before launch and after the end. Platforms then test for removal or a hit, while clouds
// drift or are moved back up.
Jumper* GameElement::activeJumper() const {
    auto* world = dynamic_cast<JumpGameLayer*>(getParent());
    if (!world) return nullptr;
    auto* game = dynamic_cast<MiniGameJumpScene*>(world->getParent());
    if (!game || game->gameState != 0 || !world->jumper || world->jumper->jumpState != 2) return nullptr;
    return world->jumper;
}

void GameElement::update(float) {
    if (elementType != kPlatform) {
        cloudUpdate();
    } else {
        propUpdate();
    }
}

void GameElement::propUpdate() {
    Jumper* jumper = activeJumper();
    if (!jumper) return;
    const float H = kMiniGameSizeDevice.height;
    const Vec2 j = jumper->getPosition();
    const Vec2 e = getPosition();
    // Kept alive until this step is over: removal may drop the last reference.
    RefPtr<GameElement> self(this);
    if (static_cast<double>(e.y) < static_cast<double>(j.y) - 0.8 * H) {
        removeFromParentAndCleanup(true);
        return;
    }
    const Size own = bodySprite ? bodySprite->getContentSize() : Size();
    const Size body = jumper->bodySprite ? jumper->bodySprite->getContentSize() : Size();
    // Box overlap measured between centres: widths of 60 and 40 touch when the centres are less
    // than 50 apart in x, and heights work likewise. The direction of travel is not tested, so a
    // rising jumper uses up platforms too.
    if (std::fabs(j.x - e.x) < (own.width + body.width) / 2 && std::fabs(j.y - e.y) < (own.height + body.height) / 2) {
        removeFromParentAndCleanup(true);
        // Taking the larger value keeps a fast climb: at 15 with a bounce speed of 9 the jumper
        // stays at 15, while a falling one is turned to 9.
        jumper->ySpeed = std::max(jumper->ySpeed, jumper->bounceSpeed);
        if (jumper->bodySprite) {
            std::vector<std::string> frames = {MiniGameUtil::getJumpPath("dh5.png"), MiniGameUtil::getJumpPath("dh4.png"),
                                               MiniGameUtil::getJumpPath("dh5.png")};
            if (Animation* animation = Animation::create(frames, 0.05f))
                jumper->bodySprite->runAction(Animate::create(animation));
        }
        MiniGameScreenParts::playSound("WhackBoo_normal.mp3");
    }
}

void GameElement::cloudUpdate() {
    Jumper* jumper = activeJumper();
    if (!jumper) return;
    const float W = kMiniGameSizeDevice.width, H = kMiniGameSizeDevice.height;
    const Vec2 j = jumper->getPosition();
    const Vec2 c = getPosition();
    if (static_cast<double>(c.y) < static_cast<double>(j.y) - 0.6 * H) {
        // With H = 1000 and the jumper at 2000, a cloud at 1390 is below the 1400 limit and
        // returns at 2590 plus a random part of W / 2, with x starting from 0.3 W.
        const float r1 = random01();
        const float r2 = random01();
        setPosition(r1 * W * 0.4f + W * 0.3f, c.y + r2 * W * 0.5f + 1.2f * H);
    } else if (j.y >= 0.5f * H) {
        // Moving along at half the jumper's speed makes the cloud scroll past half as fast as the
        // platforms; a falling jumper pulls it down again.
        setPositionY(c.y + jumper->ySpeed * 0.5f);
    }
}
