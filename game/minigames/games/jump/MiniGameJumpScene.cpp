// The jump game layer: backgrounds, the world, the score bar and the end of the game.
#include "game/minigames/games/jump/MiniGameJumpScene.h"

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/SettingsStore.h"
#include "game/app/AppGlobals.h"
#include "game/minigames/framework/MiniGameCommomBgLayer.h"
#include "game/minigames/framework/MiniGameUtil.h"
#include "game/minigames/games/jump/JumpGameLayer.h"
#include "game/minigames/games/jump/Jumper.h"
#include "game/minigames/framework/MiniGameFlow.h"
#include "game/minigames/framework/MiniGameSharedService.h"

using namespace engine;

// Builds the jump game's scene and steers it from the waiting bounce to the result. scene()
// creates the game layer, whose init adds the backgrounds and the world, then adds the HUD and the
// tap overlay. goStart marks the jumper as tapped, the jumper launches itself, and update passes
// the score to the HUD until gameState turns to 1. The pop-up is then added once, and ToResult
// hands over the score.
Scene* MiniGameJumpScene::scene() {
    MiniGameJumpScene* game = create();
    Scene* scene = MiniGameFlow::sceneWithGame(game, "MiniGameJumpScene", nullptr, 0, 0);
    // Must come before game is used, since game may be null here.
    if (!scene) return nullptr;
    game->hudLayer = MiniGameFlow::addHud(scene, false, 0);
    game->initTapLayer();
    return scene;
}

MiniGameJumpScene::MiniGameJumpScene() {
    gameState = 0;
    score = 0;
    // Read before play begins, so ToResult passes on the record as it stood before this round.
    highScore = SettingsStore::instance().getIntegerForKey(kHighScoreKey, 0);
}

bool MiniGameJumpScene::init() {
    if (!MiniGameBaseLayer::init()) return false;
    sceneSize = kMiniGameSizeDevice;
    const float W = sceneSize.width, H = sceneSize.height;

    if (Texture2D* strip = TextureCache::instance().addImage(MiniGameUtil::getJumpPath("bj1.png"))) {
        repeatBgSprite = Sprite::createWithTexture(strip);
        if (repeatBgSprite) {
            repeatBgSprite->setAnchorPoint(Vec2(0, 0));
            repeatBgSprite->setPosition(0, 0);
            addChild(repeatBgSprite, -1);
            // Repeating vertically lets one sprite cover the whole climb: the enlarged rectangle
            // tiles the strip instead of stretching it. With H = 960 and a scale factor of 2 it is
            // 192000 pixels high.
            strip->setWrap(TextureWrap::Clamp, TextureWrap::Repeat);
            Rect rect = repeatBgSprite->getTextureRect();
            // The rectangle is in pixels: 100 window heights of design units.
            rect.size.height = 100 * H * Director::instance().getContentScaleFactor();
            repeatBgSprite->setTextureRect(rect);
        }
    } else {
        logWarning("MiniGameJumpScene: no sky strip picture");
    }

    startBgSprite = Sprite::create(MiniGameUtil::getJumpPath("bj3.png"));
    if (startBgSprite) {
        startBgSprite->setAnchorPoint(Vec2(0, 0));
        startBgSprite->setPosition(0, 0);
        const Size size = startBgSprite->getContentSize();
        if (size.width > 0 && size.height > 0) startBgSprite->setScale(W / size.width, H / size.height);
        addChild(startBgSprite, -1);
    }

    gameLayer = JumpGameLayer::createLevel();
    // The world is required, while either background may be missing without stopping the game.
    if (!gameLayer) return false;
    addChild(gameLayer, 1);
    scheduleUpdate();
    return true;
}

// Needs the parent, so it is called only once the layer is in its scene.
void MiniGameJumpScene::initTapLayer() { MiniGameFlow::addTapToStart(getParent(), this, true); }

void MiniGameJumpScene::goStart() {
    gameState = 0;
    // Sets 1 rather than 2: the jumper finishes its current bounce and launches from the lowest
    // point.
    if (gameLayer && gameLayer->jumper) gameLayer->jumper->jumpState = 1;
}

void MiniGameJumpScene::update(float) {
    // gameState is 0 both while waiting and while playing, so the jumper's own state tells the two
    // apart.
    const bool playing = gameLayer && gameLayer->jumper && gameLayer->jumper->jumpState == 2;
    if (gameState == 0 && playing) {
        if (hudLayer) hudLayer->getScoreAndTimer(0, score);
    } else if (gameState == 1) {
        MiniGameFlow::addGameOver(getParent(), this);
        // Moving on to 2 keeps the next frame from adding a second pop-up.
        gameState = 2;
    }
}

void MiniGameJumpScene::ToResult() { MiniGameFlow::finishGame(kHighScoreKey, score, highScore, globle_GameId, true); }
