// Shared fixture of the title, hall and tip scene tests: a fresh director on a 640 x 960
// design area shown 1:1 at the game's content scale, the generated picture package, a
// settings file of its own, a silent recording audio device and a recording host bridge.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/game/support/GameTestEnvironment.h"

namespace halltest {

using gametest::kFrame;

class HallTest : public ::testing::Test {
protected:
    void SetUp() override { setUpWorld(640, 960); }

    void setUpWorld(float width, float height) {
        dir = gametest::makeTempDir("morvane-hall");
        ASSERT_FALSE(dir.empty());

        frameHeight = height;
        bridge = gametest::openWorld({engine::Size(width, height), 0.5f, MORVANE_TEST_ASSETS, dir});
        // The host methods these scenes call, answered quietly.
        const char* const methods[][2] = {{"showAD", "(Z)V"},
                                          {"showMCAdStickee", "(ZI)V"},
                                          {"loadChartBoost", "()V"},
                                          {"logFlurryEvent", "(Ljava/lang/String;)V"},
                                          {"logFlurryTimedEvent", "(Ljava/lang/String;)V"}};
        for (const auto& method : methods) gametest::answerHost(*bridge, method[0], method[1]);
        audio = gametest::installSilentAudio();
    }

    // A fresh director on the fixture's window (a plain reset would restore its defaults).
    void resetDirector() {
        gametest::resetDirector();
        gametest::showView(kSizeDevice, 0.5f);
    }

    void TearDown() override {
        gametest::closeWorld();
        bridge = nullptr;
        gametest::removeTempDir(dir);
    }

    void step(int frames = 1) { gametest::stepFrames(frames); }
    // Runs `scene` as the first scene and steps once so that it has entered.
    void runFirst(engine::Scene* scene) {
        engine::Director::instance().runWithScene(scene);
        step();
    }

    // The running scene, or the scene a transition is bringing in.
    static engine::Scene* shownScene() { return gametest::shownScene(); }
    // The first direct child of `scene` of type T, or null.
    template <class T>
    static T* layerOf(engine::Node* scene) {
        return gametest::firstChildOf<T>(scene);
    }
    template <class T>
    static T* shownLayer() {
        return layerOf<T>(shownScene());
    }

    // Host calls of the bridge so far as "method(args)" lines, in order.
    std::vector<std::string> hostCalls() const { return gametest::hostCallLines(*bridge); }
    // Names of the sound effects played so far, by file name.
    std::vector<std::string> effectsPlayed() const { return gametest::effectsPlayed(*audio); }

    // A tap at a point of the design area (the view runs y down).
    void tap(const engine::Vec2& designPoint, int id = 1) const {
        gametest::tap(designPoint.x, designPoint.y, frameHeight, id);
    }
    // A tap on the centre of a node, wherever it sits in the tree.
    void tapNode(engine::Node* node, int id = 1) const { tap(gametest::worldCentre(node), id); }

    std::string dir;
    float frameHeight = 960;
    engine::DesktopJavaBridge* bridge = nullptr;
    engine::SilentAudioBackend* audio = nullptr;
};

}  // namespace halltest
