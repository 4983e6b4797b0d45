// A clean world for one application-core test: director, scheduler and notification centre
// reset, the settings store on a fresh temp file, a recording host bridge, a silent audio
// device that resolves every name, and the shared game state at its start values.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/AudioSilentBackend.h"
#include "engine/services/JavaBridge.h"
#include "engine/services/MessageBox.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/SettingsStore.h"
#include "game/app/GameSharedService.h"
#include "game/app/QXJniCalls.h"

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "morvane-app-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        ASSERT_NE(made, nullptr);
        dir_ = made;
        settingsPath_ = dir_ + "/settings.txt";
        engine::SettingsStore::instance().setFilePath(settingsPath_);
        engine::SettingsStore::instance().reload();

        engine::Director::instance().reset();
        engine::NotificationCenter::instance().reset();
        engine::clearShownMessageBoxes();

        auto bridge = std::make_unique<engine::DesktopJavaBridge>();
        bridge->setRecording(true);
        bridge_ = bridge.get();
        engine::setJavaBridge(std::move(bridge));

        auto audio = std::make_unique<engine::SilentAudioBackend>();
        audio_ = audio.get();
        engine::AudioEngine::instance().setBackend(std::move(audio));
        // Every sound name resolves to an empty file of its own in the temp folder.
        std::filesystem::create_directories(dir_ + "/pkg");
        engine::AudioEngine::instance().setPathResolver([this](const std::string& name) {
            std::string path = soundPath(name);
            if (!std::filesystem::exists(path)) std::ofstream(path).put('\0');
            return path;
        });

        GameSharedService::resetForTesting();
    }

    void TearDown() override {
        engine::Director::instance().reset();
        engine::NotificationCenter::instance().reset();
        GameSharedService::resetForTesting();
        engine::AudioEngine::instance().setPathResolver({});
        engine::AudioEngine::instance().setBackend(nullptr);
        engine::setJavaBridge(nullptr);
        std::error_code error;
        std::filesystem::remove_all(dir_, error);
    }

    // Where the silent audio device sees the sound `name`.
    std::string soundPath(const std::string& name) const {
        std::string flat = name;
        for (char& c : flat)
            if (c == '/') c = '_';
        return dir_ + "/pkg/" + flat;
    }

    // A second store on the same file: what survives the app being killed now.
    std::unique_ptr<engine::SettingsStore> storeOnDisk() const {
        return std::make_unique<engine::SettingsStore>(settingsPath_);
    }

    void stepFrames(int frames) {
        for (int i = 0; i < frames; ++i) engine::Director::instance().step(1.0f / 60);
    }

    // Registers a host method answering `result`.
    void host(const std::string& method, const std::string& signature, engine::JavaResult result) {
        bridge_->registerMethod(kQXJniClassPath, method, signature,
                                [result](const engine::JavaArgs&) { return result; });
    }

    // The recorded host calls to `method`, in order.
    std::vector<engine::JavaCall> callsOf(const std::string& method) const {
        std::vector<engine::JavaCall> out;
        for (const auto& call : bridge_->recordedCalls())
            if (call.method == method) out.push_back(call);
        return out;
    }
    std::vector<std::string> methodsCalled() const {
        std::vector<std::string> out;
        for (const auto& call : bridge_->recordedCalls()) out.push_back(call.method);
        return out;
    }

    std::string dir_;
    std::string settingsPath_;
    engine::DesktopJavaBridge* bridge_ = nullptr;
    engine::SilentAudioBackend* audio_ = nullptr;
};
