// Shared fixture of the menu-game tests: a 640 x 960 window at content scale 0.5 on the
// generated picture package, a settings file of its own, silent recorded audio, a recording
// host bridge and a seeded engine generator.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "engine/core/Random.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "game/minigames/framework/MiniGameSharedService.h"
#include "tests/game/support/GameTestEnvironment.h"

namespace mggamestest {

class MgGamesTest : public ::testing::Test {
protected:
    static constexpr float kW = 640, kH = 960;

    void SetUp() override {
        dir = gametest::makeTempDir("morvane-mggames1");
        ASSERT_FALSE(dir.empty());
        settingsPath = dir + "/settings.txt";
        bridge = gametest::openWorld({engine::Size(kW, kH), 0.5f, MORVANE_TEST_ASSETS, dir});
        audio = gametest::installSilentAudio();
        engine::seedRandom(20240611);
        // The games' draws from the strong source repeat from run to run too.
        auto generator = std::make_shared<std::mt19937>(611);
        engine::setSecureRandomSource([generator](void* out, size_t length) {
            auto* bytes = static_cast<unsigned char*>(out);
            for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<unsigned char>((*generator)() & 0xff);
        });
        globle_GameId = 1;
        isMiniGamePractice = true;
        targetScore = 0;
    }

    void TearDown() override {
        engine::setSecureRandomSource({});
        gametest::closeWorld();
        gametest::removeTempDir(dir);
    }

    // Runs `scene` as the first scene and enters it.
    void run(engine::Scene* scene) {
        ASSERT_NE(scene, nullptr);
        engine::Director::instance().runWithScene(scene);
        step(1);
    }

    static void step(int frames = 1) { gametest::stepFrames(frames); }
    static void tapAt(const engine::Vec2& p) { gametest::tap(p.x, p.y, kH); }
    static void tapNode(engine::Node* node) { tapAt(gametest::worldCentre(node)); }

    int storedInt(const std::string& key) const { return gametest::storedInt(settingsPath, key); }
    int effectCount(const std::string& name) const { return gametest::effectCount(*audio, name); }

    // The nodes that the game put at z 10 in its scene (overlays and pop-ups).
    static int overlaysIn(engine::Node* scene) {
        int count = 0;
        for (engine::Node* child : scene->getChildren()) count += child->getLocalZOrder() == 10;
        return count;
    }

    std::string dir;
    std::string settingsPath;
    engine::DesktopJavaBridge* bridge = nullptr;
    engine::SilentAudioBackend* audio = nullptr;
};

}  // namespace mggamestest
