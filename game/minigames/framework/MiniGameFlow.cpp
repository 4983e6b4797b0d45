// Start and end overlays of the scored mini-games, and the end-of-play bookkeeping.
#include "game/minigames/framework/MiniGameFlow.h"

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/SettingsStore.h"
#include "game/minigames/framework/MiniGameBgLayer.h"
#include "game/minigames/framework/MiniGameCommomBgLayer.h"
#include "game/minigames/framework/MiniGameCountDownLayer.h"
#include "game/minigames/framework/MiniGameGameOver.h"
#include "game/minigames/framework/MiniGameResult.h"
#include "game/minigames/framework/MiniGameResultLayer.h"
#include "game/minigames/framework/MiniGameSharedService.h"
#include "game/minigames/framework/MiniGameTapLayer.h"

namespace MiniGameFlow {

namespace {

// Puts the shared surroundings of a scored game together: its scene and bar, the overlays before
// play, the game-over pop-up and the result. The overlays go through addOverlay, so a null parent
// or overlay is logged and reported in one place. At the end of play, finishGame works out the
// coins and hands on to showResult, which updates the caller's highScore before the result overlay
// is built from it. The global isMiniGamePractice decides which result overlay that is. The
// overlay z of 10 lies above the bar that addHud places at 3.
constexpr int kOverlayZ = 10;

// A null parent adds "(no parent)" to the log line, which tells it apart from an overlay that
// could not be built.
bool addOverlay(engine::Node* parent, engine::Node* overlay, const char* what) {
    if (!parent || !overlay) {
        engine::logError("MiniGameFlow: the %s could not be shown%s", what, parent ? "" : " (no parent)");
        return false;
    }
    parent->addChild(overlay, kOverlayZ);
    return true;
}

}  // namespace

engine::Scene* sceneWithGame(engine::Node* game, const char* name, const char* background, int backgroundZ,
                             int gameZ) {
    // No scene is created for a null game, so both failures share the log line and the null return
    // below.
    engine::Scene* scene = game ? engine::Scene::create() : nullptr;
    if (!scene) {
        engine::logError("%s: the game layer could not be made", name);
        return nullptr;
    }
    if (background) {
        // A background that cannot be made is not an error: the game's scene is still returned,
        // just without a picture.
        if (MiniGameBgLayer* picture = MiniGameBgLayer::layerWithFile(background)) scene->addChild(picture, backgroundZ);
    }
    scene->addChild(game, gameZ);
    return scene;
}

MiniGameCommomBgLayer* addHud(engine::Scene* scene, bool showTimer, int seconds) {
    MiniGameCommomBgLayer* hud = scene ? MiniGameCommomBgLayer::creatUILayer(showTimer, seconds) : nullptr;
    if (hud) scene->addChild(hud, 3);
    return hud;
}

bool addCountDown(engine::Node* parent, MiniGameCountDownFinishedDelegate* delegate) {
    // The overlay is built only when there is a parent to take it; without one, addOverlay gets
    // two nulls and logs the missing parent.
    return addOverlay(parent, parent ? MiniGameCountDownLayer::scene(delegate) : nullptr, "count-down");
}

bool addTapToStart(engine::Node* parent, MiniGameTapLayerFinishedDelegate* delegate, bool bare) {
    engine::Node* overlay = nullptr;
    if (parent) overlay = bare ? static_cast<engine::Node*>(MiniGameTapLayer::create(delegate)) : MiniGameTapLayer::scene(delegate);
    return addOverlay(parent, overlay, "tap-to-start overlay");
}

bool addGameOver(engine::Node* parent, MiniGameGameOverDelegate* delegate) {
    return addOverlay(parent, parent ? MiniGameGameOver::scene(delegate) : nullptr, "game-over pop-up");
}

void showResult(const char* key, int score, int& highScore, int coins, bool storeWhenEqual) {
    // With a record of 10, a score of 12 is stored; a score of 10 is stored again only with
    // storeWhenEqual, and 9 leaves both the record and the store alone.
    if (score > highScore || (storeWhenEqual && score == highScore)) {
        highScore = score;
        engine::SettingsStore& store = engine::SettingsStore::instance();
        store.setIntegerForKey(key, score);
        store.flushInBackground();
    }
    // Both overlays get highScore after the update above, so a new record of 12 is passed as score
    // 12 and high score 12.
    engine::Node* result = isMiniGamePractice ? MiniGameResult::scene(score, coins, highScore)
                                              : MiniGameResultLayer::scene(score, coins, highScore);
    addOverlay(engine::Director::instance().getRunningScene(), result, "result overlay");
}

int finishGame(const char* key, int score, int& highScore, int rewardGameId, bool storeWhenEqual) {
    const int coins = miniGameCoinsForScore(rewardGameId, score);
    showResult(key, score, highScore, coins, storeWhenEqual);
    return coins;
}

}  // namespace MiniGameFlow
