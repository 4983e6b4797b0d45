// Shared fixture of the daily bonus, level-up and hall top bar tests: a fresh director on a
// 640 x 960 design area at the game's content scale, the generated picture package, a
// settings file of its own, a fake wall clock, a silent recording audio device and a
// recording host bridge; plus small tree searches and touch helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "tests/game/support/GameTestEnvironment.h"

namespace bonustest {

using gametest::kFrame;
constexpr double kStartTime = 1700000000.0;
const engine::Size kView(640, 960);

class BonusTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = gametest::makeTempDir("morvane-bonus");
        ASSERT_FALSE(dir.empty());
        bridge = gametest::openWorld({kView, 0.5f, MORVANE_TEST_ASSETS, dir});
        audio = gametest::installSilentAudio();
        clock = std::make_unique<engine::FakeWallClock>(kStartTime);
        srand48(7);
    }

    void TearDown() override {
        gametest::closeWorld();
        engine::setSecureRandomSource(nullptr);
        bridge = nullptr;
        clock.reset();
        gametest::removeTempDir(dir);
    }

    // A fresh director with the game's view settings (a reset drops them).
    static void resetDirector() {
        gametest::resetDirector();
        engine::TextureCache::instance().removeAllTextures();
        gametest::useGameView(kView, 0.5f);
    }

    std::string settingsPath() const { return dir + "/settings.txt"; }
    // What a fresh start of the app would read: the settings file as flushed.
    int storedInt(const char* key, int fallback = 0) const {
        return gametest::storedInt(settingsPath(), key, fallback);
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
    void stepSeconds(float seconds) { step(gametest::framesIn(seconds)); }

    // An empty running scene to host a layer under test.
    engine::Scene* runEmptyScene() {
        engine::Scene* scene = engine::Scene::create();
        engine::Director::instance().runWithScene(scene);
        step();
        return scene;
    }
    static engine::Scene* shownScene() { return gametest::shownScene(); }
    template <class T>
    static std::vector<T*> childrenOf(engine::Node* node) {
        return gametest::childrenOf<T>(node);
    }
    template <class T>
    static T* childOf(engine::Node* node) {
        return gametest::firstChildOf<T>(node);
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
        return gametest::showsPicture(node, name);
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
        gametest::tap(designPoint.x, designPoint.y, kView.height, id);
    }
    static void tapNode(engine::Node* node, int id = 1) { tap(gametest::worldCentre(node), id); }

    // Host calls so far as "method(args)" lines, in order.
    std::vector<std::string> hostCalls() const { return gametest::hostCallLines(*bridge); }
    std::vector<std::string> hostCallsNamed(const std::string& method) const {
        std::vector<std::string> lines;
        for (const std::string& line : hostCalls())
            if (line.rfind(method + "(", 0) == 0) lines.push_back(line);
        return lines;
    }
    std::vector<std::string> effectsPlayed() const { return gametest::effectsPlayed(*audio); }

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
