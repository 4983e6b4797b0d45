// Shared fixture of the promotion tests: a 640 x 960 design area at the game's content scale,
// the generated picture package, a settings file of its own, the overlay root on which
// prompts hang, a silent recording audio device and a recording host bridge.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "game/ui/TQAddShortcut.h"
#include "game/ui/TQAutoWarnVideo.h"
#include "tests/game/support/GameTestEnvironment.h"

namespace promotest {

class PromoTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = gametest::makeTempDir("morvane-promo");
        ASSERT_FALSE(dir.empty());
        settingsPath = dir + "/settings.txt";
        bridge = gametest::openWorld({engine::Size(640, 960), 0.5f, MORVANE_TEST_ASSETS, dir});
        audio = gametest::installSilentAudio();
        overlay = engine::Node::create();
        engine::Director::instance().setNotificationNode(overlay);
        GameSharedService::getGameInstance()->setNotificationRootNode(overlay);
        scene = gametest::runEmptyScene();
    }

    void TearDown() override {
        // The singletons outlive the world; nothing of this test may stay open in them.
        TQAddShortcut::getInstance()->onRemoveDialog();
        TQAutoWarnVideo::getInstance()->_removeWarn();
        gametest::closeWorld();
        gametest::removeTempDir(dir);
    }

    static void step(int frames = 1) { gametest::stepFrames(frames); }
    static void stepSeconds(float seconds) { step(gametest::framesIn(seconds)); }
    static void tap(float x, float y) { gametest::tap(x, y, 960); }
    static void tapNode(const engine::Node* node) {
        const engine::Vec2 at = gametest::worldCentre(node);
        tap(at.x, at.y);
    }

    // The analytics events sent so far (plain or timed, as "name" or "timed name").
    std::vector<std::string> events() const {
        std::vector<std::string> names;
        for (const auto& call : bridge->recordedCalls()) {
            if (call.method != "logFlurryEvent" && call.method != "logFlurryTimedEvent") continue;
            const std::string* name = call.args.empty() ? nullptr : std::get_if<std::string>(&call.args[0]);
            names.push_back((call.method == "logFlurryTimedEvent" ? "timed " : "") + (name ? *name : ""));
        }
        return names;
    }
    size_t hostCalls(const std::string& method) const { return gametest::hostCallsOf(*bridge, method).size(); }
    int effectCount(const std::string& name) const { return gametest::effectCount(*audio, name); }
    int storedInt(const std::string& key) const { return gametest::storedInt(settingsPath, key, -1); }
    bool storedBool(const std::string& key) const {
        return engine::SettingsStore(settingsPath).getBoolForKey(key, false);
    }
    void answerVideoReady(bool ready) {
        gametest::answerHost(*bridge, "isCacheRewardedVideo", "()Z", engine::JavaResult{ready});
    }

    std::string dir;
    std::string settingsPath;
    engine::DesktopJavaBridge* bridge = nullptr;
    engine::SilentAudioBackend* audio = nullptr;
    engine::Node* overlay = nullptr;
    engine::Scene* scene = nullptr;
};

}  // namespace promotest
