// Shared fixture of the daily bonus, level-up and hall top bar tests: a fresh director on a
// 640 x 960 design area at the game's content scale, the generated picture package, a
// settings file of its own, a fake wall clock, a silent recording audio device and a
// recording host bridge; plus small tree searches and touch helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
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

namespace bonustest {

constexpr float kFrame = 1.0f / 60;
constexpr double kStartTime = 1700000000.0;

class BonusTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvane-bonus-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        ASSERT_NE(made, nullptr);
        dir = made;

        resetDirector();

        engine::FileUtils::instance().setPackageRoot(MORVANE_TEST_ASSETS);
        engine::FileUtils::instance().setWritablePath(dir + "/");
        engine::SettingsStore::instance().setFilePath(settingsPath());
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
        clock = std::make_unique<engine::FakeWallClock>(kStartTime);
        srand48(7);
    }

    void TearDown() override {
        engine::Director::instance().reset();
        engine::MainThreadQueue::instance().clear();
        engine::TextureCache::instance().removeAllTextures();
        engine::NotificationCenter::instance().reset();
        GameSharedService::resetForTesting();
        engine::AudioEngine::instance().setBackend(nullptr);
        engine::setJavaBridge(nullptr);
        engine::setSecureRandomSource(nullptr);
        bridge = nullptr;
        clock.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // A fresh director with the game's view settings (a reset drops them).
    static void resetDirector() {
        engine::Director& director = engine::Director::instance();
        director.reset();
        engine::MainThreadQueue::instance().clear();
        engine::TextureCache::instance().removeAllTextures();
        director.setFrameSize(engine::Size(640, 960));
        director.setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ShowAll);
        director.setContentScaleFactor(0.5f);
        director.setTargetPlatform(engine::TargetPlatform::Android);
        kSizeDevice = engine::Size(640, 960);
        kMiniGameSizeDevice = kSizeDevice;
    }

    std::string settingsPath() const { return dir + "/settings.txt"; }
    // What a fresh start of the app would read: the settings file as flushed.
    int storedInt(const char* key, int fallback = 0) const {
        return engine::SettingsStore(settingsPath()).getIntegerForKey(key, fallback);
    }
    double storedDouble(const char* key) const {
        return engine::SettingsStore(settingsPath()).getDoubleForKey(key, 0.0);
    }
    static void setInt(const char* key, int value) {
        engine::SettingsStore::instance().setIntegerForKey(key, value);
        engine::SettingsStore::instance().flush();
    }
    static void setDouble(const char* key, double value) {
        engine::SettingsStore::instance().setDoubleForKey(key, value);
        engine::SettingsStore::instance().flush();
    }
    static int memInt(const char* key, int fallback = 0) {
        return engine::SettingsStore::instance().getIntegerForKey(key, fallback);
    }

    // Steps the director; the wall clock moves with it.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            clock->advance(kFrame);
            ++framesStepped;
            engine::Director::instance().step(kFrame);
        }
    }
    void stepSeconds(float seconds) { step(static_cast<int>(seconds * 60 + 0.5f)); }

    // An empty running scene to host a layer under test.
    engine::Scene* runEmptyScene() {
        engine::Scene* scene = engine::Scene::create();
        engine::Director::instance().runWithScene(scene);
        step();
        return scene;
    }
    static engine::Scene* shownScene() {
        engine::Scene* running = engine::Director::instance().getRunningScene();
        if (auto* transition = dynamic_cast<engine::TransitionScene*>(running)) return transition->getInScene();
        return running;
    }
    template <class T>
    static std::vector<T*> childrenOf(engine::Node* node) {
        std::vector<T*> found;
        if (!node) return found;
        for (engine::Node* child : node->getChildren())
            if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
        return found;
    }
    template <class T>
    static T* childOf(engine::Node* node) {
        auto all = childrenOf<T>(node);
        return all.empty() ? nullptr : all.front();
    }
    // Every descendant of `node` for which `match` holds, depth first in child order.
    static void collect(engine::Node* node, const std::function<bool(engine::Node*)>& match,
                        std::vector<engine::Node*>& out) {
        if (!node) return;
        for (engine::Node* child : node->getChildren()) {
            if (match(child)) out.push_back(child);
            collect(child, match, out);
        }
    }
    template <class T>
    static std::vector<T*> descendantsOf(engine::Node* node) {
        std::vector<engine::Node*> nodes;
        collect(node, [](engine::Node* n) { return dynamic_cast<T*>(n) != nullptr; }, nodes);
        std::vector<T*> typed;
        for (engine::Node* n : nodes) typed.push_back(dynamic_cast<T*>(n));
        return typed;
    }
    static bool showsPicture(const engine::Node* node, const std::string& name) {
        const std::string file = node ? node->getPictureFile() : std::string();
        return file.size() >= name.size() && file.compare(file.size() - name.size(), name.size(), name) == 0;
    }
    // The direct children of `node` showing the picture `name`.
    static std::vector<engine::Node*> picturesIn(engine::Node* node, const std::string& name) {
        std::vector<engine::Node*> found;
        if (!node) return found;
        for (engine::Node* child : node->getChildren())
            if (showsPicture(child, name)) found.push_back(child);
        return found;
    }

    // A tap at a point of the design area (the view runs y down).
    static void tap(const engine::Vec2& designPoint, int id = 1) {
        engine::Vec2 view(designPoint.x, 960 - designPoint.y);
        auto& dispatcher = engine::EventDispatcher::instance();
        dispatcher.dispatchTouchesBegan({{id, view}});
        dispatcher.dispatchTouchesEnded({{id, view}});
    }
    static void tapNode(engine::Node* node, int id = 1) {
        const engine::Size size = node->getContentSize();
        tap(node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)), id);
    }

    // Host calls so far as "method(args)" lines, in order.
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
    std::vector<std::string> hostCallsNamed(const std::string& method) const {
        std::vector<std::string> lines;
        for (const std::string& line : hostCalls())
            if (line.rfind(method + "(", 0) == 0) lines.push_back(line);
        return lines;
    }
    std::vector<std::string> effectsPlayed() const {
        std::vector<std::string> names;
        for (const auto& call : audio->callsOf("playEffect"))
            names.push_back(std::filesystem::path(call.path).filename().string());
        return names;
    }

    std::string dir;
    int framesStepped = 0;
    std::unique_ptr<engine::FakeWallClock> clock;
    engine::DesktopJavaBridge* bridge = nullptr;
    engine::SilentAudioBackend* audio = nullptr;
};

// Counts the posts of one notification, with the time of each in frames since the start.
class PostCounter : public engine::Ref {
public:
    PostCounter(const char* name, const int* frameCounter) : frame_(frameCounter) {
        engine::NotificationCenter::instance().addObserver(
            this, [this](engine::Ref*) { frames.push_back(*frame_); }, name);
    }
    ~PostCounter() override { engine::NotificationCenter::instance().removeAllObservers(this); }
    std::vector<int> frames;

private:
    const int* frame_;
};

}  // namespace bonustest
