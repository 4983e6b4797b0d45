// The mini-game singleton, the hand-over globals and the reward rule.
#include "game/minigames/framework/MiniGameSharedService.h"

#include "engine/core/Log.h"
#include "game/ui/KW_BonusLayer.h"

int globle_GameId = -1;
bool isMiniGamePractice = true;
int targetScore = 0;
int miniGameUnlockState = kMiniGameUnlockNone;
int target[9] = {80, 1300, 10000, 80, 70, 40, 50, 80, 5500};
int needLevel[9] = {1, 3, 5, 6, 7, 8, 9, 10, 0};
int getCoin = 0;
const float MinigameFullCoinScores[8] = {120, 20000, 2500, 100, 20000, 2500, 80, 100};

MiniGameSharedService* MiniGameSharedService::getGameInstance() {
    // Never released: the service lives until the process ends.
    static MiniGameSharedService* instance = new MiniGameSharedService();
    return instance;
}

float dynamicValue(float v) {
    return 2 * v;
}

int miniGameRandomInt(int a, int b) {
    return createRandomInt(a < 0 ? 0 : a, b);
}

int miniGameCoinsForScore(int gameId, int score) {
    if (gameId < 1 || gameId > 8) {
        engine::logWarning("miniGameCoinsForScore: no full score for game %d; paying nothing", gameId);
        return 0;
    }
    const float full = MinigameFullCoinScores[gameId - 1];
    const int maxCoins = MiniGameSharedService::getGameInstance()->getMaxCoins();
    // A negative score would take gems away; it pays nothing.
    if (score < 0) return 0;
    const float s = static_cast<float>(score);
    if (s > full) return maxCoins;
    const float perPoint = static_cast<float>(maxCoins) / full;
    return static_cast<int>(s * perPoint);
}
