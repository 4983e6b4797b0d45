// Sky items and landscape of the bird fly game: rising, leaving, touching, recycling.
#include "game/minigames/games/birdfly/BirdFlyElement.h"

#include <cmath>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/scene/Layer.h"
#include "game/app/AppGlobals.h"
#include "game/minigames/framework/MiniGameScreenParts.h"
#include "game/minigames/framework/MiniGameUtil.h"
#include "game/minigames/games/birdfly/Bird.h"
#include "game/minigames/games/birdfly/BirdFlyGameLayer.h"
#include "game/minigames/games/birdfly/MiniGameBirdFlyScene.h"
#include "game/ui/KW_BonusLayer.h"

using namespace engine;

namespace {

// Runs the items of the bird fly game one frame at a time. Clouds and hills go to a recycling
// step, the other kinds to a sky step that lifts them, drops them once far behind the bird and
// tests them against it. A touch writes its effect straight into the clock limit of the game
// layer, the bird's speeds and the world's touch flags. Nothing moves unless gameState is 0 and
// the bird is flying.
std::string birdPicture(const std::string& name) { return MiniGameUtil::getBirdFlyPath(name.c_str()); }

Size sizeOf(const Sprite* sprite) { return sprite ? sprite->getContentSize() : Size(); }

}  // namespace

// Both the world and the far landscape are children of the game layer, so the game layer is an
// item's grandparent. The result is null once the item has no parent, and callers stop on that.
MiniGameBirdFlyScene* BirdFlyElement::gameLayer() const {
    Node* parent = getParent();
    return parent ? dynamic_cast<MiniGameBirdFlyScene*>(parent->getParent()) : nullptr;
}

void BirdFlyElement::update(float) {
    if (elementType == kCloud || elementType == kHill) {
        CloudAndGrassProcess();
    } else {
        skyStep();
    }
}

// Adds ySpeed once per frame, without scaling by time. The spawner sets ySpeed for balloons alone,
// so a black cloud keeps 0 and holds its height.
void BirdFlyElement::MoveProcess() {
    if (elementType == kHeart || !getParent()) return;
    const Vec2 screen = getParent()->convertToWorldSpace(getPosition());
    if (static_cast<double>(screen.x) < 1.4 * kMiniGameSizeDevice.width) setPositionY(getPositionY() + ySpeed);
}

void BirdFlyElement::skyStep() {
    MiniGameBirdFlyScene* game = gameLayer();
    if (!game || game->gameState != 0 || !game->gameLayer) return;
    Bird* bird = game->gameLayer->bird;
    // A black cloud stays in place after striking and sets xSpeed to 0. This check then keeps it
    // from striking again on each following frame of overlap.
    if (!bird || bird->flyState != Bird::kFlying || !(bird->xSpeed > 0)) return;

    // Kept alive until this step is over: removal may drop the last reference.
    RefPtr<BirdFlyElement> self(this);
    MoveProcess();
    const Size own = sizeOf(bodySprite);
    const Vec2 b = bird->getPosition();
    const Vec2 p = getPosition();
    // With a device width of 640 and an item 40 wide, the item goes once it is more than 340
    // behind the bird.
    if (p.x < b.x - (kMiniGameSizeDevice.width + own.width) * 0.5f) {
        removeFromParentAndCleanup(true);
        return;
    }
    const Size birdSize = game->gameLayer->birdSize;
    const float dx = std::fabs(b.x - p.x), dy = std::fabs(b.y - p.y);
    const float hx = (own.width + birdSize.width) * 0.5f, hy = (own.height + birdSize.height) * 0.5f;
    // Hearts count as soon as the boxes meet, other kinds only when they overlap clearly. For an
    // item 100 wide and a bird 60 wide, hx is 80: a heart is taken below 80, a balloon below 56.
    const float factor = elementType == kHeart ? 1.0f : 0.7f;
    if (dx < factor * hx && dy < factor * hy) applyTouch(game, bird);
}

void BirdFlyElement::applyTouch(MiniGameBirdFlyScene* game, Bird* bird) {
    BirdFlyGameLayer* world = game->gameLayer;
    const char* shown = nullptr;
    switch (elementType) {
        case kHeart:
            game->timeLimitFrames += 180;
            shown = "add3.png";
            MiniGameScreenParts::playSound("WhackBoo_time.mp3");
            break;
        case kWhiteBalloon:
            game->timeLimitFrames += 60;
            bird->ySpeed = 18;
            shown = "add1.png";
            MiniGameScreenParts::playSound("WhackBoo_normal.mp3");
            break;
        case kBlackBalloon:
            // The limit may fall below frameCount; the clock compares with >=, so that still
            // counts as time up.
            game->timeLimitFrames -= 180;
            bird->ySpeed = 18;
            shown = "reduce3.png";
            MiniGameScreenParts::playSound("WhackBoo_baohu.mp3");
            break;
        default: {
            world->touchEnabled = false;
            world->isTouching = false;
            if (bird->bodySprite) {
                // The flapping repeats forever and would soon replace the struck picture if it
                // were left running.
                bird->bodySprite->stopAllActions();
                bird->bodySprite->setTexture(birdPicture("n4.png"));
            }
            if (Sprite* flash = Sprite::create(birdPicture("dian1.png"))) {
                flash->setPosition(bird->getPosition());
                world->addChild(flash, 2);
                Animation* strike = Animation::create(
                    std::vector<std::string>{birdPicture("dian1.png"), birdPicture("dian2.png"), birdPicture("dian1.png"), birdPicture("dian2.png")}, 0.1f);
                flash->runAction(Sequence::create(strike ? static_cast<FiniteTimeAction*>(Animate::create(strike)) : nullptr,
                                                  FadeOut::create(0.2f), RemoveSelf::create(true)));
            }
            bird->xSpeed = 0;
            MiniGameScreenParts::playSound("WhackBoo_boom.mp3");
            return;  // the black cloud stays where it is
        }
    }
    if (shown) {
        if (Sprite* label = Sprite::create(birdPicture(shown))) {
            // The label hangs on the game layer, so the world's scrolling does not carry it along.
            // It must be placed before the item is removed, because getParent() is null
            // afterwards.
            label->setPosition(getParent()->convertToWorldSpace(getPosition()));
            game->addChild(label, 2);
            label->runAction(Sequence::create(MoveBy::create(0.3f, Vec2(0, 120)), FadeOut::create(0.3f), RemoveSelf::create(true)));
        }
    }
    removeFromParentAndCleanup(true);
}

void BirdFlyElement::CloudAndGrassProcess() {
    MiniGameBirdFlyScene* game = gameLayer();
    if (!game || game->gameState != 0 || !game->gameLayer || !game->gameLayer->bird ||
        game->gameLayer->bird->flyState != Bird::kFlying || !getParent())
        return;
    const float W = kMiniGameSizeDevice.width, H = kMiniGameSizeDevice.height;
    const Vec2 screen = getParent()->convertToWorldSpace(getPosition());
    if (!(screen.x < -sizeOf(bodySprite).width * 0.5f)) return;
    const int r = createRandomInt(static_cast<int>(0.5 * W), static_cast<int>(W));
    if (elementType == kCloud) {
        // Moving the shared mark first makes the next recycled cloud start from this one. With W
        // at 640 and the mark at 2000, the cloud lands between 2320 and 2640.
        game->nextCloudX += r;
        setPosition(game->nextCloudX, static_cast<float>(createRandomInt(static_cast<int>(0.4 * H), static_cast<int>(0.6 * H))));
    } else {
        game->nextHillX += r;
        setPosition(game->nextHillX, 0);
    }
}
