// High score and result overlay at the end of a game.
#include "game/minigames/games/whack/MiniGameEndFlow.h"

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/SettingsStore.h"
#include "game/minigames/framework/MiniGameResult.h"
#include "game/minigames/framework/MiniGameResultLayer.h"
#include "game/minigames/framework/MiniGameSharedService.h"

namespace MiniGameEndFlow {

// Settles the high score before the overlay is built, so the overlay receives the new record, and
// saves it even if the overlay then cannot be shown. The caller works out the coins beforehand,
// for which coinsFor is the helper.
void finishGame(const char* key, int score, int& highScore, int coins) {
    // An equal score writes nothing: 120 against a record of 120 leaves the store untouched.
    if (score > highScore) {
        highScore = score;
        engine::SettingsStore& store = engine::SettingsStore::instance();
        store.setIntegerForKey(key, score);
        store.flush();
    }
    // Both overlays take the same three values; the global practice flag alone picks between them.
    engine::Node* result = isMiniGamePractice ? MiniGameResult::scene(score, coins, highScore)
                                              : MiniGameResultLayer::scene(score, coins, highScore);
    engine::Scene* running = engine::Director::instance().getRunningScene();
    if (!result || !running) {
        engine::logError("MiniGameEndFlow: the result of score %d could not be shown", score);
        return;
    }
    running->addChild(result, 10);
}

int coinsFor(int rewardGameId, int score) { return miniGameCoinsForScore(rewardGameId, score); }

}  // namespace MiniGameEndFlow
