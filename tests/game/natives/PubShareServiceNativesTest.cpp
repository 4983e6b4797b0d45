// The share service's natives: what reaches the main loop and when, from the main thread
// and from host threads, and what is recorded at once.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/services/MessageBox.h"
#include "engine/services/SettingsStore.h"
#include "game/app/GameSettingsKeys.h"
#include "game/app/GameSharedService.h"
#include "game/app/PubShareServiceNatives.h"
#include "tests/game/support/GameTestEnvironment.h"

namespace natives = PubShareServiceNatives;

namespace {

// Calls the natives as the host would, then steps frames by hand to see what each call left for
// the main loop. Video completions and bar requests are queued and take effect in the next frame,
// while reward offers and the writable path are recorded during the call itself. Completions are
// counted one by one, but equal bar requests waiting for the same frame merge. Payouts are checked
// in the shown message boxes and in the settings file, which also proves that they were flushed.
class PubShareServiceNativesTest : public ::testing::Test {
protected:
    // The folder comes first because the settings path is built from it, and a fatal failure here
    // keeps the test body from running. The writable path belongs to a process-wide object, so its
    // old value is kept for TearDown.
    void SetUp() override {
        dir_ = gametest::makeTempDir("morvane-natives");
        ASSERT_FALSE(dir_.empty());
        settingsPath_ = dir_ + "/settings.txt";
        gametest::resetDirector();
        gametest::resetGameState(settingsPath_);
        writablePathBefore_ = engine::FileUtils::instance().getWritablePath();
    }

    // The world is closed while its folder still exists. The writable path is then put back before
    // the folder is deleted, so later tests do not inherit a path to a missing directory.
    void TearDown() override {
        gametest::closeWorld();
        engine::FileUtils::instance().setWritablePath(writablePathBefore_);
        gametest::removeTempDir(dir_);
    }

    static void stepFrames(int frames) { gametest::stepFrames(frames); }

    // Reads the file rather than the store in memory, so a value that was set but not flushed does
    // not show. The default of -1 tells a missing key from a stored 0.
    int coinsOnDisk() const { return gametest::storedInt(settingsPath_, "My_Coins", -1); }

    // How many captured lines contain `fragment`.
    static int linesWith(const engine::LogCapture& log, const std::string& fragment) {
        int count = 0;
        // The comparison adds 1 or 0 for each line, so a line holding the fragment twice still
        // counts once.
        for (const std::string& line : log.lines()) count += line.find(fragment) != std::string::npos;
        return count;
    }

    std::string dir_;
    std::string settingsPath_;
    std::string writablePathBefore_;
};

// The box expected for one paid video; comparing whole boxes checks both the text and the title.
const engine::ShownMessageBox kRewardBox{"You've got 50 coins!", "Congratulations!"};

// --- rewarded videos ------------------------------------------------------------------------

TEST_F(PubShareServiceNativesTest, TwoCompletionsInOneFramePayTwice) {
    // Pairs two natives so that one loop covers the same call twice as well as a mix of both. Each
    // completion stands for its own payout, whichever native reported it.
    struct Case {
        const char* name;
        void (*first)();
        void (*second)();
    };
    const Case cases[] = {
        {"didCompleteVideo twice", natives::didCompleteVideo, natives::didCompleteVideo},
        {"onUnityAdsVideoCompleted twice", natives::onUnityAdsVideoCompleted, natives::onUnityAdsVideoCompleted},
        {"one of each", natives::didCompleteVideo, natives::onUnityAdsVideoCompleted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Coins and shown boxes outlive a pass of the loop, so both are cleared. Without this the
        // second case would begin with the 100 coins of the first.
        engine::SettingsStore::instance().removeAllKeys();
        engine::SettingsStore::instance().flush();
        engine::clearShownMessageBoxes();

        c.first();
        c.second();
        EXPECT_TRUE(engine::shownMessageBoxes().empty()) << "nothing is paid before the next frame";
        EXPECT_EQ(readSetting(GameKeys::My_Coins), 0);

        stepFrames(1);
        EXPECT_EQ(engine::shownMessageBoxes(), (std::vector<engine::ShownMessageBox>{kRewardBox, kRewardBox}));
        EXPECT_EQ(coinsOnDisk(), 100) << "both payouts are flushed";

        // Further frames must add no boxes, which would happen if a queued payout stayed in the
        // queue after it ran.
        stepFrames(5);
        EXPECT_EQ(engine::shownMessageBoxes().size(), 2u) << "each completion pays exactly once";
    }
}

TEST_F(PubShareServiceNativesTest, UnityAdsCompletionPaysWhateverTheRewardKind) {
    // The native pays the plain video reward, not the kind-dependent unity-ads path.
    GameSharedService::getGameInstance()->setUnityAdsRewardKind(1);
    // With the reward kind set to 1, the completion still pays the plain 50 coins.
    natives::onUnityAdsVideoCompleted();
    stepFrames(1);
    EXPECT_EQ(coinsOnDisk(), 50);
}

TEST_F(PubShareServiceNativesTest, CompletionsFromHostThreadsArePaidOnTheMainThread) {
    writeSetting(GameKeys::My_Coins, 3);
    // Flushed so that the file already holds 3; the check before the frame can then show that the
    // threads changed nothing on disk.
    engine::SettingsStore::instance().flush();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 5; ++i) {
                // Mixes the two natives within each thread: thread 0 begins with
                // onUnityAdsVideoCompleted, thread 1 with didCompleteVideo, and both alternate
                // from there.
                if ((t + i) % 2)
                    natives::didCompleteVideo();
                else
                    natives::onUnityAdsVideoCompleted();
            }
        });
    }
    // Joining first guarantees that all 20 reports are queued before the single frame, which must
    // then pay every one: 3 + 20 * 50 = 1003.
    for (std::thread& thread : threads) thread.join();
    EXPECT_TRUE(engine::shownMessageBoxes().empty());
    EXPECT_EQ(coinsOnDisk(), 3);

    stepFrames(1);
    EXPECT_EQ(engine::shownMessageBoxes().size(), 20u);
    EXPECT_EQ(coinsOnDisk(), 3 + 20 * 50);
}

TEST_F(PubShareServiceNativesTest, CompletionWhileFramesRunOnTheMainThread) {
    // The host's thread reports while the main loop keeps stepping: every report is paid once.
    std::atomic<bool> done{false};
    std::thread host([&done] {
        for (int i = 0; i < 50; ++i) natives::didCompleteVideo();
        // Set after the last report, so the main loop cannot stop before everything is queued.
        done = true;
    });
    while (!done) stepFrames(1);
    host.join();
    // Reports that arrived too late for the loop's last frame are paid in this one. The total must
    // be 50 boxes and 50 * 50 = 2500 coins.
    stepFrames(1);
    EXPECT_EQ(engine::shownMessageBoxes().size(), 50u);
    EXPECT_EQ(coinsOnDisk(), 2500);
}

// --- the watch-a-video bar ------------------------------------------------------------------

TEST_F(PubShareServiceNativesTest, BarRequestsOfOneFrameMergeIntoOne) {
    // Pairs a request with the log fragment that shows it was carried out, so the bar is observed
    // through the log alone.
    struct Case {
        const char* name;
        void (*request)();
        const char* standIn;
    };
    const Case cases[] = {
        {"show", natives::showWarnVideo, "TQAutoWarnVideo::showWarnVideo"},
        {"remove", natives::removeWarnVideo, "TQAutoWarnVideo::removeWarn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        c.request();
        c.request();
        EXPECT_EQ(linesWith(log, c.standIn), 0) << "the bar is touched on the main loop only";
        stepFrames(1);
        EXPECT_EQ(linesWith(log, c.standIn), 1);
        // The merged request must not come back in later frames.
        stepFrames(2);
        EXPECT_EQ(linesWith(log, c.standIn), 1);

        c.request();
        stepFrames(1);
        EXPECT_EQ(linesWith(log, c.standIn), 2) << "a request after that frame is carried out again";
    }
}

TEST_F(PubShareServiceNativesTest, ShowThenRemoveInOneFrameKeepsTheirOrder) {
    engine::LogCapture log;
    natives::showWarnVideo();
    natives::removeWarnVideo();
    // This show joins the one still waiting at the front of the queue and does not move behind the
    // remove. Three calls therefore give two actions, show and then remove, and the bar ends up
    // removed although show was asked for last.
    natives::showWarnVideo();
    stepFrames(1);
    std::vector<std::string> seen;
    for (const std::string& line : log.lines())
        if (line.find("TQAutoWarnVideo::") != std::string::npos) seen.push_back(line);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0].find("showWarnVideo"), std::string::npos);
    EXPECT_NE(seen[1].find("removeWarn"), std::string::npos);
}

TEST_F(PubShareServiceNativesTest, BarRequestsFromHostThreadsMergeIntoOne) {
    engine::LogCapture log;
    std::vector<std::thread> threads;
    // Six threads with 20 calls each make 120 requests. They are all in before the one frame runs,
    // and must come out as a single action.
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 20; ++i) natives::showWarnVideo();
        });
    for (std::thread& thread : threads) thread.join();
    stepFrames(1);
    EXPECT_EQ(linesWith(log, "TQAutoWarnVideo::showWarnVideo"), 1);
}

TEST_F(PubShareServiceNativesTest, ARequestDroppedWithTheQueueDoesNotBlockTheNext) {
    engine::LogCapture log;
    natives::showWarnVideo();
    engine::Director::instance().reset();  // discards the queued request unrun
    stepFrames(1);
    EXPECT_EQ(linesWith(log, "TQAutoWarnVideo::showWarnVideo"), 0);

    // A request counts as waiting until it runs or its queue is discarded. If the mark outlived
    // the reset, this call would merge into a request that no longer exists and the bar would
    // never be shown again.
    natives::showWarnVideo();
    stepFrames(1);
    EXPECT_EQ(linesWith(log, "TQAutoWarnVideo::showWarnVideo"), 1);
}

// --- the reward offer -----------------------------------------------------------------------

TEST_F(PubShareServiceNativesTest, RewardResponseThenFailureKeepsTheTextsAndClearsTheFlag) {
    GameSharedService* shared = GameSharedService::getGameInstance();
    engine::LogCapture log;
    // No frame is stepped before the checks, since the offer is stored during the call. The name
    // carries a two-byte and a four-byte UTF-8 sequence, which must come back byte for byte.
    natives::didReceiveRewardResponse(false, "http://icons/a.png", "Caf\xC3\xA9 \xF0\x9F\x98\x80", "http://store/a",
                                      "com.example.a", "/local/a");
    EXPECT_TRUE(log.contains(">>>>>>Response1"));
    EXPECT_TRUE(shared->getPreparedForRewardDownload());
    EXPECT_TRUE(shared->getRewardInfoCorrect()) << "the boolean argument is ignored";
    EXPECT_EQ(shared->getRewardIconUrl(), "http://icons/a.png");
    EXPECT_EQ(shared->getRewardAppName(), "Caf\xC3\xA9 \xF0\x9F\x98\x80");
    EXPECT_EQ(shared->getRewardAppUrl(), "http://store/a");
    EXPECT_EQ(shared->getRewardAppID(), "com.example.a");
    EXPECT_EQ(shared->getRewardAppLocalUrl(), "/local/a");

    // A failure withdraws just the mark that the offer is correct. The texts and the prepared flag
    // keep their values, so callers have to look at getRewardInfoCorrect() before using the texts.
    natives::didFailToReceiveRewardResponse();
    EXPECT_TRUE(log.contains(">>>>>>Response3"));
    EXPECT_TRUE(shared->getPreparedForRewardDownload());
    EXPECT_FALSE(shared->getRewardInfoCorrect());
    EXPECT_EQ(shared->getRewardIconUrl(), "http://icons/a.png");
    EXPECT_EQ(shared->getRewardAppName(), "Caf\xC3\xA9 \xF0\x9F\x98\x80");
    EXPECT_EQ(shared->getRewardAppID(), "com.example.a");
    EXPECT_EQ(shared->getRewardAppLocalUrl(), "/local/a");
}

TEST_F(PubShareServiceNativesTest, RewardOffersFromHostThreadsLeaveOneWholeOffer) {
    // Offers written concurrently: the texts each come from some offer, never torn.
    engine::LogCapture quiet;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            // Each thread writes texts ending in its own digit, so any complete name is "name"
            // plus one digit.
            const std::string id = std::to_string(t);
            for (int i = 0; i < 100; ++i)
                natives::didReceiveRewardResponse(true, "icon" + id, "name" + id, "url" + id, "id" + id, "local" + id);
        });
    for (std::thread& thread : threads) thread.join();
    const std::string name = GameSharedService::getGameInstance()->getRewardAppName();
    // Five characters beginning with "name" is what one whole write leaves. Which thread wrote
    // last is open, so the digit is not checked.
    ASSERT_EQ(name.size(), 5u);
    EXPECT_TRUE(name.starts_with("name"));
    EXPECT_TRUE(GameSharedService::getGameInstance()->getRewardInfoCorrect());
}

// --- the writable directory -----------------------------------------------------------------

TEST_F(PubShareServiceNativesTest, WritablePathTakesAnyUtf8AndIgnoresEmpty) {
    // Spaces and multi-byte characters must survive into the real folder name. The checks go
    // through u8path, which reads the bytes as UTF-8 whatever the platform's own encoding is.
    const std::string path = dir_ + "/\xF0\x9F\x93\xB7 fotos \xE4\xB8\xAD";
    natives::setWritablePaht(path);
    EXPECT_EQ(engine::FileUtils::instance().getWritablePath(), path + "/") << "a separator is appended";
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::u8path(path)));
    // A bare file name is resolved against the new writable path, so the picture must turn up
    // inside that folder.
    EXPECT_TRUE(engine::FileUtils::instance().writeStringToFile("x", "shot.png"));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(path + "/shot.png")));

    engine::LogCapture log;
    natives::setWritablePaht("");
    EXPECT_EQ(engine::FileUtils::instance().getWritablePath(), path + "/") << "empty keeps the folder";
    EXPECT_TRUE(log.contains("empty writable path"));
}

TEST_F(PubShareServiceNativesTest, WritablePathFromAHostThread) {
    // Already ends in a separator, so the stored path must equal it with no second one added. It
    // holds as soon as the thread is joined, without a frame.
    const std::string path = dir_ + "/from-host/";
    std::thread host([&] { natives::setWritablePaht(path); });
    host.join();
    EXPECT_EQ(engine::FileUtils::instance().getWritablePath(), path);
}

// --- the rest ---------------------------------------------------------------------------

TEST_F(PubShareServiceNativesTest, EndDirectorAndBalanceReportsChangeNothing) {
    writeSetting(GameKeys::My_Coins, 40);
    engine::LogCapture log;
    natives::changeTotalMoney(999);
    natives::pictureDidSave(1);
    natives::endDirector();
    // Gives anything the three calls might have queued a chance to run before the balance and
    // boxes are checked.
    stepFrames(1);
    EXPECT_TRUE(log.contains("---endDirector"));
    EXPECT_EQ(readSetting(GameKeys::My_Coins), 40) << "the host's balance does not replace the game's";
    EXPECT_TRUE(engine::shownMessageBoxes().empty());
}

}  // namespace
