// Shared fixture of the UI and dialog tests: a fresh director with a 640 x 1136 design area
// shown 1:1, a temporary package of generated pictures, a settings file of its own and a
// recording host bridge.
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
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scheduler/MainThreadQueue.h"
#include "engine/services/FileUtils.h"
#include "engine/services/JavaBridge.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/SettingsStore.h"
#include "game/app/AppGlobals.h"

namespace gameuitest {

constexpr float kFrame = 1.0f / 60;

class GameUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        root = std::filesystem::temp_directory_path() /
               ("morvane-ui-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(root / "package");
        std::filesystem::create_directories(root / "writable");

        engine::Director& director = engine::Director::instance();
        director.reset();
        engine::MainThreadQueue::instance().clear();
        engine::TextureCache::instance().removeAllTextures();
        director.setFrameSize(engine::Size(640, 1136));
        director.setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
        director.setContentScaleFactor(1.0f);
        director.setTargetPlatform(engine::TargetPlatform::Android);
        kSizeDevice = engine::Size(640, 1136);
        kMiniGameSizeDevice = engine::Size(640, 1136);

        engine::FileUtils::instance().setPackageRoot((root / "package").string());
        engine::FileUtils::instance().setWritablePath((root / "writable").string() + "/");
        engine::SettingsStore::instance().setFilePath((root / "writable" / "settings.txt").string());
        engine::SettingsStore::instance().reload();
        engine::NotificationCenter::instance().reset();

        auto desktop = std::make_unique<engine::DesktopJavaBridge>();
        desktop->setRecording(true);
        bridge = desktop.get();
        engine::setJavaBridge(std::move(desktop));

        scene = engine::Scene::create();
        director.runWithScene(scene);
        director.step(kFrame);
    }

    void TearDown() override {
        engine::Director::instance().reset();
        engine::MainThreadQueue::instance().clear();
        engine::TextureCache::instance().removeAllTextures();
        engine::NotificationCenter::instance().reset();
        engine::setJavaBridge(nullptr);
        bridge = nullptr;
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    // A picture of w x h pixels in the package (sub-folders made as needed).
    void addPicture(const std::string& name, int w, int h, uint32_t rgba = 0xff8040ff) {
        std::filesystem::path path = root / "package" / name;
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(engine::Image(w, h, rgba).savePng(path.string())) << name;
    }
    // A file that is not a picture at all under a picture's name.
    void addBrokenPicture(const std::string& name) {
        std::ofstream(root / "package" / name) << "this is not a png";
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Director::instance().step(kFrame);
    }

    // Host methods called so far, by name, in order.
    std::vector<std::string> hostMethods() const {
        std::vector<std::string> names;
        for (const auto& call : bridge->recordedCalls()) names.push_back(call.method);
        return names;
    }

    // A tap at design point p (view y runs down from the top of the 1136-high frame).
    static engine::TouchInput at(int id, float x, float y) {
        return engine::TouchInput{id, engine::Vec2(x, 1136 - y)};
    }
    static void tap(float x, float y, int id = 1) {
        auto& dispatcher = engine::EventDispatcher::instance();
        dispatcher.dispatchTouchesBegan({at(id, x, y)});
        dispatcher.dispatchTouchesEnded({at(id, x, y)});
    }

    std::filesystem::path root;
    engine::DesktopJavaBridge* bridge = nullptr;
    engine::Scene* scene = nullptr;
};

}  // namespace gameuitest
