// The bird fly game's world: ground, bird, camera, spawning of sky items and the hold touch.
#include "game/minigames/games/birdfly/BirdFlyGameLayer.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "game/app/AppGlobals.h"
#include "game/minigames/framework/MiniGameSharedService.h"
#include "game/minigames/framework/MiniGameUtil.h"
#include "game/minigames/games/birdfly/Bird.h"
#include "game/minigames/games/birdfly/BirdFlyElement.h"
#include "game/minigames/games/birdfly/BirdFollow.h"
#include "game/minigames/games/birdfly/MiniGameBirdFlyScene.h"
#include "game/ui/KW_BonusLayer.h"

using namespace engine;

namespace {

// Builds the world of the bird fly game and runs it while the bird flies. Creation loads the
// ground, the bird and the camera action, and loading reads layerSize, so init has to come before
// it. Each frame then spawns a group of sky items when one is due and turns a held finger into
// climbing speed. The touch handlers only set a flag, which update reads. The spawn distances are
// plain members because the game layer shifts them when the flight starts.
std::string birdPicture(const std::string& name) { return MiniGameUtil::getBirdFlyPath(name.c_str()); }

}  // namespace

BirdFlyGameLayer* BirdFlyGameLayer::createLevel() {
    BirdFlyGameLayer* layer = createAutoreleased<BirdFlyGameLayer>();
    if (!layer) return nullptr;
    if (!layer->loadLevel()) {
        logError("BirdFlyGameLayer: the level could not be loaded");
        return nullptr;
    }
    return layer;
}

bool BirdFlyGameLayer::init() {
    if (!Layer::init()) return false;
    layerSize = kMiniGameSizeDevice;
    MiniGameUtil::scaleLayerToMiddleBottom(this, kMiniGameSizeDevice);
    setTouchEnabled(true);
    scheduleUpdate();
    return true;
}

// A missing ground picture is only logged, while a missing bird, body picture or camera makes the
// whole level fail.
bool BirdFlyGameLayer::loadLevel() {
    const float W = layerSize.width, H = layerSize.height;
    const float worldWidth = W * dynamicValue(10000);

    if (Texture2D* ground = TextureCache::instance().addImage(birdPicture("qianjing.png"))) {
        groundSprite = Sprite::createWithTexture(ground);
        if (groundSprite) {
            groundSprite->setAnchorPoint(Vec2(0, 0));
            groundSprite->setPosition(0, 0);
            addChild(groundSprite, -1);
            // The texture rectangle below is made as wide as the world, far beyond the picture.
            // Horizontal repeat is what tiles the picture across it, so a single sprite serves as
            // the whole ground.
            ground->setWrap(TextureWrap::Repeat, TextureWrap::Clamp);
            Rect rect = groundSprite->getTextureRect();
            rect.size.width = worldWidth * Director::instance().getContentScaleFactor();
            groundSprite->setTextureRect(rect);
        }
    } else {
        logWarning("BirdFlyGameLayer: no ground picture");
    }

    bird = Bird::create();
    Sprite* body = Sprite::create(birdPicture("n1.png"));
    if (!bird || !body) return false;
    // bodySprite is a weak pointer; adding the picture as a child is what keeps it alive.
    bird->bodySprite = body;
    bird->addChild(body);
    if (Animation* flap = Animation::create(std::vector<std::string>{birdPicture("n1.png"), birdPicture("n2.png"), birdPicture("n3.png")}, 0.1f))
        body->runAction(RepeatForever::create(Animate::create(flap)));
    bird->setPosition(0.4f * W, 0.5f * H);
    addChild(bird, 2);
    bird->xSpeed = 4;
    bird->scheduleUpdate();
    // The bird node is given no picture of its own, so its size for the touch test comes from the
    // body.
    birdSize = body->getContentSize();

    follow = BirdFollow::create(bird, Rect(0, 0, worldWidth, H));
    if (!follow) return false;
    // This has to precede the step below, since it gives the action the layer that the step moves.
    runAction(follow);
    // Placed before the first frame (the landscape does not exist yet).
    follow->Follow::step(0);
    return true;
}

void BirdFlyGameLayer::update(float) {
    auto* game = dynamic_cast<MiniGameBirdFlyScene*>(getParent());
    if (!game || game->gameState != 0 || !bird || bird->flyState != Bird::kFlying) return;
    CreatWhiteBalloon_BlackBalloon();
    // Holding only raises the speed to the climb speed and never lowers it, so the 18 given by a
    // balloon is kept even with the finger down.
    if (isTouching && bird->ySpeed < kClimbSpeed) bird->ySpeed = kClimbSpeed;
}

bool BirdFlyGameLayer::onTouchBegan(Touch*, Event*) {
    if (touchEnabled) isTouching = true;
    return true;
}

void BirdFlyGameLayer::onTouchMoved(Touch*, Event*) {}

// A release is ignored while touchEnabled is false. Code that switches touch off must therefore
// clear isTouching too, or the bird would go on climbing.
void BirdFlyGameLayer::onTouchEnded(Touch*, Event*) {
    if (touchEnabled) isTouching = false;
}

void BirdFlyGameLayer::onTouchCancelled(Touch*, Event*) {
    if (touchEnabled) isTouching = false;
}

// Each group has one kind and starts 0.8 of the layer width ahead of the bird. With the bird at
// 1000 and W at 640 the first item stands at 1512.
void BirdFlyGameLayer::CreatWhiteBalloon_BlackBalloon() {
    if (!bird) return;
    const float W = layerSize.width, H = layerSize.height;
    const float x = bird->getPositionX();
    if (!(x > nextCreateX)) return;

    int kind = BirdFlyElement::kHeart;
    // The farthest distance is tested first because it also satisfies the nearer ones. A roll of
    // 45 is a black balloon past the last distance but a white one past either of the other two;
    // before the first distance only hearts appear.
    if (x > blackCloudDistance) {
        const int r = createRandomInt(1, 99);
        kind = r >= 61 ? BirdFlyElement::kBlackCloud
                       : (r >= 41 ? BirdFlyElement::kBlackBalloon : (r >= 21 ? BirdFlyElement::kWhiteBalloon : BirdFlyElement::kHeart));
    } else if (x > blackBalloonDistance) {
        const int r = createRandomInt(1, 99);
        kind = r >= 51 ? BirdFlyElement::kBlackBalloon : (r >= 26 ? BirdFlyElement::kWhiteBalloon : BirdFlyElement::kHeart);
    } else if (x > whiteBalloonDistance) {
        kind = createRandomInt(1, 99) >= 41 ? BirdFlyElement::kWhiteBalloon : BirdFlyElement::kHeart;
    }
    int count;
    if (kind == BirdFlyElement::kHeart) {
        count = createRandomInt(1, 2);
    } else if (kind == BirdFlyElement::kBlackBalloon) {
        count = createRandomInt(2, 3);
    } else {
        count = createRandomInt(2, 5);
    }

    const float base = static_cast<float>(x + 0.8 * W);
    float previousWidth = 0;
    float lastX = base;
    for (int i = 0; i < count; ++i) {
        BirdFlyElement* item = BirdFlyElement::create();
        if (!item) continue;
        const bool balloon = kind == BirdFlyElement::kWhiteBalloon || kind == BirdFlyElement::kBlackBalloon;
        const char* picture = kind == BirdFlyElement::kHeart       ? "xin.png"
                              : kind == BirdFlyElement::kWhiteBalloon ? "qiqiu1.png"
                              : kind == BirdFlyElement::kBlackBalloon ? "qiqiu2.png"
                                                                       : "wuyun.png";
        Sprite* body = Sprite::create(birdPicture(picture));
        if (!body) continue;
        const Size size = body->getContentSize();
        if (balloon) {
            if (Sprite* string = Sprite::create(birdPicture(kind == BirdFlyElement::kWhiteBalloon ? "xian1.png" : "xian2.png"))) {
                // The string hangs from the lower edge of the body. It takes no part in the touch
                // test, which uses the size of bodySprite alone.
                string->setAnchorPoint(Vec2(0.5f, 1));
                string->setPosition(0, -size.height / 2);
                item->addChild(string);
            }
            item->ySpeed = 2.0f * createRandomInt(1, 3);
        }
        item->bodySprite = body;
        item->addChild(body);
        item->elementType = kind;

        // The offset is counted from base, not from the previous item, hence the factor i. With a
        // width of 80 and rolls of 40, the items stand at 0, 240 and 480 from base.
        const float itemX = base + i * 2.0f * (createRandomInt(30, 50) + previousWidth);
        const float top = H - 200 - size.height;
        int itemY;
        if (kind == BirdFlyElement::kHeart) {
            itemY = createRandomInt(static_cast<int>(0.35 * H), static_cast<int>(top));
        } else if (kind == BirdFlyElement::kBlackCloud) {
            itemY = createRandomInt(static_cast<int>(0.5 * H), static_cast<int>(top));
        } else {
            // Balloons start low, some below the ground line, and rise into the bird's path. With
            // H at 960 the range is -96 to 192.
            itemY = miniGameRandomInt(static_cast<int>(-0.1 * H), static_cast<int>(0.2 * H));
        }
        item->setPosition(itemX, static_cast<float>(itemY));
        addChild(item, 1);
        item->scheduleUpdate();
        previousWidth = size.width;
        lastX = itemX;
    }
    // If no item could be made, lastX is still base, so the mark moves on anyway and the spawn is
    // not retried on every frame.
    nextCreateX = lastX + 2.0f * createRandomInt(150, 300);
}
