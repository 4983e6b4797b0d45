// The bridge facades as the host sees them: the method, signature and arguments of every
// forwarded call, the fallbacks when the host lacks a method or answers the wrong type, and
// the daily-bonus reminder schedule.
#include <gtest/gtest.h>

#include <functional>

#include "AppTestSupport.h"
#include "engine/core/Log.h"
#include "game/app/QXFacades.h"
#include "game/app/QXJniCalls.h"

namespace {

using engine::JavaArgs;
using engine::JavaCall;
using engine::JavaResult;

// Drives the facades against a bridge that records every Java call, then compares the recorded
// list with the expected one, order included. The plain forwards share one table: a row pairs a
// callable with the method, signature and arguments it must produce, and hostCall turns these into
// a JavaCall that is compared whole. The other tests register answers on the bridge, or leave a
// method unregistered, and check what comes back to the native caller. The recorded list grows
// with each call, so a check of one step alone needs the list cleared first.
struct Forward {
    // Label printed when a row fails. It is separate from method because two rows may expect the
    // same host method, as the two loadChartBoost rows do.
    const char* what;
    // Held as a callable so that building the table records nothing; the facade runs only when the
    // loop reaches its row.
    std::function<void()> call;
    const char* method;
    const char* signature;
    // Compared by type as well as by value. Text is wrapped in std::string because a bare literal
    // is a pointer, which a variant may take as a bool under some language versions.
    JavaArgs args;
};

// Fills in the class path, so each comparison also checks that the call went to the expected Java
// class. Leaving out args means the call must carry no arguments.
JavaCall hostCall(const char* method, const char* signature, JavaArgs args = {}) {
    return JavaCall{kQXJniClassPath, method, signature, std::move(args)};
}

using FacadeTest = AppTest;

// Facade names and host names are not always the same: moveAdToTop reaches moveAdTop, showStickee
// reaches showMCAdStickee and showRewardedVideo reaches loadRewardedVideo. Arguments can differ
// too: showInmobi takes none but sends true, while both forms of loadChartBoost send nothing, so
// the flag never reaches the host.
TEST_F(FacadeTest, EachFacadeForwardsToItsHostMethod) {
    const std::string S = "(Ljava/lang/String;)V";
    // The signatures are JNI descriptors, with parameter types in brackets and the return type
    // after them. For example, (ZI)V takes a boolean and an int and returns nothing, which matches
    // the arguments true and 2 of showStickee. A method whose Java side changes its parameters
    // needs both columns changed together.
    const std::vector<Forward> table = {
        {"loadAD", [] { QXAD::loadAD(); }, "loadAD", "()V", {}},
        {"showAD", [] { QXAD::showAD(false); }, "showAD", "(Z)V", {false}},
        {"removeAD", [] { QXAD::removeAD(); }, "removeAD", "()V", {}},
        {"moveAdToTop", [] { QXAD::moveAdToTop(); }, "moveAdTop", "()V", {}},
        {"moveAdToBottom", [] { QXAD::moveAdToBottom(); }, "moveAdDown", "()V", {}},
        {"showStickee", [] { QXAD::showStickee(true, 2); }, "showMCAdStickee", "(ZI)V", {true, 2}},
        {"showInmobi", [] { QXAD::showInmobi(); }, "showInmobi", "(Z)V", {true}},
        {"showInterstritial", [] { QXAD::showInterstritial(); }, "showADInterstritial", "()V", {}},
        {"isCacheRewardedVideo", [] { QXAD::isCacheRewardedVideo(); }, "isCacheRewardedVideo", "()Z", {}},
        {"showRewardedVideo", [] { QXAD::showRewardedVideo(); }, "loadRewardedVideo", "()V", {}},
        {"showUnityAds", [] { QXAD::showUnityAds(); }, "showUnityAds", "()V", {}},
        {"logFlurryEvent", [] { QXAD::logFlurryEvent(QXAnalyticsEvents::KM_HallScene); },
         "logFlurryEvent", "(Ljava/lang/String;)V", {std::string("KM_HallScene")}},
        {"logFlurryTimedEvent", [] { QXAD::logFlurryTimedEvent(QXAnalyticsEvents::MiniGames); },
         "logFlurryTimedEvent", "(Ljava/lang/String;)V", {std::string("MiniGames")}},
        {"endFlurryTimedEvent", [] { QXAD::endFlurryTimedEvent("MiniGames"); },
         "endFlurryTimedEvent", "(Ljava/lang/String;)V", {std::string("MiniGames")}},
        {"showNativeShareUI", [] { QXSharers::showNativeShareUI("", "/w/shot.png"); },
         "showNativeShareUI", "(Ljava/lang/String;Ljava/lang/String;)V",
         {std::string(), std::string("/w/shot.png")}},
        {"saveToAlbumWithFile", [] { QXSharers::saveToAlbumWithFile("/a.png"); },
         "saveToAlbumWithFile", "(Ljava/lang/String;)V", {std::string("/a.png")}},
        {"shareByEmailWithFile", [] { QXSharers::shareByEmailWithFile("/a.png"); },
         "shareByEmailWithFile", "(Ljava/lang/String;)V", {std::string("/a.png")}},
        {"showPickPhotoWindow", [] { QXSharers::showPickPhotoWindow(); }, "showPickPhotoWindow", "()V", {}},
        {"showLoadingIndicator", [] { QXSharers::showLoadingIndicator(); }, "showLoadingIndicator", "()V", {}},
        {"hideLoadingIndicator", [] { QXSharers::hideLoadingIndicator(); }, "hideLoadingIndicator", "()V", {}},
        {"getAppVersion", [] { QXSpread::getAppVersion(); }, "getAppVersion", "()Ljava/lang/String;", {}},
        {"getAlbumPath", [] { QXSpread::getAlbumPath(); }, "getAlbumPath", "()Ljava/lang/String;", {}},
        {"isAppInstalled", [] { QXSpread::isAppInstalled("com.x.y"); }, "isAppInstalled",
         "(Ljava/lang/String;)Z", {std::string("com.x.y")}},
        {"showPrivacyPolicy", [] { QXSpread::showPrivacyPolicy(); }, "showPrivacyPolicy", "()V", {}},
        {"open3355kUrl", [] { QXSpread::open3355kUrl(); }, "open3355kUrl", "()V", {}},
        {"addToScreen", [] { QXSpread::addToScreen(); }, "addToScreen", "()V", {}},
        {"loadChartBoost(true)", [] { QXSpread::loadChartBoost(true); }, "loadChartBoost", "()V", {}},
        {"loadChartBoost(false)", [] { QXSpread::loadChartBoost(false); }, "loadChartBoost", "()V", {}},
        {"showMoreApp", [] { QXSpread::showMoreApp(); }, "showMoreApp", "()V", {}},
        {"showChargingBoostAlert", [] { QXSpread::showChargingBoostAlert(); }, "showChargingBoostAlert", "()V", {}},
        {"isChargingBoostOpen", [] { QXSpread::isChargingBoostOpen(); }, "isChargingBoostOpen", "()Z", {}},
        {"shouldShowReward", [] { QXSpread::shouldShowReward(); }, "shouldShowReward", "()Z", {}},
        {"loadRewardRequest", [] { QXSpread::loadRewardRequest("r"); }, "loadRewardRequest", "(Ljava/lang/String;)V", {std::string("r")}},
        {"cancleRewardRequest", [] { QXSpread::cancleRewardRequest(); }, "cancleRewardRequest", "()V", {}},
        {"cancelLocalNotification", [] { QXSpread::cancelLocalNotification(2); }, "cancelLocalNotification", "(I)V", {2}},
        {"showExitConfirmDlgJNI", [] { showExitConfirmDlgJNI(); }, "showExitConfirmDlg", "()V", {}},
        {"cancelIssuedNotificationJNI", [] { cancelIssuedNotificationJNI(3); }, "cancelIssuedNotification", "(I)V", {3}},
        {"canShareJNI", [] { canShareJNI(); }, "canShare", "()Z", {}},
        {"loadInmobiJNI", [] { loadInmobiJNI(); }, "loadInmobi", "()V", {}},
        {"showTJJNI", [] { showTJJNI(); }, "showTJ", "()V", {}},
        {"openFullVersionURLJNI", [] { openFullVersionURLJNI(); }, "openFullVersionURL", "()V", {}},
    };
    for (const Forward& f : table) {
        // Without this the list would still hold the calls of earlier rows and the one-element
        // comparison below would fail from the second row on.
        bridge_->clearRecordedCalls();
        f.call();
        // Comparing the whole list, not just its last entry, also catches a facade that makes a
        // second call or none. The rows register no answers, so a call is recorded even when
        // nobody replies to it.
        EXPECT_EQ(bridge_->recordedCalls(),
                  (std::vector<JavaCall>{hostCall(f.method, f.signature, f.args)}))
            << f.what;
    }
}

// These entry points end on the native side. The list of host calls is never cleared here, so the
// single check at the end covers everything called before it.
TEST_F(FacadeTest, CallsWithoutAHostCounterpartReachNothing) {
    QXAD::cacheInterstritial();
    QXSpread::saveStartGameFlurryEvent();
    QXSpread::schedulePrincessNotification();
    QXSharers::pictureDidSave(1);
    QXSharers::hideActivity();
    // Both answers are true although no host call is recorded, so they are settled natively and do
    // not depend on the device.
    EXPECT_TRUE(QXAD::hasMoreApps());
    EXPECT_TRUE(QXSharers::isSupportNativeShare());
    // The capture has to exist before openUrl runs, because the two log lines are the only trace
    // this test can see of that call.
    engine::LogCapture log;
    QXSpread::openUrl("i", "n", "u", "l", "id");
    EXPECT_TRUE(log.contains(">>>>>>openRewardUrl1"));
    EXPECT_TRUE(log.contains(">>>>>>openRewardUrl2"));
    EXPECT_TRUE(bridge_->recordedCalls().empty());
}

// With no host method registered, text answers fall back to an empty string and yes-or-no answers
// to false. Callers therefore cannot tell a missing method from a real empty or negative answer.
TEST_F(FacadeTest, MissingHostMethodsAnswerTheFallbacks) {
    engine::LogCapture log;
    EXPECT_EQ(QXSpread::getAppVersion(), "");
    EXPECT_EQ(QXSpread::getAlbumPath(), "");
    EXPECT_FALSE(QXSpread::isAppInstalled("com.x"));
    EXPECT_FALSE(QXAD::isCacheRewardedVideo());
    EXPECT_FALSE(QXSpread::isChargingBoostOpen());
    EXPECT_FALSE(QXSpread::shouldShowReward());
    QXAD::loadAD();  // an action simply does nothing
    // The logged text joins class, method and descriptor, so it identifies one exact overload.
    EXPECT_TRUE(log.contains("QXJni.getAppVersion()Ljava/lang/String;"));
}

// Here the methods do exist, so the lookup succeeds and the fallback has to come from checking the
// type of the answer.
TEST_F(FacadeTest, HostAnswersOfTheWrongTypeAnswerTheFallbacks) {
    host("getAppVersion", "()Ljava/lang/String;", JavaResult{42});
    // The text is not parsed: even "yes" counts as false, because only a boolean result is
    // accepted for a method that returns Z.
    host("isAppInstalled", "(Ljava/lang/String;)Z", JavaResult{std::string("yes")});
    // A default-constructed result carries no boolean, which is treated like any other wrong type.
    host("isCacheRewardedVideo", "()Z", JavaResult{});
    EXPECT_EQ(QXSpread::getAppVersion(), "");
    EXPECT_FALSE(QXSpread::isAppInstalled("com.x"));
    EXPECT_FALSE(QXAD::isCacheRewardedVideo());
}

TEST_F(FacadeTest, HostAnswersPassThrough) {
    host("getAppVersion", "()Ljava/lang/String;", JavaResult{std::string("1.4.2")});
    host("isCacheRewardedVideo", "()Z", JavaResult{true});
    // Registered as a function instead of a fixed answer, so that the reply depends on the package
    // name. That shows the argument arrives intact as well as the result: "com.on" gives true and
    // "com.off" gives false.
    bridge_->registerMethod(kQXJniClassPath, "isAppInstalled", "(Ljava/lang/String;)Z",
                            [](const JavaArgs& args) {
                                // std::get throws if the argument is not a string, so a facade
                                // that passed another type would not go unnoticed.
                                return JavaResult{std::get<std::string>(args[0]) == "com.on"};
                            });
    EXPECT_EQ(QXSpread::getAppVersion(), "1.4.2");
    EXPECT_TRUE(QXAD::isCacheRewardedVideo());
    EXPECT_TRUE(QXSpread::isAppInstalled("com.on"));
    EXPECT_FALSE(QXSpread::isAppInstalled("com.off"));
    // A null C text crosses as an empty Java string.
    EXPECT_FALSE(QXSpread::isAppInstalled(nullptr));
    // Takes the latest of the calls made above. The list must hold one empty string; an empty
    // argument list would not match the descriptor.
    EXPECT_EQ(callsOf("isAppInstalled").back().args, (JavaArgs{std::string()}));
}

// The four parameters are, in order, the reminder's id, a text that is empty in all calls here,
// the message and the delay in seconds.
const char* kNotify = "(ILjava/lang/String;Ljava/lang/String;I)V";
const std::string kMessage = "Your Daily Bonus is ready! Get it Now!";

// The reminders use the fixed ids 1, 2 and 3, which is what lets a later call find and replace
// them without remembering anything.
TEST_F(FacadeTest, BonusRemindersReplaceEarlierOnesOneDayApart) {
    QXSpread::scheduleBonusNotification(3600);
    // All three cancels come before the first set. Since cancel and set share the ids, a cancel
    // issued after its set would remove the new reminder. With a first delay of 3600 the others
    // are 90000 and 176400 seconds, each 86400 after the one before.
    const std::vector<JavaCall> once = {
        hostCall("cancelLocalNotification", "(I)V", {1}),
        hostCall("cancelLocalNotification", "(I)V", {2}),
        hostCall("cancelLocalNotification", "(I)V", {3}),
        hostCall("setLocalNotification", kNotify, {1, std::string(), kMessage, 3600}),
        hostCall("setLocalNotification", kNotify, {2, std::string(), kMessage, 3600 + 86400}),
        hostCall("setLocalNotification", kNotify, {3, std::string(), kMessage, 3600 + 2 * 86400}),
    };
    EXPECT_EQ(bridge_->recordedCalls(), once);

    bridge_->clearRecordedCalls();
    QXSpread::scheduleBonusNotification(3600);
    // The second run gives the same six calls, so the cancels do not depend on whether anything
    // was scheduled earlier.
    EXPECT_EQ(bridge_->recordedCalls(), once) << "a second schedule cancels before it sets";

    bridge_->clearRecordedCalls();
    QXSpread::cancelBonusNotification();
    // Cancelling alone equals the first half of scheduling, hence the slice of the first three
    // expected calls.
    EXPECT_EQ(bridge_->recordedCalls(),
              (std::vector<JavaCall>(once.begin(), once.begin() + 3)));
}

TEST_F(FacadeTest, ReminderDelaysAreTruncatedToWholeSeconds) {
    QXSpread::setLocalNotification("m", 5, 3600.9, 0);
    QXSpread::setLocalNotification("m", 6, 0.5, 1);
    // Converting a double beyond the int range is undefined in C++, so the value has to be limited
    // before the cast; it ends at 2147483647.
    QXSpread::setLocalNotification("m", 7, 1e12, 1);  // clamped, not undefined
    // A negative delay is passed on as it is, and a null message becomes an empty string.
    QXSpread::setLocalNotification(nullptr, 8, -3.0, 1);
    EXPECT_EQ(bridge_->recordedCalls(),
              (std::vector<JavaCall>{
                  hostCall("setLocalNotification", kNotify, {5, std::string(), std::string("m"), 3600}),
                  hostCall("setLocalNotification", kNotify, {6, std::string(), std::string("m"), 0}),
                  hostCall("setLocalNotification", kNotify, {7, std::string(), std::string("m"), 2147483647}),
                  hostCall("setLocalNotification", kNotify, {8, std::string(), std::string(), -3}),
              }));
}

}  // namespace
