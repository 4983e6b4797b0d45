// Start and end overlays of the menu games, and the end-of-game bookkeeping.
#include "game/minigames/games/jumpladder/MiniGameFlow.h"

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/SettingsStore.h"
#include "game/minigames/framework/MiniGameCountDownLayer.h"
#include "game/minigames/framework/MiniGameGameOver.h"
#include "game/minigames/framework/MiniGameResult.h"
#include "game/minigames/framework/MiniGameResultLayer.h"
#include "game/minigames/framework/MiniGameSharedService.h"
#include "game/minigames/framework/MiniGameTapLayer.h"


namespace MiniGameFlow {

namespace {

// Attaches the start, game-over and result overlays to a game and settles its score. The three add
// functions build an overlay and pass it to addOverlay, which either attaches it or logs and
// returns false. finishGame works in a fixed order: the high score is settled first, so the result
// overlay built afterwards already gets the updated value.
constexpr int kOverlayZ = 10;

bool addOverlay(engine::Node* parent, engine::Node* overlay, const char* what) {
    if (!parent || !overlay) {
        engine::logError("MiniGameFlow: the %s could not be shown%s", what, parent ? "" : " (no parent)");
        return false;
    }
    parent->addChild(overlay, kOverlayZ);
    return true;
}

engine::Node* makeResult(int score, int coins, int highScore) {
    return isMiniGamePractice ? MiniGameResult::scene(score, coins, highScore)
                              : MiniGameResultLayer::scene(score, coins, highScore);
}

}  // namespace

bool addCountDown(engine::Node* parent, MiniGameCountDownFinishedDelegate* delegate) {
    // Without a parent no overlay is built, as nothing would take it; the null still reaches
    // addOverlay, which logs the reason.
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

int finishGame(const char* key, int score, int& highScore, bool storeWhenEqual) {
    // With a high score of 50, a score of 50 is written only when storeWhenEqual is set, and 49 is
    // not written in either case.
    if (score > highScore || (storeWhenEqual && score == highScore)) {
        highScore = score;
        engine::SettingsStore& store = engine::SettingsStore::instance();
        store.setIntegerForKey(key, score);
        store.flush();
    }
    const int coins = miniGameCoinsForScore(globle_GameId, score);
    engine::Node* result = makeResult(score, coins, highScore);
    // A result that could not be built is skipped, and the coins are still returned.
    if (result) addOverlay(engine::Director::instance().getRunningScene(), result, "result overlay");
    return coins;
}

}  // namespace MiniGameFlow
