// Ball, paddle, bricks, pick-ups and rocket of the breakout game.
#include "game/minigames/games/breakout/BreakOutActors.h"

#include <string>

#include "engine/core/RefPtr.h"
#include "game/app/AppGlobals.h"
#include "game/minigames/framework/MiniGameSharedService.h"
#include "game/minigames/framework/MiniGameUtil.h"
#include "game/minigames/games/breakout/MiniGameBreakOutScene.h"
#include "game/ui/KW_BonusLayer.h"

using namespace engine;

namespace {

// The balls of the game in creation order, dead ones left out.
template <class Visit>
void forEachLiveBall(MiniGameBreakOutScene* game, Visit visit) {
    // Moves the pieces of the breakout game and settles their collisions, one step per frame.
    // Balls handle the walls themselves, while the paddle and each brick look for live balls that
    // overlap them and change those balls' speeds. A brick hit by a ball may release a pick-up,
    // and catching one gives another ball or a rocket that clears bricks. All pieces are children
    // of the game layer and share its counters, stocks and flags. A piece therefore loses access
    // to them once it is removed.
    for (int n = 0; n < game->ballSerial; ++n) {
        auto* ball = dynamic_cast<Ball*>(game->getChildByTag(MiniGameBreakOutScene::kFirstBallTag + n));
        // A visitor returns false to end the walk early; a tag without a ball is simply passed
        // over.
        if (ball && !ball->isDead && !visit(ball)) return;
    }
}

}  // namespace

MiniGameBreakOutScene* BreakOutPiece::gameLayer() const { return dynamic_cast<MiniGameBreakOutScene*>(getParent()); }

// --- ball ---------------------------------------------------------------------------------

void Ball::update(float) {
    MiniGameBreakOutScene* game = gameLayer();
    if (!game || game->gameState != 0 || isDead) return;
    SetBallPostion();
}

// The isDead check lets ballCount drop only once per ball, even if the paddle and the lower limit
// both report it. The ball stays a hidden child and is skipped from then on.
void Ball::lose() {
    MiniGameBreakOutScene* game = gameLayer();
    if (isDead) return;
    isDead = true;
    setVisible(false);
    if (game) game->ballCount -= 1;
}

void Ball::SetBallPostion() {
    MiniGameBreakOutScene* game = gameLayer();
    if (!game) return;
    const Size b = game->ballSize;
    float x = getPositionX(), y = getPositionY();
    // The ball is set exactly on the limit before turning back. With topY 900, a ball 20 high at
    // 885 and speed 8, the sum 893 passes 890, so y becomes 890 and the speed -8.
    if (static_cast<double>(y) + ySpeed > static_cast<double>(game->topY) - b.height / 2.0) {
        y = game->topY - b.height / 2;
        ySpeed = -ySpeed;
    } else {
        y += ySpeed;
    }
    if (x + xSpeed < game->leftX + b.width / 2) {
        x = game->leftX + b.width / 2;
        xSpeed = -xSpeed;
    } else if (x + xSpeed > game->rightX - b.width / 2) {
        x = game->rightX - b.width / 2;
        xSpeed = -xSpeed;
    } else {
        x += xSpeed;
    }
    if (game->wallSize.height > y) lose();
    setPosition(x, y);
}

// --- paddle -------------------------------------------------------------------------------

void Plate::update(float) {
    MiniGameBreakOutScene* game = gameLayer();
    if (!game || game->gameState != 0) return;
    const Rect box = getBoundingBox();
    const float top = getPositionY() + game->plateSize.height / 2;
    forEachLiveBall(game, [&](Ball* ball) {
        if (!box.intersectsRect(ball->getBoundingBox())) return true;
        // Only a ball whose centre is above the paddle's upper edge bounces; one that meets it
        // lower down is lost.
        if (ball->getPositionY() > top) {
            ball->ySpeed = -ball->ySpeed;
            // The small lift helps the ball out of the overlap, since overlapping again on the
            // next frame would reverse it once more.
            ball->setPositionY(ball->getPositionY() + 0.1f * game->ballSize.height);
        } else {
            ball->lose();
        }
        return true;
    });
}

// --- bricks -------------------------------------------------------------------------------

void Brick::destroy() {
    // Fetched before the removal, because gameLayer() goes through the parent and would give null
    // afterwards.
    MiniGameBreakOutScene* game = gameLayer();
    removeFromParentAndCleanup(true);
    if (!game) return;
    game->brickCount -= 1;
    game->score += 1;
}

void Brick::update(float) {
    MiniGameBreakOutScene* game = gameLayer();
    if (!game || game->gameState != 0) return;
    // Kept alive until this step is over: removal may drop the last reference.
    RefPtr<Brick> self(this);
    const Rect box = getBoundingBox();
    const double halfHeight = game->brickSize.height / 2.0;
    bool destroyed = false;
    forEachLiveBall(game, [&](Ball* ball) {
        if (!box.intersectsRect(ball->getBoundingBox())) return true;
        const double by = ball->getPositionY();
        // The ball's centre decides which side was hit. For a brick at y 500 and 40 high, a centre
        // at 525 turns the vertical speed, one at 510 the horizontal speed.
        if (by > getPositionY() + halfHeight || by < getPositionY() - halfHeight) {
            ball->ySpeed = -ball->ySpeed;
        } else {
            ball->xSpeed = -ball->xSpeed;
        }
        // Has to come before destroy(), as it needs the brick's parent to reach the game.
        CreateProp();
        destroy();
        destroyed = true;
        // The brick is spent on the first ball that hits it, so other balls overlapping it in the
        // same frame keep their direction.
        return false;
    });
    if (!destroyed) HitRockrt();
}

void Brick::HitRockrt() {
    MiniGameBreakOutScene* game = gameLayer();
    if (!game || !game->rocketReady) return;
    auto* rocket = dynamic_cast<PropElement*>(game->getChildByTag(MiniGameBreakOutScene::kRocketTag));
    // The rocket is not used up by a hit, so it can clear every brick it crosses. Bricks destroyed
    // this way release no pick-up.
    if (rocket && rocket->rocketState == 2 && rocket->getBoundingBox().intersectsRect(getBoundingBox())) destroy();
}

// There is one reusable sprite for each kind of pick-up, so a kind that is still falling cannot be
// released again. Only bricks below propLineY release anything, and only on a roll above 60.
void Brick::CreateProp() {
    MiniGameBreakOutScene* game = gameLayer();
    if (!game || !game->ballProp || !game->rocketProp) return;
    PropElement* ballProp = game->ballProp;
    PropElement* rocketProp = game->rocketProp;
    if (!(getPositionY() < game->propLineY)) return;
    if (game->ballPropStock <= 0 && game->rocketPropStock <= 0) return;
    const int r = createRandomInt(0, 99);
    if (!(r > 60)) return;
    if (!(!ballProp->isFalling || (!rocketProp->isFalling && !game->rocketReady))) return;

    int type;
    if (game->ballPropStock >= 1 && game->rocketPropStock >= 1) {
        // With both kinds in stock, rolls of 61 to 75 choose the rocket and higher ones the ball.
        type = r < 76 ? PropElement::kRocketProp : PropElement::kBallProp;
    } else {
        type = game->ballPropStock >= 1 ? PropElement::kBallProp : PropElement::kRocketProp;
    }
    // If the chosen kind is busy, the other takes its place when it is free and in stock;
    // otherwise nothing drops. rocketReady needs no test here, because with the ball pick-up
    // falling the check above has already required it to be false.
    if (type == PropElement::kBallProp && ballProp->isFalling) {
        if (!rocketProp->isFalling && game->rocketPropStock >= 1) {
            type = PropElement::kRocketProp;
        } else {
            return;
        }
    } else if (type == PropElement::kRocketProp && (rocketProp->isFalling || game->rocketReady)) {
        if (!ballProp->isFalling && game->ballPropStock >= 1) {
            type = PropElement::kBallProp;
        } else {
            return;
        }
    }
    PropElement* drop = type == PropElement::kBallProp ? ballProp : rocketProp;
    drop->setPosition(getPosition());
    drop->setVisible(true);
    drop->isFalling = true;
    drop->speed = dynamicValue(1.5f);
    if (type == PropElement::kBallProp) {
        game->ballPropStock -= 1;
    } else {
        game->rocketPropStock -= 1;
    }
}

// --- pick-ups and rocket ------------------------------------------------------------------

void PropElement::RocketProcess() {
    MiniGameBreakOutScene* game = gameLayer();
    if (!game || game->gameState != 0) return;
    if (rocketState == 1) {
        // Until it is launched the rocket follows the paddle sideways.
        if (game->plate) setPositionX(game->plate->getPositionX());
    } else if (rocketState == 2) {
        if (static_cast<double>(getPositionY()) > game->topY + 0.1 * kMiniGameSizeDevice.height) {
            isFalling = false;
            // Clearing the flag lets rocket pick-ups drop again. With topY 900 and a device height
            // of 960 this happens above 996.
            game->rocketReady = false;
            removeFromParentAndCleanup(true);
        } else {
            setPositionY(getPositionY() + speed);
        }
    }
}

void PropElement::update(float) {
    MiniGameBreakOutScene* game = gameLayer();
    if (!game) return;
    RefPtr<PropElement> self(this);
    // A rocket in play is handled apart from the pick-ups, which fall instead.
    if (propType == kRocket && rocketState > 0) {
        RocketProcess();
        return;
    }
    if (!isFalling || game->ballCount <= 0 || !game->plate) return;
    const float y0 = getPositionY();
    setPositionY(y0 - speed);
    if (!getBoundingBox().intersectsRect(game->plate->getBoundingBox())) return;
    // Uses the height before this step, so a pick-up already low beside the paddle is not caught
    // from the side. With a paddle 50 high it must have been above 40.
    if (!(static_cast<double>(y0) > 0.8 * game->plateSize.height)) return;
    isFalling = false;
    setVisible(false);
    if (propType == kBallProp) {
        game->AddBallToScene();
        return;
    }
    const std::string picture = MiniGameUtil::getBreakOutPath("daoju2.png");
    PropElement* rocket = createAutoreleasedWith<PropElement>([&](PropElement& made) { return made.init(picture); });
    if (!rocket) return;
    rocket->propType = kRocket;
    const float h = rocket->getContentSize().height;
    // Stands the rocket on the paddle by adding half its own height to the paddle's.
    rocket->setPosition(game->plate->getPositionX(), static_cast<float>(game->plateSize.height + h / 2.0));
    rocket->scheduleUpdate();
    rocket->speed = dynamicValue(2);
    rocket->rocketState = 1;
    // Bricks find the rocket by this tag, and only while rocketReady is set.
    game->addChild(rocket, 3, MiniGameBreakOutScene::kRocketTag);
    game->rocketReady = true;
}
