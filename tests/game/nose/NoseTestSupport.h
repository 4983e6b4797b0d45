// Shared fixture of the nose scene tests: a 640 x 960 design area at the game's content scale,
// the generated picture package, a settings file of its own, silent audio, a recording host
// bridge, and fingers that press, drag and lift through the touch dispatcher.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/services/SettingsStore.h"
#include "tests/game/support/GameTestEnvironment.h"

namespace nosetest {

constexpr float kHeight = 960;

class NoseTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = gametest::makeTempDir("morvane-nose");
        ASSERT_FALSE(dir.empty());
        settingsPath = dir + "/settings.txt";
        bridge = gametest::openWorld({engine::Size(640, kHeight), 0.5f, MORVANE_TEST_ASSETS, dir});
        audio = gametest::installSilentAudio();
        srand48(7);
        gametest::runEmptyScene();
    }

    void TearDown() override {
        gametest::closeWorld();
        bridge = nullptr;
        gametest::removeTempDir(dir);
    }

    // Replaces the running scene with `scene` and returns its layer of type T once entered.
    template <class T>
    T* show(engine::Scene* scene) {
        engine::Director::instance().replaceScene(scene);
        step(2);
        return gametest::firstChildOf<T>(scene);
    }

    static void step(int frames = 1) { gametest::stepFrames(frames); }
    static void stepSeconds(float seconds) { step(gametest::framesIn(seconds)); }

    static engine::Vec2 world(const engine::Node* node, const engine::Vec2& point) {
        return node->convertToWorldSpace(point);
    }
    static engine::Vec2 worldPosition(const engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }

    static void press(const engine::Vec2& p) {
        engine::EventDispatcher::instance().dispatchTouchesBegan({gametest::touchAt(1, p.x, p.y, kHeight)});
        finger = p;
    }
    static void moveBy(const engine::Vec2& delta) {
        finger = finger + delta;
        engine::EventDispatcher::instance().dispatchTouchesMoved({gametest::touchAt(1, finger.x, finger.y, kHeight)});
    }
    static void release() {
        engine::EventDispatcher::instance().dispatchTouchesEnded({gametest::touchAt(1, finger.x, finger.y, kHeight)});
    }
    static void tapAt(const engine::Vec2& p) { gametest::tap(p.x, p.y, kHeight); }
    static void tapNode(engine::Node* node) { tapAt(gametest::worldCentre(node)); }

    // Picks `node` up at its centre and drags it so that its position lands on `target`
    // (world), in one move, leaving the finger down.
    static void dragPositionTo(engine::Node* node, const engine::Vec2& target) {
        press(gametest::worldCentre(node));
        moveBy(target - worldPosition(node));
    }

    int storedInt(const std::string& key) const { return gametest::storedInt(settingsPath, key); }
    bool storedBool(const std::string& key) const {
        return engine::SettingsStore(settingsPath).getBoolForKey(key, false);
    }

    std::string dir;
    std::string settingsPath;
    engine::DesktopJavaBridge* bridge = nullptr;
    engine::SilentAudioBackend* audio = nullptr;
    static inline engine::Vec2 finger;
};

}  // namespace nosetest
