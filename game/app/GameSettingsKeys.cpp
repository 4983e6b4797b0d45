// Typed settings reads and flushed writes over the engine's store, and the formatted keys.
#include "game/app/GameSettingsKeys.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/services/SettingsStore.h"

namespace GameKeys {

// Builds the formatted keys and sends the typed reads and writes to the one settings store. A read
// hands over the key's default along with its name; a write sets the value first and then requests
// a background flush. Two functions deal with damaged values: one repairs the stored balances, the
// other corrects only the level it returns.
std::string levelPassedKey(int door, int index) {
    static const char* const formats[] = {LEVEL_1_PASSED_FORMAT, LEVEL_2_PASSED_FORMAT,
                                          LEVEL_3_PASSED_FORMAT, LEVEL_4_PASSED_FORMAT};
    if (door < 1 || door > 4) {
        engine::logWarning("levelPassedKey: door %d is not 1..4", door);
        return {};
    }
    // Doors count from 1 and the array from 0: door 2 with index 5 takes formats[1] and gives
    // "LEVEL_2_PASSED_5".
    return engine::format(formats[door - 1], index);
}

std::string levelMiniKey(int miniGameLevelIndex, int peopleIndex) {
    return engine::format(LEVEL_MINI_FORMAT, miniGameLevelIndex, peopleIndex);
}

}  // namespace GameKeys

namespace {
engine::SettingsStore& store() { return engine::SettingsStore::instance(); }
}  // namespace

int readSetting(const GameIntKey& key) {
    return store().getIntegerForKey(key.name, key.defaultValue);
}
void clampStoredBalances() {
    for (const GameIntKey& key : {GameKeys::My_Coins, GameKeys::My_Gems}) {
        const int stored = readSetting(key);
        if (stored >= 0) continue;
        engine::logWarning("stored %s was %d; set to 0", key.name, stored);
        // The default of 0 does not replace a value that is present, so a stored -30 has to be
        // overwritten.
        writeSetting(key, 0);
    }
}

int readPlayerLevel() {
    constexpr int kFirst = 1, kLast = 4;
    const int stored = readSetting(GameKeys::My_Level);
    if (stored >= kFirst && stored <= kLast) return stored;
    // A stored 0 plays as 1 and a stored 9 as 4. The store is not rewritten, so the warning comes
    // back at each read until a valid level is saved.
    const int level = stored < kFirst ? kFirst : kLast;
    engine::logWarning("stored level %d is outside %d..%d; playing at level %d", stored, kFirst, kLast, level);
    return level;
}
bool readSetting(const GameBoolKey& key) {
    return store().getBoolForKey(key.name, key.defaultValue);
}
double readSetting(const GameDoubleKey& key) {
    return store().getDoubleForKey(key.name, key.defaultValue);
}
std::string readSetting(const GameTextKey& key) {
    return store().getStringForKey(key.name, key.defaultValue);
}

void writeSetting(const GameIntKey& key, int value) {
    store().setIntegerForKey(key.name, value);
    store().flushInBackground();
}
void writeSetting(const GameBoolKey& key, bool value) {
    store().setBoolForKey(key.name, value);
    store().flushInBackground();
}
void writeSetting(const GameDoubleKey& key, double value) {
    store().setDoubleForKey(key.name, value);
    store().flushInBackground();
}
void writeSetting(const GameTextKey& key, const std::string& value) {
    store().setStringForKey(key.name, value);
    store().flushInBackground();
}
