// What every game test fixture builds its world from: a temp folder, clean engine and game
// singletons, the game's view, a recording host bridge and a silent audio device, frame
// stepping, taps injected as touches and readers of what the host and the speakers got.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "engine/scheduler/MainThreadQueue.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/AudioSilentBackend.h"
#include "engine/services/FileUtils.h"
#include "engine/services/JavaBridge.h"
#include "engine/services/MessageBox.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/SettingsStore.h"
#include "game/app/AppGlobals.h"
#include "game/app/GameSharedService.h"
#include "game/app/QXJniCalls.h"

namespace gametest {

constexpr float kFrame = 1.0f / 60;

// --- Folders -----------------------------------------------------------------------------

// A new empty folder "<prefix>-XXXXXX" in the system temp folder; empty when none was made.
inline std::string makeTempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    const char* made = ::mkdtemp(pattern.data());
    return made ? std::string(made) : std::string();
}

inline void removeTempDir(const std::filesystem::path& dir) {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

// Pictures are read from `packageRoot`; the game writes below `writableDir`.
inline void useFolders(const std::filesystem::path& packageRoot, const std::filesystem::path& writableDir) {
    engine::FileUtils::instance().setPackageRoot(packageRoot.string());
    engine::FileUtils::instance().setWritablePath(writableDir.string() + "/");
}

// A w x h picture of one colour at `name` below `root`, sub-folders made as needed.
inline void addPicture(const std::filesystem::path& root, const std::string& name, int w, int h,
                       uint32_t rgba = 0xff8040ff) {
    const std::filesystem::path path = root / name;
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(engine::Image(w, h, rgba).savePng(path.string())) << name;
}

// --- Engine and game singletons ----------------------------------------------------------

// A fresh director; its reset also clears the scheduler, the actions, the touch listeners
// and the main-thread queue, and it drops the view settings back to the engine's defaults.
inline void resetDirector() {
    engine::Director::instance().reset();
    engine::MainThreadQueue::instance().clear();
}

// The director shows a window of `size` 1:1 as its design area at `contentScale`, as on the
// device.
inline void showView(const engine::Size& size, float contentScale) {
    engine::Director& director = engine::Director::instance();
    director.setFrameSize(size);
    director.setDesignResolutionSize(size.width, size.height, engine::ResolutionPolicy::ShowAll);
    director.setContentScaleFactor(contentScale);
    director.setTargetPlatform(engine::TargetPlatform::Android);
}

// showView, with the game's own idea of the device size following.
inline void useGameView(const engine::Size& size, float contentScale) {
    kSizeDevice = size;
    kMiniGameSizeDevice = size;
    showView(size, contentScale);
}

// The settings store on the file at `settingsPath` (read again), no observers, no message
// boxes shown and the shared game state at its start values.
inline void resetGameState(const std::string& settingsPath) {
    engine::SettingsStore::instance().setFilePath(settingsPath);
    engine::SettingsStore::instance().reload();
    engine::NotificationCenter::instance().reset();
    engine::clearShownMessageBoxes();
    GameSharedService::resetForTesting();
}

// A host bridge that records every call; it stays owned by the engine.
inline engine::DesktopJavaBridge* installRecordingBridge() {
    auto bridge = std::make_unique<engine::DesktopJavaBridge>();
    bridge->setRecording(true);
    engine::DesktopJavaBridge* installed = bridge.get();
    engine::setJavaBridge(std::move(bridge));
    return installed;
}

// The host's `method` of the game's class answers `result` from now on.
inline void answerHost(engine::DesktopJavaBridge& bridge, const std::string& method,
                       const std::string& signature, engine::JavaResult result = {}) {
    bridge.registerMethod(kQXJniClassPath, method, signature,
                          [result = std::move(result)](const engine::JavaArgs&) { return result; });
}

// An audio device that plays nothing and records every call; it stays owned by the engine.
inline engine::SilentAudioBackend* installSilentAudio() {
    auto audio = std::make_unique<engine::SilentAudioBackend>();
    engine::SilentAudioBackend* installed = audio.get();
    engine::AudioEngine::instance().setBackend(std::move(audio));
    return installed;
}

// Every sound name resolves to an empty file at `place(name)`, made on first use.
inline void resolveSoundsToEmptyFiles(const std::function<std::filesystem::path(const std::string&)>& place) {
    engine::AudioEngine::instance().setPathResolver([place](const std::string& name) {
        const std::filesystem::path path = place(name);
        if (!std::filesystem::exists(path)) std::ofstream(path).put('\0');
        return path.string();
    });
}

// Where and on what a game test plays.
struct WorldSetup {
    engine::Size view;                  // the window, shown 1:1 as the design area
    float contentScale = 1.0f;
    std::filesystem::path packageRoot;  // the pictures
    std::filesystem::path writableDir;  // what the game writes, settings.txt among it
};

// A fresh director and texture cache on the game's view, the folders of `setup`, the game
// state reset on its settings file and a recording host bridge, which it returns.
inline engine::DesktopJavaBridge* openWorld(const WorldSetup& setup) {
    resetDirector();
    engine::TextureCache::instance().removeAllTextures();
    useGameView(setup.view, setup.contentScale);
    useFolders(setup.packageRoot, setup.writableDir);
    resetGameState((setup.writableDir / "settings.txt").string());
    return installRecordingBridge();
}

// Drops what a test left in the engine and game singletons, so that the next test starts
// from nothing.
inline void closeWorld() {
    resetDirector();
    engine::TextureCache::instance().removeAllTextures();
    engine::NotificationCenter::instance().reset();
    GameSharedService::resetForTesting();
    engine::AudioEngine::instance().setPathResolver({});
    engine::AudioEngine::instance().setBackend(nullptr);
    engine::setJavaBridge(nullptr);
}

// What a fresh start of the app would read for `key`: the settings file as flushed.
inline int storedInt(const std::string& settingsPath, const std::string& key, int fallback = 0) {
    return engine::SettingsStore(settingsPath).getIntegerForKey(key.c_str(), fallback);
}

// --- Time --------------------------------------------------------------------------------

inline void stepFrames(int frames) {
    for (int i = 0; i < frames; ++i) engine::Director::instance().step(kFrame);
}

// An empty scene run as the first one, entered after one frame.
inline engine::Scene* runEmptyScene() {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::instance().runWithScene(scene);
    stepFrames(1);
    return scene;
}

// Whole frames in `seconds`, rounded.
inline int framesIn(float seconds) { return static_cast<int>(std::lround(seconds * 60)); }

// --- Touches -----------------------------------------------------------------------------

// Design point (x, y), y up, on a window `frameHeight` high shown 1:1, as a touch in view
// coordinates (y down from the top).
inline engine::TouchInput touchAt(int id, float x, float y, float frameHeight) {
    return engine::TouchInput{id, engine::Vec2(x, frameHeight - y)};
}

inline void tap(float x, float y, float frameHeight, int id = 1) {
    auto& dispatcher = engine::EventDispatcher::instance();
    dispatcher.dispatchTouchesBegan({touchAt(id, x, y, frameHeight)});
    dispatcher.dispatchTouchesEnded({touchAt(id, x, y, frameHeight)});
}

// The centre of `node` in world (design) coordinates, wherever it sits in the tree.
inline engine::Vec2 worldCentre(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

// --- The scene tree ----------------------------------------------------------------------

// The running scene, or the scene a transition is bringing in.
inline engine::Scene* shownScene() {
    engine::Scene* running = engine::Director::instance().getRunningScene();
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(running)) return transition->getInScene();
    return running;
}

// The direct children of `node` of type T, in child order.
template <class T>
std::vector<T*> childrenOf(engine::Node* node) {
    std::vector<T*> found;
    if (!node) return found;
    for (engine::Node* child : node->getChildren())
        if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
    return found;
}

// The first direct child of `node` of type T, or null.
template <class T>
T* firstChildOf(engine::Node* node) {
    const std::vector<T*> all = childrenOf<T>(node);
    return all.empty() ? nullptr : all.front();
}

inline bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Whether `node` draws a picture whose file name ends in `name`.
inline bool showsPicture(const engine::Node* node, const std::string& name) {
    return node && endsWith(node->getPictureFile(), name);
}

// --- What the host and the speakers got --------------------------------------------------

// The recorded host calls to `method`, in order.
inline std::vector<engine::JavaCall> hostCallsOf(const engine::DesktopJavaBridge& bridge,
                                                 const std::string& method) {
    std::vector<engine::JavaCall> out;
    for (const auto& call : bridge.recordedCalls())
        if (call.method == method) out.push_back(call);
    return out;
}

// The names of the host methods called so far, in order.
inline std::vector<std::string> hostMethods(const engine::DesktopJavaBridge& bridge) {
    std::vector<std::string> names;
    for (const auto& call : bridge.recordedCalls()) names.push_back(call.method);
    return names;
}

// The host calls so far as "method(args)" lines, in order.
inline std::vector<std::string> hostCallLines(const engine::DesktopJavaBridge& bridge) {
    std::vector<std::string> lines;
    for (const auto& call : bridge.recordedCalls()) {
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

// The file names of the sound effects played so far, in order.
inline std::vector<std::string> effectsPlayed(const engine::SilentAudioBackend& audio) {
    std::vector<std::string> names;
    for (const auto& call : audio.callsOf("playEffect"))
        names.push_back(std::filesystem::path(call.path).filename().string());
    return names;
}

// How many times an effect whose path ends in `name` was played so far.
inline int effectCount(const engine::SilentAudioBackend& audio, const std::string& name) {
    int count = 0;
    for (const auto& call : audio.callsOf("playEffect")) count += endsWith(call.path, name);
    return count;
}

}  // namespace gametest
