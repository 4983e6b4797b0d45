// Every settings key of the game with its type and default, and every notification name.
// Readers and writers use these constants so a key is spelt, typed and defaulted in one place.
#pragma once

#include <string>

// A settings key with the type its value is stored under and the default a read answers.
struct GameIntKey {
    const char* name;
    int defaultValue;
};
struct GameBoolKey {
    const char* name;
    bool defaultValue;
};
struct GameDoubleKey {
    const char* name;
    double defaultValue;
};
struct GameTextKey {
    const char* name;
    const char* defaultValue;
};

namespace GameKeys {

// --- balances and progress ---------------------------------------------------------------
inline constexpr GameIntKey My_Coins{"My_Coins", 0};
inline constexpr GameIntKey My_Gems{"My_Gems", 0};
// The player level 1..4. The hall's level read and the level-up dialog read it with default
// 1; the hall's first-visit test, its label refresh and the mini-game menu read it with 0.
inline constexpr GameIntKey My_Level{"My_Level", 1};
inline constexpr GameIntKey My_Level_Unset{"My_Level", 0};
// The door the hall chose last; written, never read.
inline constexpr GameIntKey My_Door{"My_Door", 0};
// Coins earned by the tools of the operation in progress.
inline constexpr GameIntKey KEY_WIN_COINS{"KEY_WIN_COINS", 0};
inline constexpr GameIntKey CURRENT_LEVEL{"CURRENT_LEVEL", 1};
inline constexpr GameIntKey CURRENT_MINI_GETCOINS{"CURRENT_MINI_GETCOINS", 0};

// --- launch, daily bonus, add-shortcut prompt --------------------------------------------
inline constexpr GameIntKey App_first_launch{"App_first_launch", 0};
// Seconds since the epoch; a value below 1.0 counts as unset.
inline constexpr GameDoubleKey TORVALE_BONUS_PRE_SAVE_TIME{"TORVALE_BONUS_PRE_SAVE_TIME", 0.0};
inline constexpr GameIntKey TORVALE_CURRENT_BONUS_TIMES{"TORVALE_CURRENT_BONUS_TIMES", 0};
inline constexpr GameIntKey UDK_RESUME_APP_NUM{"UDK_RESUME_APP_NUM", 0};
inline constexpr GameBoolKey UDK_HAS_3355K_SHORTCUT{"UDK_HAS_3355K_SHORTCUT", false};

// --- pass flags and mini-game stage unlocks (formats; see the key functions below) -------
inline constexpr const char* LEVEL_1_PASSED_FORMAT = "LEVEL_1_PASSED_%d";
inline constexpr const char* LEVEL_2_PASSED_FORMAT = "LEVEL_2_PASSED_%d";
inline constexpr const char* LEVEL_3_PASSED_FORMAT = "LEVEL_3_PASSED_%d";
inline constexpr const char* LEVEL_4_PASSED_FORMAT = "LEVEL_4_PASSED_%d";
inline constexpr bool LEVEL_PASSED_DEFAULT = false;
// Formatted with (stage number - 2, patient index).
inline constexpr const char* LEVEL_MINI_FORMAT = "LEVEL_%d_MINI_%d";
inline constexpr bool LEVEL_MINI_DEFAULT = false;

// --- locked tools of the operation scenes ------------------------------------------------
inline constexpr GameBoolKey unlock_yanjiemao{"unlock_yanjiemao", false};
inline constexpr GameBoolKey unlock_emptyNeedle{"unlock_emptyNeedle", false};
inline constexpr GameBoolKey MOUTH_UNLCOK_JIAOBU_KEY{"MOUTH_UNLCOK_JIAOBU_KEY", false};
inline constexpr GameBoolKey NOSE_UNLCOK_JIAOBU_KEY{"NOSE_UNLCOK_JIAOBU_KEY", false};

// --- mini-game high scores ---------------------------------------------------------------
inline constexpr GameIntKey GAME_JUMPLADDER_HIGHSCORE{"GAME_JUMPLADDER_HIGHSCORE", 0};
inline constexpr GameIntKey GAME_FIVE_HIGHSCORE{"GAME_FIVE_HIGHSCORE", 0};
inline constexpr GameIntKey GAME_SIX_HIGHSCORE{"GAME_SIX_HIGHSCORE", 0};
inline constexpr GameIntKey GAME_HITBRICK_HIGHSCORE{"GAME_HITBRICK_HIGHSCORE", 0};
inline constexpr GameIntKey GAME_ONE_HIGHSCORE{"GAME_ONE_HIGHSCORE", 0};
inline constexpr GameIntKey GAME_TWO_HIGHSCORE{"GAME_TWO_HIGHSCORE", 0};
inline constexpr GameIntKey GAME_THREE_HIGHSCORE{"GAME_THREE_HIGHSCORE", 0};
inline constexpr GameIntKey GAME_FOUR_HIGHSCORE{"GAME_FOUR_HIGHSCORE", 0};
inline constexpr GameIntKey GAME_FISHING_HIGHSCORE{"GAME_FISHING_HIGHSCORE", 0};

// --- remote configuration caches ---------------------------------------------------------
inline constexpr GameTextKey kAppConfigVersionCache{"kAppConfigVersionCache", ""};
inline constexpr GameTextKey kAppConfigCache{"kAppConfigCache", ""};
inline constexpr GameTextKey kCustomCBCache{"kCustomCBCache", ""};

// --- unused by reachable code ------------------------------------------------------------
inline constexpr GameIntKey picture{"picture", 0};

// "LEVEL_<door>_PASSED_<index>" for door 1..4; a door outside 1..4 gives an empty key
// (logged), which nothing reads.
std::string levelPassedKey(int door, int index);
// "LEVEL_<miniGameLevelIndex>_MINI_<peopleIndex>"; the first number is the unlocked stage
// minus 2 (GameSharedService::getMiniGameLevelIndex), not the stage itself.
std::string levelMiniKey(int miniGameLevelIndex, int peopleIndex);

}  // namespace GameKeys

// Typed reads with the key's default, and writes that flush right away (every write of the
// game is followed by a flush so a killed app keeps the value).
int readSetting(const GameIntKey& key);
bool readSetting(const GameBoolKey& key);
double readSetting(const GameDoubleKey& key);
std::string readSetting(const GameTextKey& key);
void writeSetting(const GameIntKey& key, int value);
// A stored coin or gem balance below 0 (a damaged file) is set to 0, with a log line; the
// start-up calls it once, so every screen shows and spends what it can pay with.
void clampStoredBalances();
// The player's level as every screen uses it: a stored "My_Level" outside 1..4 reads as the
// nearest of them (logged), so a damaged value neither blocks nor skips levels.
int readPlayerLevel();
void writeSetting(const GameBoolKey& key, bool value);
void writeSetting(const GameDoubleKey& key, double value);
void writeSetting(const GameTextKey& key, const std::string& value);

// Notification names (no notification carries a payload).
namespace GameNotifications {
inline constexpr const char* NOTIFICATION_COINS_NUM_CHANGE = "NOTIFICATION_COINS_NUM_CHANGE";
inline constexpr const char* NOTIFICATION_SHAREBUTTON_ENABLE = "NOTIFICATION_SHAREBUTTON_ENABLE";
inline constexpr const char* NOTIFICATION_BONUSBUTTON_REFRESH = "NOTIFICATION_BONUSBUTTON_REFRESH";
inline constexpr const char* NOTIFICATION_HIDE_ADD_SHORTCURT_MENU =
    "NOTIFICATION_HIDE_ADD_SHORTCURT_MENU";
inline constexpr const char* NOTIFICATION_VIDEO_COMPLETED_UNLOCK_SCENE =
    "NOTIFICATION_VIDEO_COMPLETED_UNLOCK_SCENE";
inline constexpr const char* NOTIFICATION_VIDEO_COMPLETED_UNLOCK_TOOL =
    "NOTIFICATION_VIDEO_COMPLETED_UNLOCK_TOOL";
inline constexpr const char* NOTIFICATION_UNITYADS_UNLOCK_ITEM_SUCCESS =
    "NOTIFICATION_UNITYADS_UNLOCK_ITEM_SUCCESS";
inline constexpr const char* NOTIFICATION_QUELLO_SPA_UNLOCK_QUELLO =
    "NOTIFICATION_QUELLO_SPA_UNLOCK_QUELLO";
inline constexpr const char* LEVELUP_IN_MINIGAME = "LEVELUP_IN_MINIGAME";
}  // namespace GameNotifications
