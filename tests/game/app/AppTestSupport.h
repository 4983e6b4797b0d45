// A clean world for one application-core test: director, scheduler and notification centre
// reset, the settings store on a fresh temp file, a recording host bridge, a silent audio
// device that resolves every name, and the shared game state at its start values.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/game/support/GameTestEnvironment.h"

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = gametest::makeTempDir("morvane-app");
        ASSERT_FALSE(dir_.empty());
        settingsPath_ = dir_ + "/settings.txt";
        gametest::resetDirector();
        gametest::resetGameState(settingsPath_);
        bridge_ = gametest::installRecordingBridge();
        audio_ = gametest::installSilentAudio();
        // Every sound name resolves to an empty file of its own in the temp folder.
        std::filesystem::create_directories(dir_ + "/pkg");
        gametest::resolveSoundsToEmptyFiles([this](const std::string& name) { return soundPath(name); });
    }

    void TearDown() override {
        gametest::closeWorld();
        gametest::removeTempDir(dir_);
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

    static void stepFrames(int frames) { gametest::stepFrames(frames); }

    // Registers a host method answering `result`.
    void host(const std::string& method, const std::string& signature, engine::JavaResult result) {
        gametest::answerHost(*bridge_, method, signature, std::move(result));
    }

    // The recorded host calls to `method`, in order.
    std::vector<engine::JavaCall> callsOf(const std::string& method) const {
        return gametest::hostCallsOf(*bridge_, method);
    }
    std::vector<std::string> methodsCalled() const { return gametest::hostMethods(*bridge_); }

    std::string dir_;
    std::string settingsPath_;
    engine::DesktopJavaBridge* bridge_ = nullptr;
    engine::SilentAudioBackend* audio_ = nullptr;
};
