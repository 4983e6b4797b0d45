// Start-up and lifecycle as the host and the player meet them: the order of host calls,
// the first-launch and bonus-time keys, the director set-up, and the return-from-background
// rules (offer after more than 45 s, nothing on a return without a background phase, one
// configuration refresh 0.4 s later).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "AppTestSupport.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "game/app/AppDelegate.h"
#include "game/app/CustomCBData.h"
#include "game/app/GameApplication.h"
#include "game/app/GameSettingsKeys.h"
#include "game/app/WeakListener.h"
#include "game/hall/KM_StartScene.h"

namespace {

// Runs the game's delegate against a recording host bridge, a silent audio device and a fake
// clock, then checks what reached the host, the settings file and the director. Time moves in two
// separate ways: advancing the clock changes how long the app seems to have been away, while
// stepping frames runs the scheduler that the delayed refresh waits on. The director, scheduler
// and settings store are shared by the whole process, so tests that launch more than once reset
// the director between launches.
constexpr double kLaunchTime = 1700000000.75;

class AppDelegateTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Has to follow the base set-up, which resets the director. With a design width of 640,
        // this frame gives the height the start-up test expects: 640 * 1920 / 1080 = 1137.78.
        engine::Director::instance().setFrameSize({1080, 1920});
        observer_ = engine::Node::create();
        engine::NotificationCenter::instance().addObserver(
            observer_, [this](engine::Ref*) { ++shareEnablePosts_; },
            GameNotifications::NOTIFICATION_SHAREBUTTON_ENABLE);
    }
    void TearDown() override {
        // The callback captures this fixture, so it must be gone before the fixture is destroyed.
        engine::NotificationCenter::instance().removeAllObservers(observer_);
        observer_ = nullptr;
        // Start-up overwrites these two globals; without this the next test would begin with the
        // sizes of the last launch.
        kSizeDevice = kMiniGameSizeDevice = engine::Size(640, 960);
        AppTest::TearDown();
    }

    // Gives the position of the first call to the method. A method that was never called gives the
    // number of recorded calls, which is larger than any real position.
    size_t indexOf(const std::string& method) const {
        auto methods = methodsCalled();
        return static_cast<size_t>(std::find(methods.begin(), methods.end(), method) - methods.begin());
    }

    // Looks for the timer on the delegate's own listener, so a refresh scheduled on another target
    // does not count.
    bool refreshPending(AppDelegate& app) const {
        return engine::Scheduler::instance().isScheduled(
            schedule_selector(WeakListener::doRefreshConfig), app.getWeakListener());
    }

    engine::FakeWallClock clock_{kLaunchTime};
    engine::RefPtr<engine::Node> observer_;
    int shareEnablePosts_ = 0;
};

// Searches the direct children because the title screen is a node inside the running scene, not
// the scene itself. No running scene counts as no title.
bool runningSceneShowsTitle() {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (!scene) return false;
    for (engine::Node* child : scene->getChildren())
        if (dynamic_cast<KM_StartScene*>(child)) return true;
    return false;
}

TEST_F(AppDelegateTest, StartUpTalksToTheHostInOrderAndSetsUpTheDirector) {
    // Host answers have to be registered before the launch, since the launch itself asks for them.
    host("getAppVersion", "()Ljava/lang/String;", engine::JavaResult{std::string("3.1")});
    bridge_->registerMethod(kQXJniClassPath, "isAppInstalled", "(Ljava/lang/String;)Z",
                            [](const engine::JavaArgs& args) {
                                return engine::JavaResult{std::get<std::string>(args[0]) == "com.on"};
                            });
    AppDelegate app;
    app.initGLContextAttrs();
    const engine::GLContextAttrs attrs = engine::Application::getGLContextAttrs();
    EXPECT_EQ((std::vector<int>{attrs.redBits, attrs.greenBits, attrs.blueBits, attrs.alphaBits,
                                attrs.depthBits, attrs.stencilBits}),
              (std::vector<int>{8, 8, 8, 8, 24, 8}));

    engine::LogCapture log;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // Each lrand48 call advances the generator, so the value is taken before reseeding. It matches
    // the first number of a fresh seed only if start-up used that seed and drew nothing
    // afterwards.
    const long drawnAfterStartUp = lrand48();
    srand48(1700000000);
    EXPECT_EQ(drawnAfterStartUp, lrand48()) << "seeded with the launch time in whole seconds";

    // Banner first, then the version for the configuration, then the first reminders.
    const auto methods = methodsCalled();
    ASSERT_FALSE(methods.empty());
    EXPECT_EQ(methods.front(), "loadAD");
    EXPECT_LT(indexOf("loadAD"), indexOf("getAppVersion"));
    EXPECT_LT(indexOf("getAppVersion"), indexOf("setLocalNotification"));
    EXPECT_TRUE(log.contains("app version \"3.1\""));
    const auto reminders = callsOf("setLocalNotification");
    ASSERT_EQ(reminders.size(), 3u);
    EXPECT_EQ(reminders[0].args[0], engine::JavaArg{1});
    EXPECT_EQ(reminders[0].args[3], engine::JavaArg{3600});
    // The third reminder is two days of seconds after the first: 3600 + 172800 = 176400.
    EXPECT_EQ(reminders[2].args[3], engine::JavaArg{3600 + 2 * 86400});

    // The installed-app test of the cross-promotion choice asks the host.
    ASSERT_TRUE(CustomCBData::hasInstalledChecker());
    CustomCBData on, off;
    on.bundleId = "com.on";
    off.bundleId = "com.off";
    EXPECT_TRUE(on.isInstalled());
    EXPECT_FALSE(off.isInstalled());

    // Keys of the first launch, on disk.
    auto disk = storeOnDisk();
    // The clock stood at 1700000000.75, so the fraction is dropped before saving. The key is
    // spelled out here, which makes a changed constant fail instead of passing with both sides
    // renamed.
    EXPECT_EQ(disk->getDoubleForKey("TORVALE_BONUS_PRE_SAVE_TIME"), 1700000000.0);
    EXPECT_EQ(disk->getIntegerForKey("App_first_launch"), 1);

    engine::Director& director = engine::Director::instance();
    EXPECT_FALSE(director.isDisplayStats());
    EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(director.getDesignResolutionSize().width, 640.0f);
    EXPECT_NEAR(director.getDesignResolutionSize().height, 1137.78f, 0.01f);
    EXPECT_EQ(kSizeDevice, director.getDesignResolutionSize());
    EXPECT_EQ(kMiniGameSizeDevice, director.getDesignResolutionSize());
    EXPECT_EQ(director.getContentScaleFactor(), 0.5f);
    ASSERT_NE(director.getNotificationNode(), nullptr);
    EXPECT_EQ(GameSharedService::getGameInstance()->getNotificationRootNode(),
              director.getNotificationNode());

    const auto music = audio_->callsOf("playMusic");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].path, soundPath("game.mp3"));
    EXPECT_TRUE(music[0].loop);
    EXPECT_FLOAT_EQ(engine::AudioEngine::instance().getBackgroundMusicVolume(), 0.2f);
    EXPECT_EQ(audio_->callsOf("preloadMusic").size(), 1u);

    EXPECT_EQ(app.getAddShortcutOfferCount(), 1) << "the launch always offers the prompt";
    ASSERT_NE(app.getWeakListener(), nullptr);
    // Having no parent keeps the listener out of the scene tree, so a scene change cannot take it
    // and its timer along.
    EXPECT_EQ(app.getWeakListener()->getParent(), nullptr);

    stepFrames(1);
    EXPECT_TRUE(runningSceneShowsTitle());
}

TEST_F(AppDelegateTest, HighRetinaPlatformsUseTheIpadFolderInsteadOfHalfScale) {
    engine::Director::instance().setTargetPlatform(engine::TargetPlatform::iPad);
    engine::Director::instance().setFrameSize({1536, 2048});
    // The launch changes the shared search paths, so they are saved here and put back at the end
    // together with the platform.
    const auto searchPaths = engine::FileUtils::instance().getSearchPaths();
    {
        AppDelegate app;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        EXPECT_EQ(engine::Director::instance().getContentScaleFactor(), 1.0f);
        // This frame is wider than 2:3, so the height stays at 960 and the width grows: 960 * 1536
        // / 2048 = 720.
        EXPECT_EQ(kSizeDevice, engine::Size(720, 960));
        const auto now = engine::FileUtils::instance().getSearchPaths();
        ASSERT_FALSE(now.empty());
        EXPECT_NE(now.back().find("ipad/"), std::string::npos);
    }
    engine::FileUtils::instance().setSearchPaths(searchPaths);
    engine::Director::instance().setTargetPlatform(engine::TargetPlatform::Android);
}

// One starting state of the saved bonus time. With stored false nothing is written and value only
// labels a failure; with rescheduled false the value must stay on disk as it was.
struct BonusCase {
    bool stored;
    double value;
    bool rescheduled;
};

TEST_F(AppDelegateTest, BonusTimeBelowOneCountsAsUnset) {
    for (BonusCase c : {BonusCase{false, 0, true}, BonusCase{true, 0.5, true},
                        BonusCase{true, 1.0, false}, BonusCase{true, 1600000000.0, false}}) {
        // The previous case's launch left its own keys behind, and they would hide the unset case.
        engine::SettingsStore::instance().removeAllKeys();
        if (c.stored) writeSetting(GameKeys::TORVALE_BONUS_PRE_SAVE_TIME, c.value);
        // Drops the host calls of the previous case, so the reminders counted below belong to this
        // launch alone.
        bridge_->clearRecordedCalls();
        {
            AppDelegate app;
            ASSERT_TRUE(app.applicationDidFinishLaunching());
        }
        // Runs after the inner block has destroyed the delegate. The frame size is set again for
        // the next launch.
        engine::Director::instance().reset();
        engine::Director::instance().setFrameSize({1080, 1920});
        EXPECT_EQ(callsOf("setLocalNotification").size(), c.rescheduled ? 3u : 0u) << c.value;
        EXPECT_EQ(storeOnDisk()->getDoubleForKey("TORVALE_BONUS_PRE_SAVE_TIME"),
                  c.rescheduled ? 1700000000.0 : c.value)
            << c.value;
    }
}

TEST_F(AppDelegateTest, ManyBonusesCollectedCancelsTheRemindersInstead) {
    // No bonus time is stored, which alone would schedule three reminders; the count of 10 turns
    // them into three cancellations.
    writeSetting(GameKeys::TORVALE_CURRENT_BONUS_TIMES, 10);
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_TRUE(callsOf("setLocalNotification").empty());
    EXPECT_EQ(callsOf("cancelLocalNotification").size(), 3u);
}

TEST_F(AppDelegateTest, FirstLaunchFlagIsSetOnceAndThenLeftAlone) {
    {
        AppDelegate app;
        app.applicationDidFinishLaunching();
    }
    EXPECT_EQ(storeOnDisk()->getIntegerForKey("App_first_launch"), 1);
    engine::Director::instance().reset();
    // Start-up itself writes 1, so a 7 that survives shows the key was left alone and not written
    // again.
    writeSetting(GameKeys::App_first_launch, 7);
    {
        AppDelegate app;
        app.applicationDidFinishLaunching();
    }
    EXPECT_EQ(storeOnDisk()->getIntegerForKey("App_first_launch"), 7);
}

// No host method is registered here: the version falls back to an empty string and the installed
// test to false.
TEST_F(AppDelegateTest, StartUpGoesOnWithoutAnyHostMethod) {
    engine::LogCapture log;
    AppDelegate app;
    EXPECT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_TRUE(log.contains("app version \"\""));
    CustomCBData entry;
    entry.bundleId = "com.any";
    EXPECT_FALSE(entry.isInstalled());
}

TEST_F(AppDelegateTest, ReturnOffersThePromptOnlyAfterMoreThan45Seconds) {
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    ASSERT_EQ(app.getAddShortcutOfferCount(), 1);

    app.applicationDidEnterBackground();
    EXPECT_FALSE(engine::Director::instance().isAnimating());
    EXPECT_TRUE(app.getIsInBackground());
    EXPECT_EQ(app.getBackgroundTime(), 1700000000);
    // Both ends count in whole seconds. The return comes at 1700000045.75, and measured from the
    // stored 1700000000 that would be 45.75 and pass the limit; without the fraction it is exactly
    // 45.
    clock_.advance(45);
    app.applicationWillEnterForeground();
    EXPECT_TRUE(engine::Director::instance().isAnimating());
    EXPECT_EQ(shareEnablePosts_, 1);
    EXPECT_EQ(app.getAddShortcutOfferCount(), 1) << "45 s is not enough";

    app.applicationDidEnterBackground();
    clock_.advance(46);
    app.applicationWillEnterForeground();
    EXPECT_EQ(shareEnablePosts_, 2);
    EXPECT_EQ(app.getAddShortcutOfferCount(), 2) << "46 s offers the prompt";
}

TEST_F(AppDelegateTest, ReturnWithoutABackgroundPhaseDoesNothing) {
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // Far beyond the 45 s limit, so only the missing background phase can hold the offer back.
    clock_.advance(600);
    app.applicationWillEnterForeground();  // never went to the background
    EXPECT_EQ(shareEnablePosts_, 0);
    EXPECT_EQ(app.getAddShortcutOfferCount(), 1);
    EXPECT_FALSE(refreshPending(app));

    app.applicationDidEnterBackground();
    clock_.advance(100);
    app.applicationWillEnterForeground();
    // One second of frames lets the 0.4 s refresh of the first return run out, so a pending one
    // below could only come from the second return.
    stepFrames(60);
    app.applicationWillEnterForeground();  // a second return in a row
    EXPECT_EQ(shareEnablePosts_, 1);
    EXPECT_EQ(app.getAddShortcutOfferCount(), 2);
    EXPECT_FALSE(refreshPending(app));
}

TEST_F(AppDelegateTest, ReturnRefreshesTheConfigurationOnce0Point4SecondsLater) {
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    stepFrames(1);
    app.applicationDidEnterBackground();
    clock_.advance(5);
    // Capture starts after the launch, so lines logged during start-up are not counted.
    engine::LogCapture log;
    app.applicationWillEnterForeground();
    EXPECT_TRUE(refreshPending(app));

    // Another scene takes over meanwhile: the refresh does not depend on it.
    engine::Director::instance().replaceScene(engine::Scene::create());
    stepFrames(23);  // 0.383 s
    EXPECT_TRUE(refreshPending(app));
    EXPECT_FALSE(log.contains("AppConfig::refreshConfig"));

    stepFrames(2);  // 0.417 s
    EXPECT_FALSE(refreshPending(app));
    // Two more seconds would be enough for a repeating 0.4 s timer to fire several times, so a
    // count of one shows that it runs once.
    stepFrames(120);
    const auto lines = log.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.find("AppConfig::refreshConfig") != std::string::npos;
                            }),
              1);
}

TEST(GameApplication, InstallsTheFactoryOfTheGameDelegate) {
    installGameApplication();
    std::unique_ptr<engine::Application> app = engine::Application::create();
    ASSERT_NE(app, nullptr);
    EXPECT_NE(dynamic_cast<AppDelegate*>(app.get()), nullptr);
    EXPECT_EQ(engine::Application::getInstance(), app.get());
    // The factory outlives this test, so an empty one is put back to keep later tests from
    // creating the game's delegate.
    engine::Application::setFactory({});
}

}  // namespace
