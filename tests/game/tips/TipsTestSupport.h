// Shared fixture of the tip dialog tests: a fresh director on a 640 x 960 design area at the
// game's content scale, the generated picture package, a settings file of its own, a silent
// recording audio device and a recording host bridge that answers the hall's calls.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/RenderTexture.h"
#include "tests/game/support/GameTestEnvironment.h"

namespace tipstest {

class TipsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = gametest::makeTempDir("morvane-tips");
        ASSERT_FALSE(dir.empty());
        settingsPath = dir + "/settings.txt";
        bridge = gametest::openWorld({engine::Size(640, 960), 0.5f, MORVANE_TEST_ASSETS, dir});
        const char* const methods[][2] = {{"showAD", "(Z)V"},
                                          {"showMCAdStickee", "(ZI)V"},
                                          {"loadChartBoost", "()V"},
                                          {"logFlurryEvent", "(Ljava/lang/String;)V"},
                                          {"logFlurryTimedEvent", "(Ljava/lang/String;)V"},
                                          {"showNativeShareUI", "(Ljava/lang/String;Ljava/lang/String;)V"},
                                          {"cancelLocalNotification", "(I)V"},
                                          {"setLocalNotification", "(ILjava/lang/String;Ljava/lang/String;I)V"}};
        for (const auto& method : methods) gametest::answerHost(*bridge, method[0], method[1]);
        audio = gametest::installSilentAudio();
        scene = gametest::runEmptyScene();
    }

    void TearDown() override {
        engine::RenderTexture::waitForPendingSaves();
        engine::Director::instance().setRenderer(nullptr);
        gametest::closeWorld();
        bridge = nullptr;
        gametest::removeTempDir(dir);
    }

    static void step(int frames = 1) { gametest::stepFrames(frames); }
    static void stepSeconds(float seconds) { step(gametest::framesIn(seconds)); }

    int sounds() const { return gametest::effectCount(*audio, "sub_button.mp3"); }
    std::vector<engine::JavaCall> hostCallsOf(const std::string& method) const {
        return gametest::hostCallsOf(*bridge, method);
    }
    // What a killed app would find on disk now.
    int storedCoins() const { return gametest::storedInt(settingsPath, "My_Coins"); }

    static void tap(float x, float y, int id = 1) { gametest::tap(x, y, 960, id); }
    static void tapNode(engine::Node* node, int id = 1) {
        const engine::Vec2 world = gametest::worldCentre(node);
        tap(world.x, world.y, id);
    }

    // The direct children of the running scene of type T.
    template <class T>
    std::vector<T*> shown() const {
        return gametest::childrenOf<T>(gametest::shownScene());
    }

    std::string dir;
    std::string settingsPath;
    engine::DesktopJavaBridge* bridge = nullptr;
    engine::SilentAudioBackend* audio = nullptr;
    engine::Scene* scene = nullptr;
};

}  // namespace tipstest
