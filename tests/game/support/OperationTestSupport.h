// Shared fixture of the surgery scene tests: a design area at the game's content scale, the
// generated picture package, a settings file of its own, silent audio, a recording host
// bridge, frame stepping and fingers that press, drag and lift through the touch dispatcher.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/services/SettingsStore.h"
#include "tests/game/support/GameTestEnvironment.h"

namespace operationtest {

// The frame height the static finger helpers assume (the default 640 x 960 view).
constexpr float kHeight = 960;

class OperationTest : public ::testing::Test {
protected:
    // `tag` names the temporary folder; a non-zero `seed` seeds lrand48 before the first scene.
    explicit OperationTest(const char* tag, long seed = 0) : dirTag(tag), drawSeed(seed) {}

    void SetUp() override { openOn(engine::Size(640, kHeight)); }

    void TearDown() override {
        gametest::closeWorld();
        bridge = nullptr;
        gametest::removeTempDir(dir);
    }

    void openOn(const engine::Size& view) {
        dir = gametest::makeTempDir(dirTag);
        ASSERT_FALSE(dir.empty());
        settingsPath = dir + "/settings.txt";
        frameHeight = view.height;
        bridge = gametest::openWorld({view, 0.5f, MORVANE_TEST_ASSETS, dir});
        audio = gametest::installSilentAudio();
        if (drawSeed != 0) srand48(drawSeed);
        gametest::runEmptyScene();
    }

    // Runs `scene`, lets it enter for `frames` frames, and answers its layer of type T.
    template <class T = engine::Node>
    static T* show(engine::Scene* scene, int frames = 1) {
        engine::Director::instance().replaceScene(scene);
        step(frames);
        return gametest::firstChildOf<T>(scene);
    }

    static void step(int frames = 1) { gametest::stepFrames(frames); }
    static void stepSeconds(float seconds) { step(gametest::framesIn(seconds)); }

    int storedInt(const std::string& key) const { return gametest::storedInt(settingsPath, key); }
    bool storedBool(const std::string& key) const {
        return engine::SettingsStore(settingsPath).getBoolForKey(key, false);
    }

    static engine::Vec2 world(const engine::Node* node, const engine::Vec2& point) {
        return node->convertToWorldSpace(point);
    }
    // The world position of `node`'s anchor.
    static engine::Vec2 worldPosition(const engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    // The world centre of `node`'s bounding box (drawn where it lies, in any parent).
    static engine::Vec2 boxCentre(const engine::Node* node) {
        const engine::Rect box = node->getBoundingBox();
        return node->getParent()->convertToWorldSpace(
            engine::Vec2(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2));
    }

    static void touchDown(const engine::Vec2& at) {
        engine::EventDispatcher::instance().dispatchTouchesBegan({gametest::touchAt(1, at.x, at.y, kHeight)});
    }
    static void touchMove(const engine::Vec2& at) {
        engine::EventDispatcher::instance().dispatchTouchesMoved({gametest::touchAt(1, at.x, at.y, kHeight)});
    }
    static void touchUp(const engine::Vec2& at) {
        engine::EventDispatcher::instance().dispatchTouchesEnded({gametest::touchAt(1, at.x, at.y, kHeight)});
    }
    static void tapAt(const engine::Vec2& at) { gametest::tap(at.x, at.y, kHeight); }
    static void tapNode(engine::Node* node) { tapAt(gametest::worldCentre(node)); }

    // A finger that remembers where it is: press, move by a step, lift where it is.
    static void press(const engine::Vec2& p) {
        touchDown(p);
        finger = p;
    }
    static void moveBy(const engine::Vec2& delta) {
        finger = finger + delta;
        touchMove(finger);
    }
    static void release() { touchUp(finger); }

    // Picks `node` up at its centre and drags it so that its position lands on `target`
    // (world), in one move, leaving the finger down.
    static void dragPositionTo(engine::Node* node, const engine::Vec2& target) {
        press(gametest::worldCentre(node));
        moveBy(target - worldPosition(node));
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

    std::string dir;
    std::string settingsPath;
    float frameHeight = kHeight;
    engine::DesktopJavaBridge* bridge = nullptr;
    engine::SilentAudioBackend* audio = nullptr;
    static inline engine::Vec2 finger;

private:
    std::string dirTag;
    long drawSeed = 0;
};

}  // namespace operationtest
