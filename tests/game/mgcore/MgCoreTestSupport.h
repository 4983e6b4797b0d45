// Shared fixture of the mini-game framework tests: a fresh director on a design area of the
// test's choosing at the game's content scale, the generated picture package, a settings
// file of its own, silent recording audio, a recording host bridge and the mini-game
// globals back at their start values.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/services/SettingsStore.h"
#include "game/minigames/framework/MiniGameSharedService.h"
#include "tests/game/support/GameTestEnvironment.h"

namespace mgcoretest {

class MgCoreTest : public ::testing::Test {
protected:
    // The window, shown 1:1 as the design area.
    virtual engine::Size view() const { return engine::Size(640, 960); }

    void SetUp() override {
        dir = gametest::makeTempDir("morvane-mgcore");
        ASSERT_FALSE(dir.empty());
        settingsPath = dir + "/settings.txt";
        bridge = gametest::openWorld({view(), 0.5f, MORVANE_TEST_ASSETS, dir});
        audio = gametest::installSilentAudio();
        resetGlobals();
        scene = gametest::runEmptyScene();
    }

    void TearDown() override {
        gametest::closeWorld();
        engine::setSecureRandomSource({});
        MiniGameSharedService::getGameInstance()->setPropInfoNode(nullptr);
        resetGlobals();
        bridge = nullptr;
        gametest::removeTempDir(dir);
    }

    static void resetGlobals() {
        globle_GameId = -1;
        isMiniGamePractice = true;
        targetScore = 0;
        getCoin = 0;
        miniGameUnlockState = 0;
    }

    static void step(int frames = 1) { gametest::stepFrames(frames); }
    static void stepSeconds(float seconds) { step(gametest::framesIn(seconds)); }

    void tap(float x, float y, int id = 1) const { gametest::tap(x, y, view().height, id); }
    void tapNode(const engine::Node* node) const {
        const engine::Vec2 world = gametest::worldCentre(node);
        tap(world.x, world.y);
    }

    std::vector<std::string> hostMethods() const { return gametest::hostMethods(*bridge); }
    int effectCount(const std::string& name) const { return gametest::effectCount(*audio, name); }
    int storedInt(const std::string& key) const { return gametest::storedInt(settingsPath, key); }
    static void setGems(int gems) {
        engine::SettingsStore::instance().setIntegerForKey("My_Gems", gems);
        engine::SettingsStore::instance().flush();
    }

    std::string dir;
    std::string settingsPath;
    engine::DesktopJavaBridge* bridge = nullptr;
    engine::SilentAudioBackend* audio = nullptr;
    engine::Scene* scene = nullptr;
};

}  // namespace mgcoretest
