// Shared fixture of the end-of-operation tests: a fresh director on a 640 x 960 design area
// at the game's content scale, the generated picture package, a settings file of its own,
// a silent recording audio device and a recording host bridge.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/RenderTexture.h"
#include "tests/game/support/GameTestEnvironment.h"

namespace resultstest {

using gametest::kFrame;

class ResultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = gametest::makeTempDir("morvane-results");
        ASSERT_FALSE(dir.empty());

        settingsPath = dir + "/settings.txt";
        bridge = gametest::openWorld({engine::Size(640, 960), 0.5f, MORVANE_TEST_ASSETS, dir});
        audio = gametest::installSilentAudio();

        scene = gametest::runEmptyScene();
    }

    void TearDown() override {
        // The screenshot's worker and the renderer go before the world they draw.
        engine::RenderTexture::waitForPendingSaves();
        engine::Director::instance().setRenderer(nullptr);
        gametest::closeWorld();
        bridge = nullptr;
        gametest::removeTempDir(dir);
    }

    static void step(int frames = 1) { gametest::stepFrames(frames); }
    static void stepSeconds(float seconds) { step(gametest::framesIn(seconds)); }

    // How many times the effect `name` was played so far.
    int effectCount(const std::string& name) const { return gametest::effectCount(*audio, name); }

    std::vector<engine::JavaCall> hostCallsOf(const std::string& method) const {
        return gametest::hostCallsOf(*bridge, method);
    }

    // What a killed app would find on disk now.
    int storedInt(const std::string& key) const { return gametest::storedInt(settingsPath, key); }

    // A tap at design point (x, y), y up (the frame is 960 high, shown 1:1).
    static void tap(float x, float y, int id = 1) { gametest::tap(x, y, 960, id); }
    // A tap on the centre of `node` wherever it is on screen.
    static void tapNode(engine::Node* node) {
        const engine::Vec2 world = gametest::worldCentre(node);
        tap(world.x, world.y);
    }

    std::string dir;
    std::string settingsPath;
    engine::DesktopJavaBridge* bridge = nullptr;
    engine::SilentAudioBackend* audio = nullptr;
    engine::Scene* scene = nullptr;
};

}  // namespace resultstest
