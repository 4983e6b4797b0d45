// The host stand-in as the game meets it through the Java bridge: answers from the runner's
// settings, the rewarded video completing a second later, notifications, the exit question
// and the recorded calls that scripts check.
#include <gtest/gtest.h>

#include "desktop/NativeCalls.h"
#include "desktop/host/HostStandIn.h"
#include "engine/director/Director.h"

namespace {

using desktop::HostStandIn;

constexpr const char* kHost = HostStandIn::kClassPath;

class HostStandInTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The registry is a singleton and may still hold a lambda that refers to a finished test's
        // local variables, so it is emptied after each test.
        desktop::NativeCalls::instance().clear();
        // Undoes the ended state that the exit test leaves in the shared director.
        engine::Director::instance().reset();
    }

    // A member of the fixture, so it outlives the hosts that the test bodies register on it and
    // that unregister when destroyed.
    engine::DesktopJavaBridge bridge;
};

TEST_F(HostStandInTest, AnswersFromTheRunnerSettings) {
    desktop::HostSettings settings;
    settings.installedApps = {"com.example.other"};
    settings.albumPath = "/data/album/";
    HostStandIn host(bridge, settings);
    EXPECT_EQ(bridge.callStaticString(kHost, "getAppVersion", "()Ljava/lang/String;"), "1.0.0");
    EXPECT_TRUE(bridge.callStaticBool(kHost, "isAppInstalled", "(Ljava/lang/String;)Z", {std::string("com.example.other")}));
    EXPECT_FALSE(bridge.callStaticBool(kHost, "isAppInstalled", "(Ljava/lang/String;)Z", {std::string("com.example.none")}));
    EXPECT_EQ(bridge.callStaticString(kHost, "getAlbumPath", "()Ljava/lang/String;"), "/data/album/");
    EXPECT_EQ(bridge.callStaticString(kHost, "getConfigServer", "()Ljava/lang/String;"), "") << "the build's own";

    desktop::HostSettings custom;
    custom.appVersion = "2.3.4";
    custom.configServer = "https://127.0.0.1:8443/morvane";
    HostStandIn other(bridge, custom);  // re-registers every method
    // The first host is still alive here, so this answer shows that the later registration
    // replaced the earlier one.
    EXPECT_EQ(bridge.callStaticString(kHost, "getAppVersion", "()Ljava/lang/String;"), "2.3.4");
    EXPECT_EQ(bridge.callStaticString(kHost, "getConfigServer", "()Ljava/lang/String;"),
              "https://127.0.0.1:8443/morvane");
}

TEST_F(HostStandInTest, RegistersEveryMethodUnderItsSignatureAndUnregistersAtTheEnd) {
    {
        HostStandIn host(bridge, {});
        for (const HostStandIn::Method& method : HostStandIn::methods())
            EXPECT_TRUE(bridge.isMethodRegistered(kHost, method.name, method.signature)) << method.name;
        // A wrong signature is not the host's method.
        EXPECT_FALSE(bridge.isMethodRegistered(kHost, "showAD", "()V"));
    }
    // Asked after the block closes, once the host's destructor has run; the bridge itself lives
    // on.
    EXPECT_FALSE(bridge.isMethodRegistered(kHost, "showAD", "(Z)V"));
}

TEST_F(HostStandInTest, ARewardedVideoCompletesOneSecondLaterThroughTheNative) {
    int completed = 0;
    // The lambda only counts completions; the empty string it returns carries no error text.
    desktop::NativeCalls::instance().add(HostStandIn::kVideoCompletedNative, [&](const std::vector<std::string>&) {
        ++completed;
        return std::string();
    });
    HostStandIn host(bridge, {});
    bridge.callStaticVoid(kHost, "loadRewardedVideo", "()V");
    // These 59 steps add up to about 0.983 s, so the video is still pending; the 60th step below
    // reaches one second.
    for (int frame = 1; frame < 60; ++frame) host.advance(1.0 / 60);
    EXPECT_EQ(completed, 0);
    host.advance(1.0 / 60);
    EXPECT_EQ(completed, 1);
    // A long further step must not complete the same video again.
    host.advance(5);
    EXPECT_EQ(completed, 1);
    // Two videos in a row complete twice.
    bridge.callStaticVoid(kHost, "loadRewardedVideo", "()V");
    // Started while the first is still pending, so each request needs its own countdown: the count
    // goes from 1 to 3.
    bridge.callStaticVoid(kHost, "loadRewardedVideo", "()V");
    host.advance(1);
    EXPECT_EQ(completed, 3);
}

TEST_F(HostStandInTest, AVideoWithoutANativeOnlyLogs) {
    HostStandIn host(bridge, {});
    bridge.callStaticVoid(kHost, "loadRewardedVideo", "()V");
    host.advance(2);  // must not fail or crash
    std::string seen;
    // The call is recorded even though no native was there to receive its completion.
    EXPECT_TRUE(host.consumeCall("loadRewardedVideo", {}, &seen));
}

TEST_F(HostStandInTest, KeepsLocalNotificationsUntilCancelled) {
    HostStandIn host(bridge, {});
    const char* sig = "(ILjava/lang/String;Ljava/lang/String;I)V";
    bridge.callStaticVoid(kHost, "setLocalNotification", sig, {1, std::string(""), std::string("Bonus!"), 60});
    bridge.callStaticVoid(kHost, "setLocalNotification", sig, {2, std::string(""), std::string("Bonus!"), 86460});
    // Reuses id 1, so it replaces the first notification instead of adding a third. After id 2 is
    // cancelled, one entry remains, holding the later title, text and delay.
    bridge.callStaticVoid(kHost, "setLocalNotification", sig, {1, std::string("t"), std::string("Again"), 5});
    bridge.callStaticVoid(kHost, "cancelLocalNotification", "(I)V", {2});
    std::vector<desktop::LocalNotification> notes = host.localNotifications();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].id, 1);
    EXPECT_EQ(notes[0].title, "t");
    EXPECT_EQ(notes[0].message, "Again");
    EXPECT_EQ(notes[0].delaySeconds, 5);
}

TEST_F(HostStandInTest, ExitQuestionQuitsOnlyOnYes) {
    HostStandIn host(bridge, {});
    bridge.callStaticVoid(kHost, "showExitConfirmDlg", "()V");
    EXPECT_FALSE(engine::Director::instance().isEnded());  // unattended: recorded only
    host.setExitConfirmer([] { return false; });
    bridge.callStaticVoid(kHost, "showExitConfirmDlg", "()V");
    EXPECT_FALSE(engine::Director::instance().isEnded());
    host.setExitConfirmer([] { return true; });
    bridge.callStaticVoid(kHost, "showExitConfirmDlg", "()V");
    EXPECT_TRUE(engine::Director::instance().isEnded());
    // The question is recorded each time, whether it went unanswered or was answered no or yes.
    EXPECT_EQ(host.calls().size(), 3u);
}

// A check searches forward from the oldest unconsumed call and, on a match, discards that call and
// those before it. A failed check discards nothing and lists in `seen` what is left.
TEST_F(HostStandInTest, CheckingACallConsumesTheCallsUpToIt) {
    HostStandIn host(bridge, {});
    bridge.callStaticVoid(kHost, "showAD", "(Z)V", {false});
    bridge.callStaticVoid(kHost, "logFlurryEvent", "(Ljava/lang/String;)V", {std::string("KM_HallScene")});
    bridge.callStaticVoid(kHost, "showAD", "(Z)V", {true});
    bridge.callStaticVoid(kHost, "showMCAdStickee", "(ZI)V", {true, 2});
    std::string seen;
    EXPECT_TRUE(host.consumeCall("showAD", {"true"}, &seen));        // skips the first showAD
    EXPECT_FALSE(host.consumeCall("logFlurryEvent", {}, &seen));     // consumed on the way
    EXPECT_EQ(seen, "showMCAdStickee(true 2)");
    EXPECT_FALSE(host.consumeCall("showMCAdStickee", {"true"}, &seen));  // argument count differs
    // Still finds the call after the failed check above. A class prefix before the method name is
    // accepted, and "*" stands for an argument of whatever value.
    EXPECT_TRUE(host.consumeCall("QXJni.showMCAdStickee", {"*", "2"}, &seen));
    EXPECT_FALSE(host.consumeCall("showMCAdStickee", {}, &seen));
    EXPECT_EQ(seen, "none");
}

}  // namespace
