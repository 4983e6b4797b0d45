// Shared fixture of the trial-scene tests: a 640 x 960 window at content scale 0.5 on the
// generated package (or on an empty folder, where every file is missing), a recording host
// bridge, a captured log and a seeded engine generator.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "tests/game/support/GameTestEnvironment.h"

namespace devscenestest {

class DevScenesTest : public ::testing::Test {
protected:
    static constexpr float kW = 640, kH = 960;

    void SetUp() override {
        dir = gametest::makeTempDir("morvane-devscenes");
        ASSERT_FALSE(dir.empty());
        bridge = gametest::openWorld({engine::Size(kW, kH), 0.5f, MORVANE_TEST_ASSETS, dir});
        engine::seedRandom(20240612);
    }

    void TearDown() override {
        gametest::closeWorld();
        gametest::removeTempDir(dir);
    }

    // Pictures and files from now on come from an empty folder.
    void useEmptyPackage() {
        const std::string empty = dir + "/empty-package";
        std::filesystem::create_directories(empty);
        gametest::useFolders(empty, dir);
    }

    // Runs `scene` as the first scene and enters it.
    static void run(engine::Scene* scene) {
        ASSERT_NE(scene, nullptr);
        engine::Director::instance().runWithScene(scene);
        step(1);
    }

    template <class T>
    static T* layerOf(engine::Scene* scene) {
        return gametest::firstChildOf<T>(scene);
    }

    // Runs a new scene of the layer class T and answers its layer.
    template <class T>
    static T* runLayer() {
        run(T::createScene());
        return layerOf<T>(engine::Director::instance().getRunningScene());
    }

    static void step(int frames = 1) { gametest::stepFrames(frames); }
    static void tapAt(const engine::Vec2& p) { gametest::tap(p.x, p.y, kH); }
    static void touchDown(const engine::Vec2& p, int id = 1) {
        engine::EventDispatcher::instance().dispatchTouchesBegan({gametest::touchAt(id, p.x, p.y, kH)});
    }
    static void touchMove(const engine::Vec2& p, int id = 1) {
        engine::EventDispatcher::instance().dispatchTouchesMoved({gametest::touchAt(id, p.x, p.y, kH)});
    }
    static void touchUp(const engine::Vec2& p, int id = 1) {
        engine::EventDispatcher::instance().dispatchTouchesEnded({gametest::touchAt(id, p.x, p.y, kH)});
    }

    // The captured lines that start with `prefix`.
    std::vector<std::string> linesStartingWith(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& line : log.lines())
            if (line.find(prefix) != std::string::npos) found.push_back(line);
        return found;
    }

    std::string dir;
    engine::DesktopJavaBridge* bridge = nullptr;
    engine::LogCapture log;
};

}  // namespace devscenestest
