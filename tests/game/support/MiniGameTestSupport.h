// Shared fixture of the mini-game tests: a 640 x 960 window at content scale 0.5 on the
// generated picture package, a settings file of its own, silent recorded audio, a recording
// host bridge, and both random sources seeded.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "engine/core/Random.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "game/minigames/framework/MiniGameSharedService.h"
#include "tests/game/support/GameTestEnvironment.h"

namespace minigametest {

class MiniGameTest : public ::testing::Test {
protected:
    static constexpr float kW = 640, kH = 960;

    // `tempTag` names the temp folder; `secureSeed` seeds the games' draws from the strong
    // source so that they repeat from run to run too.
    MiniGameTest(const char* tempTag, unsigned secureSeed) : tempTag_(tempTag), secureSeed_(secureSeed) {}

    void SetUp() override {
        dir = gametest::makeTempDir(tempTag_);
        ASSERT_FALSE(dir.empty());
        settingsPath = dir + "/settings.txt";
        bridge = gametest::openWorld({engine::Size(kW, kH), 0.5f, MORVANE_TEST_ASSETS, dir});
        audio = gametest::installSilentAudio();
        engine::seedRandom(20240611);
        auto generator = std::make_shared<std::mt19937>(secureSeed_);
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
    // Steps until `done` holds, at most `limit` frames; whether it came to hold.
    static bool stepUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            step(1);
        }
        return done();
    }
    static void tapAt(const engine::Vec2& p) { gametest::tap(p.x, p.y, kH); }
    static void tapNode(engine::Node* node) { tapAt(gametest::worldCentre(node)); }
    // A finger from `from` to `to` in one move, then lifted.
    static void swipe(const engine::Vec2& from, const engine::Vec2& to, int id = 1) {
        auto& dispatcher = engine::EventDispatcher::instance();
        dispatcher.dispatchTouchesBegan({gametest::touchAt(id, from.x, from.y, kH)});
        dispatcher.dispatchTouchesMoved({gametest::touchAt(id, to.x, to.y, kH)});
        dispatcher.dispatchTouchesEnded({gametest::touchAt(id, to.x, to.y, kH)});
    }

    int storedInt(const std::string& key) const { return gametest::storedInt(settingsPath, key); }
    int effectCount(const std::string& name) const { return gametest::effectCount(*audio, name); }

    // The nodes that the game put at z 10 in its scene (overlays and pop-ups).
    static int overlaysIn(engine::Node* scene) {
        int count = 0;
        for (engine::Node* child : scene->getChildren()) count += child->getLocalZOrder() == 10;
        return count;
    }

    // Pop-ups of type T that a game added to `scene` (each in a holder node at z 10).
    template <class T>
    static int popUpsIn(engine::Node* scene) {
        int count = 0;
        for (engine::Node* child : scene->getChildren())
            if (child->getLocalZOrder() == 10) count += static_cast<int>(gametest::childrenOf<T>(child).size());
        return count;
    }

    std::string dir;
    std::string settingsPath;
    engine::DesktopJavaBridge* bridge = nullptr;
    engine::SilentAudioBackend* audio = nullptr;

private:
    const char* tempTag_;
    unsigned secureSeed_;
};

// The menu games (jump ladder, jump, bird fly, breakout).
class MgGamesTest : public MiniGameTest {
protected:
    MgGamesTest() : MiniGameTest("morvane-mggames1", 611) {}
};

// Mini-games 5 to 10 (whack, sorting, reward box, card memory, find differences, fishing).
class MgGames2Test : public MiniGameTest {
protected:
    MgGames2Test() : MiniGameTest("morvane-mggames2", 7) {}
};

}  // namespace minigametest
