// The SDL2_mixer backend on SDL's dummy driver, playing real WAV files the test writes.
#include "engine/core/Log.h"
#include "engine/platform/desktop/audio/SdlMixerAudioBackend.h"
#include "engine/services/AudioEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::AudioEngine;
using engine::SdlMixerAudioBackend;

namespace {

// Shifting fixes the byte order whatever the host uses: 22050 is 0x5622 and goes out as 22 56 00
// 00.
void putLe(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A mono 16-bit PCM sine tone.
void writeWav(const fs::path& path, double seconds, double hz) {
    const uint32_t rate = 22050;
    const auto frames = static_cast<uint32_t>(seconds * rate);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 36 remaining header bytes plus 2 per sample.
    // A 2 s tone has 44100 samples, which gives 88236.
    putLe(out, 36 + frames * 2, 4);
    out.write("WAVEfmt ", 8);
    // Length of the format block that follows, up to and including the bits per sample.
    putLe(out, 16, 4);
    putLe(out, 1, 2);  // PCM
    putLe(out, 1, 2);  // mono
    putLe(out, rate, 4);
    // Bytes per second: one channel of 2-byte samples at 22050 Hz makes 44100.
    putLe(out, rate * 2, 4);
    // Bytes per sample frame, followed by the bits per sample. Both must agree with the rate above
    // or a decoder may reject the file.
    putLe(out, 2, 2);
    putLe(out, 16, 2);
    out.write("data", 4);
    putLe(out, frames * 2, 4);
    for (uint32_t i = 0; i < frames; ++i) {
        auto sample = static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * hz * i / rate));
        // The cast to unsigned keeps the two's complement bits, so -1 is written as FF FF.
        putLe(out, static_cast<uint16_t>(sample), 2);
    }
}

class SdlMixerBackendTest : public ::testing::Test {
protected:
    // The driver is chosen before any backend opens a device. Overwriting the variable each time
    // also undoes the unusable name that the no-device test leaves in the environment.
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        root_ = fs::temp_directory_path() /
                ("sdl_mixer_test_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root_);
        writeWav(root_ / "tone.wav", 2.0, 440.0);
        // The game names its sounds .mp3; the mixer must go by content, not by name.
        writeWav(root_ / "named.mp3", 2.0, 660.0);
        // Exists but cannot be decoded, so it gets past the lookup and fails only when the backend
        // loads it.
        std::ofstream(root_ / "garbage.wav") << "this is not audio at all";
        // This resolver joins paths without checking that the file exists, so even a missing name
        // travels on to the backend.
        audio_.setPathResolver([this](const std::string& name) { return (root_ / name).string(); });
    }
    void TearDown() override {
        audio_.setBackend(nullptr);  // closes the device before the files go
        fs::remove_all(root_);
    }

    // The engine owns the backend; the returned pointer is for looking at it and is good only
    // until the next one is installed.
    SdlMixerAudioBackend* install() {
        auto backend = std::make_unique<SdlMixerAudioBackend>();
        SdlMixerAudioBackend* raw = backend.get();
        audio_.setBackend(std::move(backend));
        return raw;
    }

    fs::path root_;
    AudioEngine audio_;
};

TEST_F(SdlMixerBackendTest, OpensTheDummyDevice) {
    EXPECT_TRUE(install()->isDeviceOpen());
}

TEST_F(SdlMixerBackendTest, LoopedMusicPlaysPausesResumesAndStops) {
    install();
    for (const char* name : {"tone.wav", "named.mp3"}) {
        SCOPED_TRACE(name);
        audio_.preloadBackgroundMusic(name);
        audio_.playBackgroundMusic(name, true);
        EXPECT_TRUE(audio_.isBackgroundMusicPlaying());
        audio_.pauseBackgroundMusic();
        EXPECT_FALSE(audio_.isBackgroundMusicPlaying());
        audio_.resumeBackgroundMusic();
        EXPECT_TRUE(audio_.isBackgroundMusicPlaying());
        audio_.setBackgroundMusicVolume(0.2f);
        audio_.stopBackgroundMusic();
        EXPECT_FALSE(audio_.isBackgroundMusicPlaying());
    }
}

TEST_F(SdlMixerBackendTest, EffectsPlayOnChannelsAndAreControlledById) {
    SdlMixerAudioBackend* backend = install();
    audio_.preloadEffect("tone.wav");
    // Preloading alone must fill the cache, before anything has been played.
    EXPECT_EQ(backend->cachedEffectCount(), 1u);
    unsigned a = audio_.playEffect("tone.wav", true, 1.0f, -1.0f, 0.5f);
    // A second file in a second looped effect: with both running, each later step on one id can be
    // checked for side effects on the other.
    unsigned b = audio_.playEffect("named.mp3", true, 2.0f, 0.7f, 1.0f);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(backend->cachedEffectCount(), 2u);  // the preloaded chunk was reused
    EXPECT_TRUE(audio_.isEffectPlaying(a));
    EXPECT_TRUE(audio_.isEffectPlaying(b));

    audio_.pauseEffect(a);
    EXPECT_FALSE(audio_.isEffectPlaying(a));
    EXPECT_TRUE(audio_.isEffectPlaying(b));
    audio_.resumeEffect(a);
    EXPECT_TRUE(audio_.isEffectPlaying(a));

    audio_.setEffectsVolume(0.3f);
    audio_.stopEffect(a);
    EXPECT_FALSE(audio_.isEffectPlaying(a));
    EXPECT_TRUE(audio_.isEffectPlaying(b));

    audio_.pauseAllEffects();
    EXPECT_FALSE(audio_.isEffectPlaying(b));
    audio_.resumeAllEffects();
    EXPECT_TRUE(audio_.isEffectPlaying(b));
    audio_.stopAllEffects();
    EXPECT_FALSE(audio_.isEffectPlaying(b));
}

TEST_F(SdlMixerBackendTest, ManyLoopedEffectsWidenTheMixerAndStaleIdsAreIgnored) {
    install();
    std::vector<unsigned> ids;
    // SDL_mixer starts with 8 mixing channels and looped sounds do not end by themselves, so 40 at
    // once fit only if the backend allocates more.
    for (int i = 0; i < 40; ++i) ids.push_back(audio_.playEffect("tone.wav", true));
    // Checked after all of them have started, so an early effect whose channel was taken over by a
    // later one would be noticed.
    for (unsigned id : ids) {
        ASSERT_NE(id, 0u);
        EXPECT_TRUE(audio_.isEffectPlaying(id));
    }
    audio_.stopAllEffects();
    // The next effect reuses a channel; an old id must not reach it.
    unsigned fresh = audio_.playEffect("tone.wav", true);
    // If ids were mapped to channels without regard to which effect holds the channel now, one of
    // these stops would silence the fresh effect.
    for (unsigned id : ids) audio_.stopEffect(id);
    EXPECT_TRUE(audio_.isEffectPlaying(fresh));
}

TEST_F(SdlMixerBackendTest, UnloadStopsTheFileAndDropsItsData) {
    SdlMixerAudioBackend* backend = install();
    unsigned tone = audio_.playEffect("tone.wav", true);
    unsigned other = audio_.playEffect("named.mp3", true);
    audio_.unloadEffect("tone.wav");
    EXPECT_FALSE(audio_.isEffectPlaying(tone));
    EXPECT_TRUE(audio_.isEffectPlaying(other));
    // Both files were cached by playing them; only the one that was not unloaded is left.
    EXPECT_EQ(backend->cachedEffectCount(), 1u);
    EXPECT_NE(audio_.playEffect("tone.wav"), 0u);  // loads again on demand
}

TEST_F(SdlMixerBackendTest, UndecodableFilesAreLoggedAndPlayNothing) {
    install();
    // Capturing begins after the backend is installed, so the lines come from the failed loads and
    // not from opening the device.
    engine::LogCapture log;
    EXPECT_EQ(audio_.playEffect("garbage.wav"), 0u);
    audio_.playBackgroundMusic("garbage.wav", true);
    EXPECT_FALSE(audio_.isBackgroundMusicPlaying());
    EXPECT_TRUE(log.contains("garbage.wav"));
    // The resolver supplies a path for this name, so here it is the load that has to fail cleanly
    // and yield 0.
    EXPECT_EQ(audio_.playEffect("missing.wav"), 0u);
}

TEST_F(SdlMixerBackendTest, ReplacingABackendWithAnotherKeepsTheDeviceWorking) {
    install();
    audio_.playBackgroundMusic("tone.wav", true);
    // The new backend opens the device while the old one still holds it.
    SdlMixerAudioBackend* second = install();
    EXPECT_TRUE(second->isDeviceOpen());
    EXPECT_FALSE(audio_.isBackgroundMusicPlaying());  // the old backend's music ended with it
    audio_.playBackgroundMusic("named.mp3", true);
    EXPECT_TRUE(audio_.isBackgroundMusicPlaying());
    // SDL_mixer counts how often the device is opened, so the old backend's close must match its
    // own open and leave the new one able to play.
    unsigned id = audio_.playEffect("tone.wav", true);
    EXPECT_TRUE(audio_.isEffectPlaying(id));
}

TEST_F(SdlMixerBackendTest, WithoutADeviceItBehavesLikeTheSilentBackend) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // Has to be in place before install(), because opening the device, and failing to, happens
    // there.
    engine::LogCapture log;
    SdlMixerAudioBackend* backend = install();
    EXPECT_FALSE(backend->isDeviceOpen());
    EXPECT_TRUE(log.contains("silent"));

    // With no device nothing is audible, but play, pause and stop must still update the state so
    // that game code sees the usual answers.
    audio_.playBackgroundMusic("tone.wav", true);
    EXPECT_TRUE(audio_.isBackgroundMusicPlaying());
    audio_.pauseBackgroundMusic();
    EXPECT_FALSE(audio_.isBackgroundMusicPlaying());
    unsigned id = audio_.playEffect("tone.wav");
    // A zero here would look to the caller like a missing file.
    EXPECT_NE(id, 0u);
    audio_.stopEffect(id);
    EXPECT_FALSE(audio_.isEffectPlaying(id));
}

}  // namespace
