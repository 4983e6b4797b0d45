// The coin balance and two unreachable counters over the settings store.
#include "game/app/GameDataService.h"

#include "engine/services/NotificationCenter.h"
#include "game/app/BalanceCredit.h"
#include "game/app/GameSettingsKeys.h"

// Holds no balance or counters of its own: the getters read the settings store and the setters
// write through to it, so every caller sees the same numbers. The coin setter posts its
// notification after the write, so an observer that reads the balance then gets the new amount.
GameDataService* GameDataService::getGameInstance() {
    static GameDataService* instance = new GameDataService();
    return instance;
}

GameDataService::~GameDataService() = default;

int GameDataService::getCurrentCoins() const { return readSetting(GameKeys::My_Coins); }

void GameDataService::setCurrentCoins(int coins) {
    if (coins == getCurrentCoins()) return;
    writeSetting(GameKeys::My_Coins, coins);
    engine::NotificationCenter::instance().postNotification(
        GameNotifications::NOTIFICATION_COINS_NUM_CHANGE);
}

int GameDataService::getCurrentLevel() const { return readSetting(GameKeys::CURRENT_LEVEL); }

void GameDataService::setCurrentLevel(int level) {
    if (level == getCurrentLevel()) return;
    writeSetting(GameKeys::CURRENT_LEVEL, level);
}

int GameDataService::getCurrentMiniGameGetCoins() const {
    return readSetting(GameKeys::CURRENT_MINI_GETCOINS);
}

void GameDataService::setCurrentMiniGameGetCoins(int coins) {
    writeSetting(GameKeys::CURRENT_MINI_GETCOINS, coins);
}

void GameDataService::levelUpInMiniGameUpLoadData() {
    // The mini-game count is read and left in place, so each call credits it again; calling once
    // per result is up to the caller.
    setCurrentCoins(creditBalance(readSetting(GameKeys::My_Coins), getCurrentMiniGameGetCoins()));
}
