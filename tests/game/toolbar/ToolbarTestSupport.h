// Shared fixture of the tool-bar, free-panel, coins-not-enough and draggable-sprite tests: a
// fresh director with a 640 x 1136 design area shown 1:1, a temporary package of pictures
// made to measure, a settings file of its own, a recording host bridge and a silent audio
// device that records every sound by name.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/game/support/GameTestEnvironment.h"

namespace toolbartest {

using gametest::kFrame;
constexpr float kDesignHeight = 1136;

class ToolbarTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = gametest::makeTempDir("morvane-toolbar");
        ASSERT_FALSE(root.empty());
        std::filesystem::create_directories(root / "package");
        std::filesystem::create_directories(root / "writable");

        bridge = gametest::openWorld(
            {engine::Size(640, kDesignHeight), 1.0f, root / "package", root / "writable"});
        audio = gametest::installSilentAudio();
        // Every sound name resolves to an empty file of that name in a folder of its own.
        std::filesystem::create_directories(root / "sounds");
        gametest::resolveSoundsToEmptyFiles([this](const std::string& name) {
            return root / "sounds" / std::filesystem::path(name).filename();
        });

        scene = gametest::runEmptyScene();
    }

    void TearDown() override {
        gametest::closeWorld();
        bridge = nullptr;
        audio = nullptr;
        gametest::removeTempDir(root);
    }

    // A picture of w x h pixels (and design units, at content scale 1) in the package.
    void addPicture(const std::string& name, int w, int h, uint32_t rgba = 0xff8040ff) {
        gametest::addPicture(root / "package", name, w, h, rgba);
    }

    static void step(int frames = 1) { gametest::stepFrames(frames); }

    // Host methods called so far, by name, in order.
    std::vector<std::string> hostMethods() const { return gametest::hostMethods(*bridge); }
    size_t hostCallCount(const std::string& method) const {
        return gametest::hostCallsOf(*bridge, method).size();
    }
    // The host stand-in: every rewarded video asked for is watched to the end at once.
    void completeEveryRewardedVideo() {
        bridge->registerMethod(kQXJniClassPath, "loadRewardedVideo", "()V", [](const engine::JavaArgs&) {
            GameSharedService::getGameInstance()->onVideoCompleted();
            return engine::JavaResult{};
        });
    }

    // Sound effects played so far, by name.
    std::vector<std::string> effectsPlayed() const { return gametest::effectsPlayed(*audio); }

    // Design point p as a view point (y runs down from the top of the frame).
    static engine::TouchInput at(int id, float x, float y) {
        return gametest::touchAt(id, x, y, kDesignHeight);
    }
    static void touchDown(float x, float y, int id = 1) {
        engine::EventDispatcher::instance().dispatchTouchesBegan({at(id, x, y)});
    }
    static void touchMove(float x, float y, int id = 1) {
        engine::EventDispatcher::instance().dispatchTouchesMoved({at(id, x, y)});
    }
    static void touchUp(float x, float y, int id = 1) {
        engine::EventDispatcher::instance().dispatchTouchesEnded({at(id, x, y)});
    }
    static void touchCancel(float x, float y, int id = 1) {
        engine::EventDispatcher::instance().dispatchTouchesCancelled({at(id, x, y)});
    }
    static void tap(float x, float y, int id = 1) { gametest::tap(x, y, kDesignHeight, id); }
    // A tap on the centre of `node`, wherever it is drawn.
    static void tapNode(engine::Node* node) {
        const engine::Vec2 world = gametest::worldCentre(node);
        tap(world.x, world.y);
    }

    static bool endsWith(const std::string& text, const std::string& tail) {
        return gametest::endsWith(text, tail);
    }
    static bool showsPicture(const engine::Node* node, const std::string& name) {
        return gametest::showsPicture(node, name);
    }

    std::filesystem::path root;
    engine::DesktopJavaBridge* bridge = nullptr;
    engine::SilentAudioBackend* audio = nullptr;
    engine::Scene* scene = nullptr;
};

}  // namespace toolbartest
