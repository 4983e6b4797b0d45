// The audio front end over the recording backend: resolution, clamping, ids and state.
#include "engine/core/Log.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/AudioSilentBackend.h"
#include "engine/services/FileUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;
using engine::AudioEngine;
using engine::SilentAudioBackend;

namespace {

// Each test gets its own engine with a recording backend and a resolver over a private folder, so
// neither the shared engine nor the shared file lookup is touched unless a test asks for it.
class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep test processes running at the same time out of each
        // other's folders.
        root_ = fs::temp_directory_path() /
                ("audio_engine_test_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The subfolder must exist before the files are written, because an output stream does not
        // create directories.
        fs::create_directories(root_ / "sfx");
        // Only the existence of these files matters for resolving names, so one byte that is not
        // audio is enough.
        for (const char* name : {"game.mp3", "sfx/click.wav", "sfx/cheer.mp3"})
            std::ofstream(root_ / name) << "x";
        files_.setPackageRoot(root_.string());
        audio_.setPathResolver([this](const std::string& name) { return files_.fullPathForFilename(name); });
        auto backend = std::make_unique<SilentAudioBackend>();
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty.
        silent_ = backend.get();
        audio_.setBackend(std::move(backend));
        // Discards whatever installing the backend recorded, so the call list holds just the
        // test's own calls.
        silent_->clearCalls();
    }
    void TearDown() override { fs::remove_all(root_); }

    std::string full(const char* name) const { return (root_ / name).string(); }

    fs::path root_;
    // Declared before the engine and so destroyed after it, since the engine's resolver reads from
    // this object.
    engine::FileUtils files_;
    AudioEngine audio_;
    // Not an owner: the engine holds the backend, and this pointer must not be used once a test
    // has installed another one.
    SilentAudioBackend* silent_ = nullptr;
};

TEST_F(AudioEngineTest, CallsReachTheBackendWithResolvedPathsInOrder) {
    audio_.preloadBackgroundMusic("game.mp3");
    audio_.playBackgroundMusic("game.mp3", true);
    audio_.preloadEffect("sfx/click.wav");
    // 1.5, -0.25 and 0.5 are exact in binary, so they appear in the recorded line without rounding
    // digits.
    unsigned id = audio_.playEffect("sfx/click.wav", false, 1.5f, -0.25f, 0.5f);
    audio_.pauseEffect(id);
    audio_.resumeEffect(id);
    audio_.stopEffect(id);
    audio_.pauseAllEffects();
    audio_.resumeAllEffects();
    audio_.stopAllEffects();
    audio_.unloadEffect("sfx/click.wav");
    audio_.pauseBackgroundMusic();
    audio_.resumeBackgroundMusic();
    audio_.stopBackgroundMusic();

    const std::string music = full("game.mp3");
    const std::string click = full("sfx/click.wav");
    // The id is taken from the call's result, as its actual number is not part of what the engine
    // promises.
    const std::string idText = std::to_string(id);
    std::vector<std::string> expected = {
        "preloadMusic path=" + music,
        "playMusic path=" + music + " loop=1",
        "preloadEffect path=" + click,
        "playEffect path=" + click + " id=" + idText + " loop=0 pitch=1.5 pan=-0.25 gain=0.5",
        "pauseEffect id=" + idText,
        "resumeEffect id=" + idText,
        "stopEffect id=" + idText,
        "pauseAllEffects",
        "resumeAllEffects",
        "stopAllEffects",
        "unloadEffect path=" + click,
        "pauseMusic",
        "resumeMusic",
        "stopMusic",
    };
    EXPECT_EQ(silent_->callLines(), expected);
}

TEST_F(AudioEngineTest, MissingFileLogsOncePerCallAndChangesNothing) {
    engine::LogCapture log;
    audio_.preloadBackgroundMusic("nope.mp3");
    audio_.playBackgroundMusic("nope.mp3", true);
    audio_.preloadEffect("sfx/nope.wav");
    EXPECT_EQ(audio_.playEffect("sfx/nope.wav"), 0u);
    audio_.unloadEffect("sfx/nope.wav");
    // An empty name counts as a missing file too and accounts for the sixth log line.
    audio_.playBackgroundMusic("", false);

    // The lookup has to fail before the backend is involved; a forwarded call with an empty path
    // would show up here.
    EXPECT_TRUE(silent_->calls().empty());
    EXPECT_FALSE(audio_.isBackgroundMusicPlaying());
    auto lines = log.lines();
    // Stops the test before the indexed reads below if there are fewer lines than expected.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_NE(lines[0].find("nope.mp3"), std::string::npos);
    EXPECT_NE(lines[3].find("sfx/nope.wav"), std::string::npos);
}

TEST_F(AudioEngineTest, MissingMusicKeepsTheCurrentMusicPlaying) {
    audio_.playBackgroundMusic("game.mp3", true);
    // This file was not created by the fixture. The engine must find that out before it stops or
    // replaces the running song.
    audio_.playBackgroundMusic("other.mp3", true);
    EXPECT_TRUE(audio_.isBackgroundMusicPlaying());
    EXPECT_EQ(silent_->musicPath(), full("game.mp3"));
}

TEST_F(AudioEngineTest, VolumesAreClampedToUnitRange) {
    struct Case { float given; float stored; };
    const Case cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.2f, 0.2f}, {1.0f, 1.0f}, {1.7f, 1.0f},
                          {NAN, 0.0f}, {INFINITY, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        audio_.setBackgroundMusicVolume(c.given);
        audio_.setEffectsVolume(c.given);
        // The engine's stored value and the one handed to the backend are checked separately,
        // since clamping just one of them would let the two drift apart.
        EXPECT_FLOAT_EQ(audio_.getBackgroundMusicVolume(), c.stored);
        EXPECT_FLOAT_EQ(audio_.getEffectsVolume(), c.stored);
        EXPECT_FLOAT_EQ(silent_->musicVolume(), c.stored);
        EXPECT_FLOAT_EQ(silent_->effectsVolume(), c.stored);
    }
}

TEST_F(AudioEngineTest, EffectParametersAreClampedBeforeTheBackend) {
    struct Case { float pitch, pan, gain; float wantPitch, wantPan, wantGain; };
    // Pan is limited to -1..1 and gain to 0..1. A pitch of zero, below zero or NaN falls back to 1
    // rather than to a limit. In the third row -1 therefore becomes 1, pan 4 becomes 1 and gain
    // -0.5 becomes 0.
    const Case cases[] = {
        {1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f},
        {0.5f, -3.0f, 2.0f, 0.5f, -1.0f, 1.0f},
        {-1.0f, 4.0f, -0.5f, 1.0f, 1.0f, 0.0f},
        {NAN, NAN, NAN, 1.0f, 0.0f, 0.0f},
        {0.0f, 0.3f, 0.25f, 1.0f, 0.3f, 0.25f},
    };
    for (const Case& c : cases) {
        // Clearing on every pass keeps the expected count at one and the call under test at index
        // 0.
        silent_->clearCalls();
        audio_.playEffect("sfx/click.wav", false, c.pitch, c.pan, c.gain);
        ASSERT_EQ(silent_->calls().size(), 1u);
        const auto& call = silent_->calls()[0];
        EXPECT_FLOAT_EQ(call.pitch, c.wantPitch);
        EXPECT_FLOAT_EQ(call.pan, c.wantPan);
        EXPECT_FLOAT_EQ(call.gain, c.wantGain);
    }
}

TEST_F(AudioEngineTest, EffectIdsAreNonZeroAndNeverReused) {
    std::set<unsigned> seen;
    for (int i = 0; i < 50; ++i) {
        unsigned id = audio_.playEffect(i % 2 ? "sfx/click.wav" : "sfx/cheer.mp3", i % 3 == 0);
        EXPECT_NE(id, 0u);
        EXPECT_TRUE(seen.insert(id).second) << "id " << id << " reused";
        // Stopping single effects and at times all of them gives the engine finished ids that it
        // could be tempted to hand out again.
        if (i % 4 == 0) audio_.stopEffect(id);
        if (i % 10 == 0) audio_.stopAllEffects();
    }
    // A failed play must not consume the "nothing plays" id either.
    EXPECT_EQ(audio_.playEffect("missing.wav"), 0u);
    EXPECT_TRUE(seen.insert(audio_.playEffect("sfx/click.wav")).second);
}

TEST_F(AudioEngineTest, MusicStateFollowsPlayPauseResumeStop) {
    EXPECT_FALSE(audio_.isBackgroundMusicPlaying());
    audio_.resumeBackgroundMusic();  // nothing to resume
    EXPECT_FALSE(audio_.isBackgroundMusicPlaying());
    audio_.playBackgroundMusic("game.mp3", true);
    EXPECT_TRUE(audio_.isBackgroundMusicPlaying());
    EXPECT_TRUE(silent_->isMusicLooping());
    audio_.pauseBackgroundMusic();
    EXPECT_FALSE(audio_.isBackgroundMusicPlaying());
    audio_.resumeBackgroundMusic();
    EXPECT_TRUE(audio_.isBackgroundMusicPlaying());
    audio_.stopBackgroundMusic();
    EXPECT_FALSE(audio_.isBackgroundMusicPlaying());
    // Pausing after a stop must not leave a paused state behind that the following resume would
    // turn back into playing.
    audio_.pauseBackgroundMusic();
    audio_.resumeBackgroundMusic();  // a stopped song does not come back by resuming
    EXPECT_FALSE(audio_.isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, EffectStateFollowsPauseResumeStopAndUnload) {
    // Two effects share the click file and one uses another, so the unload below can be seen to
    // end every playback of its own file and nothing else.
    unsigned click = audio_.playEffect("sfx/click.wav", true);
    unsigned cheer = audio_.playEffect("sfx/cheer.mp3");
    unsigned click2 = audio_.playEffect("sfx/click.wav");
    EXPECT_TRUE(audio_.isEffectPlaying(click));
    audio_.pauseEffect(click);
    EXPECT_FALSE(audio_.isEffectPlaying(click));
    EXPECT_TRUE(audio_.isEffectPlaying(cheer));
    audio_.resumeEffect(click);
    EXPECT_TRUE(audio_.isEffectPlaying(click));

    audio_.pauseAllEffects();
    EXPECT_FALSE(audio_.isEffectPlaying(cheer));
    audio_.resumeAllEffects();
    EXPECT_TRUE(audio_.isEffectPlaying(cheer));

    audio_.unloadEffect("sfx/click.wav");
    EXPECT_FALSE(audio_.isEffectPlaying(click));
    EXPECT_FALSE(audio_.isEffectPlaying(click2));
    EXPECT_TRUE(audio_.isEffectPlaying(cheer));

    audio_.stopEffect(cheer);
    EXPECT_FALSE(audio_.isEffectPlaying(cheer));
    audio_.stopEffect(12345);  // unknown ids are ignored
    audio_.stopEffect(0);
    // 0 is what a failed play returns, so asking about it must answer false instead of matching
    // some effect.
    EXPECT_FALSE(audio_.isEffectPlaying(0));
}

TEST_F(AudioEngineTest, NewBackendReceivesCurrentVolumesAndNullMeansSilent) {
    // Set before the new backend exists, so it can learn these values only from being installed.
    audio_.setBackgroundMusicVolume(0.2f);
    audio_.setEffectsVolume(0.7f);
    auto next = std::make_unique<SilentAudioBackend>();
    SilentAudioBackend* raw = next.get();
    audio_.setBackend(std::move(next));
    EXPECT_FLOAT_EQ(raw->musicVolume(), 0.2f);
    EXPECT_FLOAT_EQ(raw->effectsVolume(), 0.7f);

    audio_.setBackend(nullptr);
    EXPECT_STREQ(audio_.backend().name(), "silent");
    // A non-zero id shows that callers need no special case when there is no real audio output.
    EXPECT_NE(audio_.playEffect("sfx/click.wav"), 0u);
}

TEST_F(AudioEngineTest, NamesResolveThroughTheProcessFileUtilsByDefault) {
    engine::FileUtils& shared = engine::FileUtils::instance();
    // This object is shared by the whole process, so its root is saved here and put back at the
    // end for the tests that follow.
    const std::string previousRoot = shared.getPackageRoot();
    shared.setPackageRoot(root_.string());
    // No resolver is set on this engine, which leaves it with the default lookup.
    AudioEngine plain;
    EXPECT_EQ(plain.fullPathFor("sfx/click.wav"), shared.fullPathForFilename("sfx/click.wav"));
    EXPECT_FALSE(plain.fullPathFor("sfx/click.wav").empty());
    // A full path to an existing file comes back unchanged, without the root being put in front
    // again.
    EXPECT_EQ(plain.fullPathFor(full("game.mp3")), full("game.mp3"));
    EXPECT_EQ(plain.fullPathFor("sfx"), "");  // a folder is not a sound
    EXPECT_EQ(plain.fullPathFor("/no/such/file.wav"), "");
    EXPECT_EQ(plain.fullPathFor(""), "");
    shared.setPackageRoot(previousRoot);
}

TEST_F(AudioEngineTest, ACustomResolverReplacesTheLookup) {
    audio_.setPathResolver([this](const std::string& name) {
        return name == "alias" ? full("game.mp3") : std::string();
    });
    EXPECT_EQ(audio_.fullPathFor("alias"), full("game.mp3"));
    // The file does exist under the test folder, but the default lookup must not serve as a
    // fallback once a resolver is set.
    EXPECT_EQ(audio_.fullPathFor("game.mp3"), "");
    audio_.playBackgroundMusic("alias", true);
    EXPECT_EQ(silent_->musicPath(), full("game.mp3"));
}

// The fixture tests use engines of their own, so the shared instance still has the backend it was
// created with.
TEST(AudioEngineInstance, IsOneObjectStartingSilent) {
    EXPECT_EQ(&AudioEngine::instance(), &AudioEngine::instance());
    EXPECT_STREQ(AudioEngine::instance().backend().name(), "silent");
}

}  // namespace
