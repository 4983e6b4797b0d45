// A stateless front over the settings store for the coin balance (and two keys that only
// unreachable code uses). One instance for the whole run.
#pragma once

#include "engine/core/Ref.h"

class GameDataService : public engine::Ref {
public:
    static GameDataService* getGameInstance();
    ~GameDataService() override;

    // "My_Coins", default 0.
    int getCurrentCoins() const;
    // Writes, flushes and posts "NOTIFICATION_COINS_NUM_CHANGE" only when the value changes.
    void setCurrentCoins(int coins);
    // "CURRENT_LEVEL", default 1; the setter writes and flushes only a changed value.
    int getCurrentLevel() const;
    void setCurrentLevel(int level);
    // "CURRENT_MINI_GETCOINS", default 0; the setter always writes and flushes.
    int getCurrentMiniGameGetCoins() const;
    void setCurrentMiniGameGetCoins(int coins);
    // Adds the mini-game coins to the balance through setCurrentCoins.
    void levelUpInMiniGameUpLoadData();

private:
    GameDataService() = default;
};
