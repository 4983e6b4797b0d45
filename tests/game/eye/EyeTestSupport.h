// Shared fixture of the eye scene tests: a 640 x 960 design area at the game's content scale,
// the generated picture package, a settings file of its own, silent recording audio, a
// recording host bridge, frame stepping and finger drags.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Node.h"
#include "tests/game/support/GameTestEnvironment.h"

namespace eyetest {

class EyeTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = gametest::makeTempDir("morvane-eye");
        ASSERT_FALSE(dir.empty());
        settingsPath = dir + "/settings.txt";
        bridge = gametest::openWorld({engine::Size(640, 960), 0.5f, MORVANE_TEST_ASSETS, dir});
        audio = gametest::installSilentAudio();
        gametest::runEmptyScene();
    }

    void TearDown() override {
        gametest::closeWorld();
        bridge = nullptr;
        gametest::removeTempDir(dir);
    }

    static void step(int frames = 1) { gametest::stepFrames(frames); }
    static void stepSeconds(float seconds) { step(gametest::framesIn(seconds)); }
    int storedInt(const std::string& key) const { return gametest::storedInt(settingsPath, key); }
    bool storedBool(const std::string& key) const {
        return engine::SettingsStore(settingsPath).getBoolForKey(key.c_str(), false);
    }

    // Runs `scene`, lets it enter, and answers its layer of type T.
    template <class T>
    static T* show(engine::Scene* scene) {
        engine::Director::instance().replaceScene(scene);
        step();
        return gametest::firstChildOf<T>(scene);
    }

    static void touchDown(const engine::Vec2& at) {
        engine::EventDispatcher::instance().dispatchTouchesBegan({gametest::touchAt(1, at.x, at.y, 960)});
    }
    static void touchMove(const engine::Vec2& at) {
        engine::EventDispatcher::instance().dispatchTouchesMoved({gametest::touchAt(1, at.x, at.y, 960)});
    }
    static void touchUp(const engine::Vec2& at) {
        engine::EventDispatcher::instance().dispatchTouchesEnded({gametest::touchAt(1, at.x, at.y, 960)});
    }
    static void tapAt(const engine::Vec2& at) {
        touchDown(at);
        touchUp(at);
    }
    static void tapNode(engine::Node* node) { tapAt(gametest::worldCentre(node)); }

    // The world position of `node`'s anchor.
    static engine::Vec2 worldPosition(const engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }

    // Presses on the centre of `tool` and moves the finger in two steps so that the tool's
    // anchor ends on the world point `target`; lifts the finger when `release` is true.
    // Answers where the finger is.
    static engine::Vec2 drag(engine::Node* tool, const engine::Vec2& target, bool release = true) {
        const engine::Vec2 start = gametest::worldCentre(tool);
        const engine::Vec2 delta = target - worldPosition(tool);
        touchDown(start);
        touchMove(start + delta * 0.5f);
        touchMove(start + delta);
        if (release) touchUp(start + delta);
        return start + delta;
    }

    // The world centre of `node`'s bounding box (drawn where it lies, in any parent).
    static engine::Vec2 boxCentre(const engine::Node* node) {
        const engine::Rect box = node->getBoundingBox();
        return node->getParent()->convertToWorldSpace(
            engine::Vec2(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2));
    }

    std::string dir;
    std::string settingsPath;
    engine::DesktopJavaBridge* bridge = nullptr;
    engine::SilentAudioBackend* audio = nullptr;
};

}  // namespace eyetest
