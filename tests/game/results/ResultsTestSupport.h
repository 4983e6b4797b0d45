// Shared fixture of the end-of-operation tests: a fresh director on a 640 x 960 design area
// at the game's content scale, the generated picture package, a settings file of its own,
// a silent recording audio device and a recording host bridge.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/MainThreadQueue.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/AudioSilentBackend.h"
#include "engine/services/FileUtils.h"
#include "engine/services/JavaBridge.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/SettingsStore.h"
#include "game/app/AppGlobals.h"
#include "game/app/GameSharedService.h"

namespace resultstest {

constexpr float kFrame = 1.0f / 60;

class ResultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvane-results-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        ASSERT_NE(made, nullptr);
        dir = made;

        kSizeDevice = engine::Size(640, 960);
        kMiniGameSizeDevice = kSizeDevice;
        engine::Director& director = engine::Director::instance();
        director.reset();
        engine::MainThreadQueue::instance().clear();
        director.setFrameSize(kSizeDevice);
        director.setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ShowAll);
        director.setContentScaleFactor(0.5f);
        director.setTargetPlatform(engine::TargetPlatform::Android);
        engine::TextureCache::instance().removeAllTextures();

        engine::FileUtils::instance().setPackageRoot(MORVANE_TEST_ASSETS);
        engine::FileUtils::instance().setWritablePath(dir + "/");
        settingsPath = dir + "/settings.txt";
        engine::SettingsStore::instance().setFilePath(settingsPath);
        engine::SettingsStore::instance().reload();
        engine::NotificationCenter::instance().reset();

        auto desktop = std::make_unique<engine::DesktopJavaBridge>();
        desktop->setRecording(true);
        bridge = desktop.get();
        engine::setJavaBridge(std::move(desktop));

        auto silent = std::make_unique<engine::SilentAudioBackend>();
        audio = silent.get();
        engine::AudioEngine::instance().setBackend(std::move(silent));

        GameSharedService::resetForTesting();
        scene = engine::Scene::create();
        director.runWithScene(scene);
        step();
    }

    void TearDown() override {
        engine::RenderTexture::waitForPendingSaves();
        engine::Director::instance().setRenderer(nullptr);
        engine::Director::instance().reset();
        engine::MainThreadQueue::instance().clear();
        engine::TextureCache::instance().removeAllTextures();
        engine::NotificationCenter::instance().reset();
        GameSharedService::resetForTesting();
        engine::AudioEngine::instance().setBackend(nullptr);
        engine::setJavaBridge(nullptr);
        bridge = nullptr;
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Director::instance().step(kFrame);
    }
    static void stepSeconds(float seconds) { step(static_cast<int>(seconds * 60 + 0.5f)); }

    // How many times the effect `name` was played so far.
    int effectCount(const std::string& name) const {
        int count = 0;
        for (const auto& call : audio->callsOf("playEffect")) {
            const std::string& path = call.path;
            if (path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0)
                ++count;
        }
        return count;
    }

    std::vector<engine::JavaCall> hostCallsOf(const std::string& method) const {
        std::vector<engine::JavaCall> out;
        for (const auto& call : bridge->recordedCalls())
            if (call.method == method) out.push_back(call);
        return out;
    }

    // What a killed app would find on disk now.
    int storedInt(const std::string& key) const {
        engine::SettingsStore disk(settingsPath);
        return disk.getIntegerForKey(key.c_str(), 0);
    }

    // A tap at design point (x, y), y up (the frame is 960 high, shown 1:1).
    static void tap(float x, float y, int id = 1) {
        auto& dispatcher = engine::EventDispatcher::instance();
        dispatcher.dispatchTouchesBegan({engine::TouchInput{id, engine::Vec2(x, 960 - y)}});
        dispatcher.dispatchTouchesEnded({engine::TouchInput{id, engine::Vec2(x, 960 - y)}});
    }
    // A tap on the centre of `node` wherever it is on screen.
    static void tapNode(engine::Node* node) {
        engine::Vec2 size(node->getContentSize().width, node->getContentSize().height);
        engine::Vec2 world = node->convertToWorldSpace(size * 0.5f);
        tap(world.x, world.y);
    }

    std::string dir;
    std::string settingsPath;
    engine::DesktopJavaBridge* bridge = nullptr;
    engine::SilentAudioBackend* audio = nullptr;
    engine::Scene* scene = nullptr;
};

}  // namespace resultstest
