// The settings registry: defaults of a fresh install, writes that reach the file at once,
// the formatted keys, and the coin store's change-only writes and notification.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "engine/core/Log.h"
#include "engine/services/NotificationCenter.h"
#include "game/app/GameDataService.h"
#include "game/app/GameSettingsKeys.h"

namespace {

using RegistryTest = AppTest;

// Reads and writes settings through typed keys, then opens the file separately to see what was
// really saved. writeSetting flushes at once, while the data service first compares a new coin
// balance or level with the current one and skips the write when they are equal. The tests rely on
// each starting with an empty store, since defaults and missing keys can only be seen there.
TEST_F(RegistryTest, FreshInstallReadsEveryDefault) {
    EXPECT_EQ(readSetting(GameKeys::My_Coins), 0);
    EXPECT_EQ(readSetting(GameKeys::My_Gems), 0);
    EXPECT_EQ(readSetting(GameKeys::My_Level), 1);
    // My_Level reads 1 on a fresh install but My_Level_Unset reads 0, so the choice of key decides
    // what a new player's level appears to be.
    EXPECT_EQ(readSetting(GameKeys::My_Level_Unset), 0);
    EXPECT_EQ(readSetting(GameKeys::KEY_WIN_COINS), 0);
    EXPECT_EQ(readSetting(GameKeys::CURRENT_LEVEL), 1);
    EXPECT_EQ(readSetting(GameKeys::CURRENT_MINI_GETCOINS), 0);
    EXPECT_EQ(readSetting(GameKeys::App_first_launch), 0);
    EXPECT_EQ(readSetting(GameKeys::TORVALE_BONUS_PRE_SAVE_TIME), 0.0);
    EXPECT_EQ(readSetting(GameKeys::TORVALE_CURRENT_BONUS_TIMES), 0);
    EXPECT_EQ(readSetting(GameKeys::UDK_RESUME_APP_NUM), 0);
    EXPECT_FALSE(readSetting(GameKeys::UDK_HAS_3355K_SHORTCUT));
    EXPECT_FALSE(readSetting(GameKeys::unlock_yanjiemao));
    EXPECT_FALSE(readSetting(GameKeys::unlock_emptyNeedle));
    EXPECT_FALSE(readSetting(GameKeys::MOUTH_UNLCOK_JIAOBU_KEY));
    EXPECT_FALSE(readSetting(GameKeys::NOSE_UNLCOK_JIAOBU_KEY));
    // The key's name is added to the failure message, because all ten checks share one line.
    for (const GameIntKey& key :
         {GameKeys::GAME_JUMPLADDER_HIGHSCORE, GameKeys::GAME_FIVE_HIGHSCORE,
          GameKeys::GAME_SIX_HIGHSCORE, GameKeys::GAME_HITBRICK_HIGHSCORE,
          GameKeys::GAME_ONE_HIGHSCORE, GameKeys::GAME_TWO_HIGHSCORE,
          GameKeys::GAME_THREE_HIGHSCORE, GameKeys::GAME_FOUR_HIGHSCORE,
          GameKeys::GAME_FISHING_HIGHSCORE, GameKeys::picture})
        EXPECT_EQ(readSetting(key), 0) << key.name;
    EXPECT_EQ(readSetting(GameKeys::kAppConfigCache), "");
    EXPECT_EQ(readSetting(GameKeys::kAppConfigVersionCache), "");
    EXPECT_EQ(readSetting(GameKeys::kCustomCBCache), "");
    // Reads never create keys.
    EXPECT_TRUE(engine::SettingsStore::instance().getAllKeys().empty());
}

TEST_F(RegistryTest, WritesReachTheFileAtOnceUnderTheExactNames) {
    writeSetting(GameKeys::My_Coins, 120);
    writeSetting(GameKeys::UDK_HAS_3355K_SHORTCUT, true);
    writeSetting(GameKeys::TORVALE_BONUS_PRE_SAVE_TIME, 1700000000.0);
    writeSetting(GameKeys::kCustomCBCache, "[1]");
    auto disk = storeOnDisk();
    // The names are spelled out here instead of taken from the keys. Renaming a key would cut
    // existing players off from their saved values, and this check would then fail.
    EXPECT_EQ(disk->getIntegerForKey("My_Coins"), 120);
    EXPECT_TRUE(disk->getBoolForKey("UDK_HAS_3355K_SHORTCUT"));
    EXPECT_EQ(disk->getDoubleForKey("TORVALE_BONUS_PRE_SAVE_TIME"), 1700000000.0);
    EXPECT_EQ(disk->getStringForKey("kCustomCBCache"), "[1]");
}

TEST_F(RegistryTest, FormattedKeys) {
    EXPECT_EQ(GameKeys::levelPassedKey(1, 1), "LEVEL_1_PASSED_1");
    EXPECT_EQ(GameKeys::levelPassedKey(4, 3), "LEVEL_4_PASSED_3");
    EXPECT_EQ(GameKeys::levelMiniKey(0, 2), "LEVEL_0_MINI_2");
    engine::LogCapture log;
    // Doors run from 1 to 4. A door outside that range is logged and gives an empty key, so
    // callers must not assume that the result is usable. The mini-game key does accept 0.
    EXPECT_EQ(GameKeys::levelPassedKey(0, 1), "");
    EXPECT_EQ(GameKeys::levelPassedKey(5, 1), "");
    EXPECT_TRUE(log.contains("door 5"));
}

TEST_F(RegistryTest, SetCurrentCoinsWritesFlushesAndPostsOnlyOnChange) {
    int posts = 0;
    engine::Ref* observer = engine::Node::create();
    // The callback refers to the local counter, so the observer is removed at the end, before the
    // counter goes out of scope.
    engine::NotificationCenter::instance().addObserver(
        observer, [&](engine::Ref*) { ++posts; }, GameNotifications::NOTIFICATION_COINS_NUM_CHANGE);

    GameDataService* data = GameDataService::getGameInstance();
    // An unflushed value: it reaches the file only if something flushes.
    engine::SettingsStore::instance().setIntegerForKey("probe", 7);
    // Setting an equal balance must do nothing at all: no post, no My_Coins key and no flush. The
    // missing flush is visible because the probe value, set only in memory, has not reached the
    // file.
    data->setCurrentCoins(0);  // the balance already reads 0
    EXPECT_EQ(posts, 0);
    EXPECT_FALSE(storeOnDisk()->hasKey("probe"));
    EXPECT_FALSE(storeOnDisk()->hasKey("My_Coins"));

    data->setCurrentCoins(30);
    // A real change posts once and is already on disk when the call returns.
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(storeOnDisk()->getIntegerForKey("My_Coins"), 30);
    EXPECT_EQ(data->getCurrentCoins(), 30);
    engine::NotificationCenter::instance().removeAllObservers(observer);
}

TEST_F(RegistryTest, DataServiceLevelAndMiniGameCoins) {
    GameDataService* data = GameDataService::getGameInstance();
    EXPECT_EQ(data->getCurrentLevel(), 1);
    // Level 1 is the default, so this equals the current value and no key is created.
    data->setCurrentLevel(1);
    EXPECT_FALSE(storeOnDisk()->hasKey("CURRENT_LEVEL"));
    data->setCurrentLevel(3);
    EXPECT_EQ(storeOnDisk()->getIntegerForKey("CURRENT_LEVEL"), 3);

    data->setCurrentMiniGameGetCoins(0);  // written even when unchanged
    EXPECT_TRUE(storeOnDisk()->hasKey("CURRENT_MINI_GETCOINS"));
    data->setCurrentMiniGameGetCoins(15);
    writeSetting(GameKeys::My_Coins, 10);
    // Adds the mini game's coins to the balance: 10 + 15 = 25.
    data->levelUpInMiniGameUpLoadData();
    EXPECT_EQ(storeOnDisk()->getIntegerForKey("My_Coins"), 25);
}

}  // namespace
