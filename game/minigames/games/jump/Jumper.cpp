// The jumper's motion, scoring and fall test.
#include "game/minigames/games/jump/Jumper.h"

#include <cmath>
#include <string>

#include "engine/actions/Actions.h"
#include "game/minigames/framework/MiniGameScreenParts.h"
#include "game/minigames/framework/MiniGameSharedService.h"
#include "game/minigames/framework/MiniGameUtil.h"
#include "game/minigames/games/jump/MiniGameJumpScene.h"

using namespace engine;

// Moves the jumper by a fixed amount per update, whatever the elapsed time, and decides when the
// game is lost. update runs only while the game layer's gameState is 0: YSpeedUpdate applies the
// pull and moves, then comfirmGameOver compares the new height with apexY. The end is signalled by
// setting gameState to 1, which the game layer picks up.
MiniGameJumpScene* Jumper::gameLayer() const {
    Node* world = getParent();
    return world ? dynamic_cast<MiniGameJumpScene*>(world->getParent()) : nullptr;
}

void Jumper::update(float) {
    MiniGameJumpScene* game = gameLayer();
    if (!game || game->gameState != 0) return;
    YSpeedUpdate();
    comfirmGameOver();
}

void Jumper::YSpeedUpdate() {
    MiniGameJumpScene* game = gameLayer();
    if (!game) return;
    const Vec2 p = getPosition();
    if (jumpState == 0 || jumpState == 1) {
        ySpeed -= dynamicValue(0.25f);
        // This step returns without moving. With a pull of 0.25 and a bounce speed of 16, the
        // moves run from 15.75 down to -15.75 and cancel out, so the waiting jumper does not
        // drift.
        if (ySpeed <= -bounceSpeed) {
            // Back at the lowest point of the bounce in place.
            if (jumpState == 1) {
                // From launch on, bounceSpeed is what a platform gives back, and the launch itself
                // is twice as fast.
                bounceSpeed = dynamicValue(9);
                ySpeed = 2 * bounceSpeed;
                jumpState = 2;
            } else {
                ySpeed = bounceSpeed;
                if (bodySprite) {
                    std::vector<std::string> frames;
                    for (int i = 1; i <= 5; ++i) frames.push_back(MiniGameUtil::getJumpPath(("dh" + std::to_string(i) + ".png").c_str()));
                    if (Animation* animation = Animation::create(frames, 0.1f)) bodySprite->runAction(Animate::create(animation));
                }
            }
            MiniGameScreenParts::playSound("WhackBoo_normal.mp3");
            return;
        }
    } else if (jumpState == 2) {
        ySpeed -= dynamicValue(0.25f);
        if (ySpeed >= 0) {
            // Any upward speed, such as after a platform hit, clears the mark, so each fall is
            // measured from its own top.
            apexY = 0;
        } else if (apexY == 0) {
            apexY = p.y;
        }
    }
    const float width = game->sceneSize.width;
    const float y = p.y + ySpeed;
    float x = p.x + xSpeed;
    if (x > width) {
        x = 0;
    } else if (x < 0) {
        x = width;
    }
    setPosition(x, y);
    // The score only rises, so it keeps the greatest height reached: 1234.7 counts as 1234.
    if (static_cast<float>(game->score) < y) game->score = static_cast<int>(std::trunc(y));
}

void Jumper::comfirmGameOver() {
    MiniGameJumpScene* game = gameLayer();
    if (!game) return;
    if (apexY != 0 && jumpState == 2 && std::fabs(apexY - getPositionY()) > game->sceneSize.height) {
        if (game->gameState == 0) game->gameState = 1;
    }
}
