// Shared fixture of the tool-bar, free-panel, coins-not-enough and draggable-sprite tests: a
// fresh director with a 640 x 1136 design area shown 1:1, a temporary package of pictures
// made to measure, a settings file of its own, a recording host bridge and a silent audio
// device that records every sound by name.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/MainThreadQueue.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/AudioSilentBackend.h"
#include "engine/services/FileUtils.h"
#include "engine/services/JavaBridge.h"
#include "engine/services/MessageBox.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/SettingsStore.h"
#include "game/app/AppGlobals.h"
#include "game/app/GameSharedService.h"

namespace toolbartest {

constexpr float kFrame = 1.0f / 60;
constexpr float kDesignHeight = 1136;

class ToolbarTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        root = std::filesystem::temp_directory_path() /
               ("morvane-toolbar-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(root / "package");
        std::filesystem::create_directories(root / "writable");

        engine::Director& director = engine::Director::instance();
        director.reset();
        engine::MainThreadQueue::instance().clear();
        engine::TextureCache::instance().removeAllTextures();
        engine::EventDispatcher::instance().reset();
        director.setFrameSize(engine::Size(640, kDesignHeight));
        director.setDesignResolutionSize(640, kDesignHeight, engine::ResolutionPolicy::ShowAll);
        director.setContentScaleFactor(1.0f);
        director.setTargetPlatform(engine::TargetPlatform::Android);
        kSizeDevice = engine::Size(640, kDesignHeight);
        kMiniGameSizeDevice = engine::Size(640, kDesignHeight);

        engine::FileUtils::instance().setPackageRoot((root / "package").string());
        engine::FileUtils::instance().setWritablePath((root / "writable").string() + "/");
        engine::SettingsStore::instance().setFilePath((root / "writable" / "settings.txt").string());
        engine::SettingsStore::instance().reload();
        engine::NotificationCenter::instance().reset();
        engine::clearShownMessageBoxes();
        GameSharedService::resetForTesting();

        auto desktop = std::make_unique<engine::DesktopJavaBridge>();
        desktop->setRecording(true);
        bridge = desktop.get();
        engine::setJavaBridge(std::move(desktop));

        auto silent = std::make_unique<engine::SilentAudioBackend>();
        audio = silent.get();
        engine::AudioEngine::instance().setBackend(std::move(silent));
        // Every sound name resolves to an empty file of that name in a folder of its own.
        std::filesystem::create_directories(root / "sounds");
        engine::AudioEngine::instance().setPathResolver([this](const std::string& name) {
            const std::filesystem::path path = root / "sounds" / std::filesystem::path(name).filename();
            if (!std::filesystem::exists(path)) std::ofstream(path).put('\0');
            return path.string();
        });

        scene = engine::Scene::create();
        director.runWithScene(scene);
        step();
    }

    void TearDown() override {
        engine::Director::instance().reset();
        engine::MainThreadQueue::instance().clear();
        engine::TextureCache::instance().removeAllTextures();
        engine::EventDispatcher::instance().reset();
        engine::NotificationCenter::instance().reset();
        GameSharedService::resetForTesting();
        engine::AudioEngine::instance().setPathResolver({});
        engine::AudioEngine::instance().setBackend(nullptr);
        engine::setJavaBridge(nullptr);
        bridge = nullptr;
        audio = nullptr;
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    // A picture of w x h pixels (and design units, at content scale 1) in the package.
    void addPicture(const std::string& name, int w, int h, uint32_t rgba = 0xff8040ff) {
        std::filesystem::path path = root / "package" / name;
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(engine::Image(w, h, rgba).savePng(path.string())) << name;
    }

    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Director::instance().step(kFrame);
    }

    // Host methods called so far, by name, in order.
    std::vector<std::string> hostMethods() const {
        std::vector<std::string> names;
        for (const auto& call : bridge->recordedCalls()) names.push_back(call.method);
        return names;
    }
    size_t hostCallCount(const std::string& method) const {
        size_t count = 0;
        for (const auto& call : bridge->recordedCalls()) count += call.method == method;
        return count;
    }
    // The host stand-in: every rewarded video asked for is watched to the end at once.
    void completeEveryRewardedVideo() {
        bridge->registerMethod("com/plexa2d/morvane/template/QXJni", "loadRewardedVideo", "()V",
                               [](const engine::JavaArgs&) {
                                   GameSharedService::getGameInstance()->onVideoCompleted();
                                   return engine::JavaResult{};
                               });
    }

    // Sound effects played so far, by name.
    std::vector<std::string> effectsPlayed() const {
        std::vector<std::string> names;
        for (const auto& call : audio->callsOf("playEffect"))
            names.push_back(std::filesystem::path(call.path).filename().string());
        return names;
    }

    // Design point p as a view point (y runs down from the top of the frame).
    static engine::TouchInput at(int id, float x, float y) {
        return engine::TouchInput{id, engine::Vec2(x, kDesignHeight - y)};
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
    static void tap(float x, float y, int id = 1) {
        touchDown(x, y, id);
        touchUp(x, y, id);
    }
    // A tap on the centre of `node`, wherever it is drawn.
    static void tapNode(engine::Node* node) {
        const engine::Size size = node->getContentSize();
        const engine::Vec2 world = node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        tap(world.x, world.y);
    }

    static bool endsWith(const std::string& text, const std::string& tail) {
        return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    }
    static bool showsPicture(const engine::Node* node, const std::string& name) {
        return node && endsWith(node->getPictureFile(), name);
    }

    std::filesystem::path root;
    engine::DesktopJavaBridge* bridge = nullptr;
    engine::SilentAudioBackend* audio = nullptr;
    engine::Scene* scene = nullptr;
};

}  // namespace toolbartest
