// Shared fixture of the title, hall and tip scene tests: a fresh director on a 640 x 960
// design area shown 1:1 at the game's content scale, the generated picture package, a
// settings file of its own, a silent recording audio device and a recording host bridge.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "engine/scheduler/MainThreadQueue.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/AudioSilentBackend.h"
#include "engine/services/FileUtils.h"
#include "engine/services/JavaBridge.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/SettingsStore.h"
#include "game/app/AppGlobals.h"
#include "game/app/GameSharedService.h"

namespace halltest {

constexpr float kFrame = 1.0f / 60;

class HallTest : public ::testing::Test {
protected:
    void SetUp() override { setUpWorld(640, 960); }

    void setUpWorld(float width, float height) {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvane-hall-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        ASSERT_NE(made, nullptr);
        dir = made;

        kSizeDevice = engine::Size(width, height);
        kMiniGameSizeDevice = kSizeDevice;
        frameHeight = height;
        resetDirector();
        engine::TextureCache::instance().removeAllTextures();

        engine::FileUtils::instance().setPackageRoot(MORVANE_TEST_ASSETS);
        engine::FileUtils::instance().setWritablePath(dir + "/");
        engine::SettingsStore::instance().setFilePath(dir + "/settings.txt");
        engine::SettingsStore::instance().reload();
        engine::NotificationCenter::instance().reset();

        auto desktop = std::make_unique<engine::DesktopJavaBridge>();
        desktop->setRecording(true);
        // The host methods these scenes call, answered quietly.
        const char* const methods[][2] = {{"showAD", "(Z)V"},
                                          {"showMCAdStickee", "(ZI)V"},
                                          {"loadChartBoost", "()V"},
                                          {"logFlurryEvent", "(Ljava/lang/String;)V"},
                                          {"logFlurryTimedEvent", "(Ljava/lang/String;)V"}};
        for (const auto& method : methods)
            desktop->registerMethod("com/plexa2d/morvane/template/QXJni", method[0], method[1],
                                    [](const engine::JavaArgs&) { return engine::JavaResult(); });
        bridge = desktop.get();
        engine::setJavaBridge(std::move(desktop));

        auto silent = std::make_unique<engine::SilentAudioBackend>();
        audio = silent.get();
        engine::AudioEngine::instance().setBackend(std::move(silent));

        GameSharedService::resetForTesting();
    }

    // A fresh director on the fixture's window (a plain reset would restore its defaults).
    void resetDirector() {
        engine::Director& director = engine::Director::instance();
        director.reset();
        engine::MainThreadQueue::instance().clear();
        director.setFrameSize(kSizeDevice);
        director.setDesignResolutionSize(kSizeDevice.width, kSizeDevice.height,
                                         engine::ResolutionPolicy::ShowAll);
        director.setContentScaleFactor(0.5f);
        director.setTargetPlatform(engine::TargetPlatform::Android);
    }

    void TearDown() override {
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

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Director::instance().step(kFrame);
    }
    // Runs `scene` as the first scene and steps once so that it has entered.
    void runFirst(engine::Scene* scene) {
        engine::Director::instance().runWithScene(scene);
        step();
    }

    // The running scene, or the scene a transition is bringing in.
    static engine::Scene* shownScene() {
        engine::Scene* running = engine::Director::instance().getRunningScene();
        if (auto* transition = dynamic_cast<engine::TransitionScene*>(running))
            return transition->getInScene();
        return running;
    }
    // The first direct child of `scene` of type T, or null.
    template <class T>
    static T* layerOf(engine::Node* scene) {
        if (!scene) return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (auto* found = dynamic_cast<T*>(child)) return found;
        return nullptr;
    }
    template <class T>
    static T* shownLayer() {
        return layerOf<T>(shownScene());
    }

    // Host calls of the bridge so far as "method(args)" lines, in order.
    std::vector<std::string> hostCalls() const {
        std::vector<std::string> lines;
        for (const auto& call : bridge->recordedCalls()) {
            std::string line = call.method + "(";
            for (size_t i = 0; i < call.args.size(); ++i) {
                if (i) line += ",";
                const engine::JavaArg& arg = call.args[i];
                if (auto* b = std::get_if<bool>(&arg)) line += *b ? "true" : "false";
                if (auto* n = std::get_if<int>(&arg)) line += std::to_string(*n);
                if (auto* s = std::get_if<std::string>(&arg)) line += *s;
            }
            lines.push_back(line + ")");
        }
        return lines;
    }
    // Names of the sound effects played so far, by file name.
    std::vector<std::string> effectsPlayed() const {
        std::vector<std::string> names;
        for (const auto& call : audio->callsOf("playEffect"))
            names.push_back(std::filesystem::path(call.path).filename().string());
        return names;
    }

    // A tap at a point of the design area (the view runs y down).
    void tap(const engine::Vec2& designPoint, int id = 1) const {
        engine::Vec2 view(designPoint.x, frameHeight - designPoint.y);
        auto& dispatcher = engine::EventDispatcher::instance();
        dispatcher.dispatchTouchesBegan({{id, view}});
        dispatcher.dispatchTouchesEnded({{id, view}});
    }
    // A tap on the centre of a node, wherever it sits in the tree.
    void tapNode(engine::Node* node, int id = 1) const {
        const engine::Size size = node->getContentSize();
        tap(node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)), id);
    }

    std::string dir;
    float frameHeight = 960;
    engine::DesktopJavaBridge* bridge = nullptr;
    engine::SilentAudioBackend* audio = nullptr;
};

// What the hall's generator gives after a seed of `seconds`: door, patient and blink pause.
struct HallDraw {
    int door;
    int people;
    int blink;
};
inline HallDraw expectedDraw(long seconds, int tableLevel) {
    srand48(seconds);
    HallDraw draw{};
    draw.door = static_cast<int>(lrand48() % tableLevel) + 1;
    draw.people = static_cast<int>(lrand48() % 4) + 1;
    draw.blink = static_cast<int>(lrand48() % 3) + 1;
    return draw;
}

}  // namespace halltest
