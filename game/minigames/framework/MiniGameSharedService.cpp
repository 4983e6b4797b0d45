// The mini-game singleton and the hand-over globals.
#include "game/minigames/framework/MiniGameSharedService.h"

int globle_GameId = -1;
bool isMiniGamePractice = true;
int targetScore = 0;
int miniGameUnlockState = 0;

MiniGameSharedService* MiniGameSharedService::getGameInstance() {
    // Never released: the service lives until the process ends.
    static MiniGameSharedService* instance = new MiniGameSharedService();
    return instance;
}
