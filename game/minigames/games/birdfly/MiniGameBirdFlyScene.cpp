// The bird fly game layer: landscape, world, clock and score, start and end.
#include "game/minigames/games/birdfly/MiniGameBirdFlyScene.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/SettingsStore.h"
#include "game/app/AppGlobals.h"
#include "game/minigames/framework/MiniGameCommomBgLayer.h"
#include "game/minigames/framework/MiniGameUtil.h"
#include "game/minigames/games/birdfly/Bird.h"
#include "game/minigames/games/birdfly/BirdFlyElement.h"
#include "game/minigames/games/birdfly/BirdFlyGameLayer.h"
#include "game/minigames/framework/MiniGameFlow.h"
#include "game/minigames/framework/MiniGameSharedService.h"
#include "game/ui/KW_BonusLayer.h"

using namespace engine;

// Assembles the bird fly game and runs its clock, score and states. The scene is built first and
// the tap overlay last, because the overlay is added to this layer's parent. The overlay leaves
// gameState at -1, goStart sets it to 0, and from then on each frame counts time and score while
// the bird flies. A state of 1 brings up the game over pop-up once and becomes 2. The world layer
// and its items read and change the same state and time limit.
Scene* MiniGameBirdFlyScene::scene() {
    MiniGameBirdFlyScene* game = create();
    Scene* scene = MiniGameFlow::sceneWithGame(game, "MiniGameBirdFlyScene", MiniGameUtil::getBirdFlyPath("beijing.png").c_str(), -2, 0);
    if (!scene) return nullptr;
    game->hudLayer = MiniGameFlow::addHud(scene, true, 20);
    game->initTapLayer();
    return scene;
}

MiniGameBirdFlyScene::MiniGameBirdFlyScene() {
    highScore = SettingsStore::instance().getIntegerForKey(kHighScoreKey, 0);
}

bool MiniGameBirdFlyScene::init() {
    if (!MiniGameBaseLayer::init()) return false;
    sceneSize = kMiniGameSizeDevice;
    middleLayer = Layer::create();
    if (!middleLayer) return false;
    MiniGameUtil::scaleLayerToMiddleBottom(this, kMiniGameSizeDevice);
    MiniGameUtil::scaleLayerToMiddleBottom(middleLayer, sceneSize);
    addChild(middleLayer, 0);
    gameLayer = BirdFlyGameLayer::createLevel();
    if (!gameLayer) return false;
    addChild(gameLayer, 2);
    // Needs sceneSize and middleLayer, which are both set above.
    LoadMiddleLayer();
    scheduleUpdate();
    return true;
}

// The first pass lays out clouds, the second hills, each walking right from 0.2 W. With W at 640
// the first piece lands between 320 and 640. The marks nextCloudX and nextHillX end at the last
// piece, and recycling continues from there.
void MiniGameBirdFlyScene::LoadMiddleLayer() {
    const float W = sceneSize.width, H = sceneSize.height;
    for (int pass = 0; pass < 2; ++pass) {
        const bool clouds = pass == 0;
        const int count = createRandomInt(3, 5);
        float x = 0.2f * W;
        for (int i = 0; i < count; ++i) {
            const int number = clouds ? createRandomInt(1, 3) : createRandomInt(3, 5);
            const std::string picture = (clouds ? "yun" : "bj") + std::to_string(number) + ".png";
            BirdFlyElement* item = BirdFlyElement::create();
            Sprite* body = Sprite::create(MiniGameUtil::getBirdFlyPath(picture.c_str()));
            x = x + createRandomInt(static_cast<int>(0.3 * W), static_cast<int>(0.8 * W));
            float y = 0;
            if (clouds) {
                nextCloudX = x;
                y = static_cast<float>(createRandomInt(static_cast<int>(0.4 * H), static_cast<int>(0.6 * H)));
            } else {
                nextHillX = x;
            }
            // The position and mark have already advanced, so a piece that fails to load just
            // leaves a gap.
            if (!item || !body) continue;
            item->bodySprite = body;
            item->elementType = clouds ? BirdFlyElement::kCloud : BirdFlyElement::kHill;
            // Hills stand on their lower edge at y 0, while clouds stay centred on their position.
            if (!clouds) body->setAnchorPoint(Vec2(0.5f, 0));
            item->addChild(body);
            item->setPosition(x, y);
            item->scheduleUpdate();
            middleLayer->addChild(item);
        }
    }
}

void MiniGameBirdFlyScene::initTapLayer() {
    MiniGameFlow::addTapToStart(getParent(), this, false);
    // gameState starts as 0, which means flying, so waiting has to be set explicitly.
    gameState = -1;
}

void MiniGameBirdFlyScene::goStart() {
    gameState = 0;
    if (!gameLayer || !gameLayer->bird) return;
    Bird* bird = gameLayer->bird;
    bird->flyState = Bird::kFlying;
    bird->xSpeed = 7;
    bird->ySpeed = 6;
    // The camera may have moved while waiting. Shifting the spawn marks and the score origin by
    // the same amount makes the flight independent of the wait. With the layer at -500,
    // nextCreateX goes from 800 to 1300, and a bird at 1500 scores 100. The shifts add up, so this
    // must run once per game.
    const float d = std::fabs(gameLayer->getPositionX());
    gameLayer->nextCreateX += d;
    gameLayer->whiteBalloonDistance += d;
    gameLayer->blackBalloonDistance += d;
    gameLayer->blackCloudDistance += d;
    startOffsetX = d;
}

void MiniGameBirdFlyScene::update(float) {
    GameTimeUpdate();
    ChangeStateToResult();
}

void MiniGameBirdFlyScene::GameTimeUpdate() {
    if (gameState != 0 || !gameLayer || !gameLayer->bird || gameLayer->bird->flyState != Bird::kFlying) return;
    frameCount += 1;
    // The fraction is cut off: with a limit of 1200 the first counted frame gives 1199 / 60 and
    // shows 19.
    const int seconds = static_cast<int>((static_cast<float>(timeLimitFrames) - static_cast<float>(frameCount)) / 60.0f);
    score = static_cast<int>((gameLayer->bird->getPositionX() - startOffsetX) / 10.0f);
    if (hudLayer) hudLayer->getScoreAndTimer(seconds, score);
    // Running out of time does not change gameState; it only takes the hold away, so the bird can
    // no longer climb by touch.
    if (frameCount >= timeLimitFrames) {
        gameLayer->touchEnabled = false;
        gameLayer->isTouching = false;
    }
}

void MiniGameBirdFlyScene::ChangeStateToResult() {
    if (gameState != 1) return;
    MiniGameFlow::addGameOver(getParent(), this);
    // Leaving state 1 at once keeps the pop-up from being added again on the next frame.
    gameState = 2;
}

// The score is the last one GameTimeUpdate worked out while the bird was flying.
void MiniGameBirdFlyScene::ToResult() { MiniGameFlow::finishGame(kHighScoreKey, score, highScore, globle_GameId); }
