// The shared game state: the rewarded-video payout (one payout per finished video, from any
// thread), sound preloading on the scheduler, pass flags, tool records and the resets.
#include <gtest/gtest.h>

#include <climits>
#include <thread>
#include <vector>

#include "AppTestSupport.h"
#include "engine/core/Log.h"
#include "game/app/BalanceCredit.h"
#include "game/app/GameRefArray.h"
#include "game/app/GameSettingsKeys.h"

namespace {

// Requests rewards, steps frames and checks three results: posted notifications, shown message
// boxes and the settings file. The fixture hangs one observer on five notification names and
// appends each post to posts_ in order of arrival. Coin requests are only queued when made and
// take effect in the next frame, so the tests first check that nothing has changed, then step,
// then check the payout. Reading through storeOnDisk shows that a value was flushed, not merely
// set in memory.
class SharedServiceTest : public AppTest {
protected:
    // The base sets up first here and tears down last, so the observer exists only while the
    // base's environment does.
    void SetUp() override {
        AppTest::SetUp();
        observer_ = engine::Node::create();
        for (const char* name : {GameNotifications::NOTIFICATION_COINS_NUM_CHANGE,
                                 GameNotifications::NOTIFICATION_VIDEO_COMPLETED_UNLOCK_TOOL,
                                 GameNotifications::NOTIFICATION_VIDEO_COMPLETED_UNLOCK_SCENE,
                                 GameNotifications::NOTIFICATION_UNITYADS_UNLOCK_ITEM_SUCCESS,
                                 GameNotifications::NOTIFICATION_QUELLO_SPA_UNLOCK_QUELLO}) {
            // The name is captured by value because the loop variable is gone by the time a post
            // arrives. The observer node serves as the handle under which all five callbacks are
            // later removed.
            engine::NotificationCenter::instance().addObserver(
                observer_, [this, name](engine::Ref*) { posts_.push_back(name); }, name);
        }
    }
    void TearDown() override {
        // The callbacks hold a pointer to this fixture, so they must go before it is destroyed; a
        // later post would otherwise write into a dead posts_.
        engine::NotificationCenter::instance().removeAllObservers(observer_);
        observer_ = nullptr;
        AppTest::TearDown();
    }
    int postsOf(const std::string& name) const {
        int n = 0;
        // The comparison yields 0 or 1, which is added to the count.
        for (const auto& p : posts_) n += p == name;
        return n;
    }

    engine::RefPtr<engine::Node> observer_;
    // Kept in arrival order, so comparing the whole vector checks the sequence too. Tests with
    // several stages clear it between them.
    std::vector<std::string> posts_;
};

GameSharedService* shared() { return GameSharedService::getGameInstance(); }

// Both entry points queue the same reward. The requests must be counted, not kept as a flag, or
// two in one frame would merge into a single payout.
TEST_F(SharedServiceTest, TwoVideosFinishedInOneFramePayTwice) {
    shared()->onVideoCompleted();
    shared()->addCoins();
    EXPECT_TRUE(engine::shownMessageBoxes().empty()) << "the payout waits for the next frame";
    EXPECT_EQ(readSetting(GameKeys::My_Coins), 0);

    // One frame settles both requests: two boxes, two coin notifications and 2 * 50 = 100 coins in
    // the file.
    stepFrames(1);
    const engine::ShownMessageBox box{"You've got 50 coins!", "Congratulations!"};
    EXPECT_EQ(engine::shownMessageBoxes(), (std::vector<engine::ShownMessageBox>{box, box}));
    EXPECT_EQ(storeOnDisk()->getIntegerForKey("My_Coins"), 100);
    EXPECT_EQ(postsOf(GameNotifications::NOTIFICATION_COINS_NUM_CHANGE), 2);

    // Further frames show that a settled request is gone from the queue.
    stepFrames(3);
    EXPECT_EQ(engine::shownMessageBoxes().size(), 2u) << "each request pays exactly once";
}

TEST_F(SharedServiceTest, VideoOnAnEmptyStoreLeavesFiftyCoins) {
    shared()->onVideoCompleted();
    stepFrames(1);
    // The default of -1 separates a missing key from a stored balance.
    EXPECT_EQ(storeOnDisk()->getIntegerForKey("My_Coins", -1), 50);
}

// Four threads make five requests each, so 20 payouts are due and the balance must end at 7 + 20 *
// 50 = 1007. A request lost in a race would show up as a missing box and 50 coins too few.
TEST_F(SharedServiceTest, VideosFinishedOnHostThreadsArePaidOnTheMainThread) {
    writeSetting(GameKeys::My_Coins, 7);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 5; ++i) GameSharedService::getGameInstance()->onVideoCompleted();
        });
    for (auto& thread : threads) thread.join();
    // All threads have been joined, so every request is already in, yet the balance is untouched:
    // paying is left to the thread that steps the frames.
    EXPECT_EQ(readSetting(GameKeys::My_Coins), 7);
    stepFrames(1);
    EXPECT_EQ(engine::shownMessageBoxes().size(), 20u);
    EXPECT_EQ(storeOnDisk()->getIntegerForKey("My_Coins"), 7 + 20 * 50);
}

TEST_F(SharedServiceTest, OtherDeferredRewards) {
    // Video unlock: a tool by default; a scene once, then back to a tool.
    shared()->_onVideoCompleted(0);
    // The scene choice lasts for one completion. The next call posts the scene notification and
    // puts the state back to the tool, so callers must set it again before each scene unlock.
    // These direct calls post at once, with no frame stepped.
    shared()->setUnlockStateOnVideoCompleted(kUnlockSceneOnVideoCompleted);
    shared()->_onVideoCompleted(0);
    EXPECT_EQ(shared()->getUnlockStateOnVideoCompleted(), kUnlockToolOnVideoCompleted);
    EXPECT_EQ(posts_, (std::vector<std::string>{"NOTIFICATION_VIDEO_COMPLETED_UNLOCK_TOOL",
                                                "NOTIFICATION_VIDEO_COMPLETED_UNLOCK_SCENE"}));
    posts_.clear();

    // Kind 1 unlocks an item and pays no coins. Both requests are settled in the same frame, in
    // the order they were made.
    shared()->setUnityAdsRewardKind(1);
    shared()->onUnityAdsVideoCompleted();
    shared()->unlockQuello();
    stepFrames(1);
    EXPECT_EQ(posts_, (std::vector<std::string>{"NOTIFICATION_UNITYADS_UNLOCK_ITEM_SUCCESS",
                                                "NOTIFICATION_QUELLO_SPA_UNLOCK_QUELLO"}));
    posts_.clear();

    shared()->setUnityAdsRewardKind(2);
    shared()->onUnityAdsVideoCompleted();
    stepFrames(1);
    EXPECT_EQ(readSetting(GameKeys::My_Coins), 50);
    EXPECT_EQ(engine::shownMessageBoxes().size(), 1u);
    // One payout of kind 2 posts the coin change twice, whereas a plain video payout posts it
    // once. Observers must therefore not treat each post as a separate credit.
    EXPECT_EQ(postsOf(GameNotifications::NOTIFICATION_COINS_NUM_CHANGE), 2);

    // An unknown kind is logged and dropped, so the balance stays at the 50 paid before.
    shared()->setUnityAdsRewardKind(0);
    engine::LogCapture log;
    shared()->onUnityAdsVideoCompleted();
    stepFrames(1);
    EXPECT_TRUE(log.contains("unknown video reward kind 0"));
    EXPECT_EQ(readSetting(GameKeys::My_Coins), 50);
}

// Loading is spread over time: the music goes first, within the call itself, and the effects
// follow from a repeating schedule. A frame is a sixtieth of a second, so the first effect is due
// between frames 5 and 7, and the second by frame 13.
TEST_F(SharedServiceTest, PreloadsTheMusicAtOnceAndOneEffectPerTenthOfASecond) {
    shared()->preloadSoundEffect();
    ASSERT_EQ(audio_->callsOf("preloadMusic").size(), 1u);
    EXPECT_EQ(audio_->callsOf("preloadMusic")[0].path, soundPath("game.mp3"));

    stepFrames(5);  // 0.083 s
    EXPECT_TRUE(audio_->callsOf("preloadEffect").empty());
    stepFrames(2);  // 0.117 s
    EXPECT_EQ(audio_->callsOf("preloadEffect").size(), 1u);
    stepFrames(6);  // 0.217 s
    EXPECT_EQ(audio_->callsOf("preloadEffect").size(), 2u);

    // Two more seconds are ample for ten effects at a tenth of a second each.
    stepFrames(120);
    std::vector<std::string> effects;
    for (const auto& call : audio_->callsOf("preloadEffect")) effects.push_back(call.path);
    std::vector<std::string> expected;
    // The file name table ends with a null pointer, which stops the loop.
    for (int i = 0; soundEffectFileNames[i]; ++i)
        expected.push_back(soundPath(soundEffectFileNames[i]));
    // The expected list comes from the same table as the code under test, so the literal count is
    // what notices an entry lost from that table.
    EXPECT_EQ(effects.size(), 10u);
    EXPECT_EQ(effects, expected);
    EXPECT_EQ(engine::Scheduler::instance().entryCount(shared()), 0u) << "the schedule stops itself";
}

TEST_F(SharedServiceTest, PassFlagsAreWrittenAndFlushed) {
    // The first number in the key comes from the method's name and the second from its argument:
    // Second with 1 gives LEVEL_2_PASSED_1.
    shared()->setIsPassLevelSecond(true, 1);
    shared()->setIsPassLevelFourth(true, 2);
    auto disk = storeOnDisk();
    EXPECT_TRUE(disk->getBoolForKey("LEVEL_2_PASSED_1"));
    EXPECT_TRUE(disk->getBoolForKey("LEVEL_4_PASSED_2"));
    EXPECT_FALSE(disk->hasKey("LEVEL_1_PASSED_1"));
}

// The service copies the list but shares its elements. Before the first set the getter returns
// null, so callers have to check for it.
TEST_F(SharedServiceTest, ToolsArrayIsAShallowCopy) {
    EXPECT_EQ(shared()->getToolsArray(), nullptr);
    engine::RefPtr<GameRefArray> empty = GameRefArray::create();
    shared()->setToolsArray(empty);
    ASSERT_NE(shared()->getToolsArray(), nullptr);
    EXPECT_EQ(shared()->getToolsArray()->count(), 0u);
    // Even an empty array is copied and not adopted.
    EXPECT_NE(shared()->getToolsArray(), empty.get());

    engine::RefPtr<GameRefArray> tools = GameRefArray::create();
    engine::RefPtr<engine::Node> a = engine::Node::create(), b = engine::Node::create();
    tools->addObject(a);
    tools->addObject(b);
    shared()->setToolsArray(tools);
    tools->removeAllObjects();  // the kept copy does not follow the caller's array
    GameRefArray* kept = shared()->getToolsArray();
    ASSERT_EQ(kept->count(), 2u);
    // Pointer equality shows that the nodes themselves were not cloned.
    EXPECT_EQ(kept->objectAtIndex(0), a.get());
    EXPECT_EQ(kept->objectAtIndex(1), b.get());

    // Passing null leaves an empty array, not the null pointer of the start.
    shared()->setToolsArray(nullptr);
    EXPECT_EQ(shared()->getToolsArray()->count(), 0u);
}

TEST_F(SharedServiceTest, StartValuesAndResets) {
    EXPECT_EQ(shared()->getNotificationRootNode(), nullptr);
    EXPECT_EQ(shared()->getPeopleIndex(), 1);
    EXPECT_TRUE(shared()->getIsPlayMusic());
    EXPECT_EQ(shared()->getUnlockStateOnPlayMiniGames(), kUnlockToolOnPlayMiniGames);
    ASSERT_NE(shared()->screenshotNodes.get(), nullptr);
    EXPECT_EQ(shared()->screenshotNodes->count(), 0u);

    shared()->setPeopleIndex(3);
    shared()->setNewDoorIndex(2);
    // A partial reset leaves both indexes alone.
    shared()->resetPart();
    EXPECT_EQ(shared()->getPeopleIndex(), 3);
    EXPECT_EQ(shared()->getNewDoorIndex(), 2);
    shared()->resetAll();
    // A full reset sets the people index to 0, which differs from its start value of 1.
    EXPECT_EQ(shared()->getPeopleIndex(), 0);
}

TEST_F(SharedServiceTest, RewardOfferTextsAreCopiedAndNullIsEmpty) {
    std::string url = "http://x/icon.png";
    shared()->setRewardIconUrl(url.c_str());
    // Changes the caller's buffer after the call; a service that kept only the pointer would now
    // return the changed text.
    url[0] = 'X';
    shared()->setRewardAppName(nullptr);
    shared()->setPreparedForRewardDownload(true);
    EXPECT_EQ(shared()->getRewardIconUrl(), "http://x/icon.png");
    EXPECT_EQ(shared()->getRewardAppName(), "");
    EXPECT_TRUE(shared()->getPreparedForRewardDownload());
}

// Every credit of the game adds through one function that stops at the ends of the range.
TEST(BalanceCreditTest, CreditsStopAtTheLargestBalance) {
    struct Case {
        int balance, amount, expected;
    };
    // Adding 50 to INT_MAX - 7 would overflow a signed int, which is undefined, so the sum has to
    // be limited and not merely corrected afterwards. The limit holds at both ends. Zero is no
    // limit: -10 + 5 stays -5.
    for (Case c : {Case{20, 50, 70}, Case{INT_MAX - 7, 50, INT_MAX}, Case{INT_MAX, 1, INT_MAX}, Case{INT_MAX, 0, INT_MAX},
                   Case{INT_MIN, -1, INT_MIN}, Case{-10, 5, -5}}) {
        EXPECT_EQ(creditBalance(c.balance, c.amount), c.expected) << c.balance << " + " << c.amount;
    }
}

}  // namespace
