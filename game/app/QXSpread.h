// Cross-promotion, local notifications, links and app information through the host:
// static forwards to the bridge calls, plus the daily-bonus reminders; no state.
#pragma once

#include <string>

class QXSpread {
public:
    QXSpread() = delete;

    // The daily-bonus reminders: ids 1..3, empty title, this message, one day apart.
    static constexpr const char* kBonusNotificationMessage = "Your Daily Bonus is ready! Get it Now!";
    static constexpr int kBonusNotificationCount = 3;
    static constexpr int kSecondsPerDay = 86400;

    // Empty text when the host cannot tell.
    static std::string getAppVersion();
    // The server QA points the remote configuration at; empty for the build's own.
    static std::string getConfigServer();
    static std::string getAlbumPath();
    // False when the host cannot tell.
    static bool isAppInstalled(const char* bundleId);

    static void showPrivacyPolicy();
    static void open3355kUrl();
    static void addToScreen();
    // The argument is not used.
    static void loadChartBoost(bool show);
    static void showMoreApp();
    static void showChargingBoostAlert();
    static bool isChargingBoostOpen();
    static bool shouldShowReward();
    static void loadRewardRequest(const char* request);
    static void cancleRewardRequest();

    // The delay is truncated to whole seconds; `repeat` is not used.
    static void setLocalNotification(const char* message, int id, double delay, int repeat);
    static void cancelLocalNotification(int id);
    // Replaces any pending reminders: id 1 after `delay` seconds, 2 a day later, 3 two days later.
    static void scheduleBonusNotification(int delay);
    // Cancels ids 1, 2, 3.
    static void cancelBonusNotification();

    static void openUrl(const char* iconUrl, const char* appName, const char* appUrl,
                        const char* appLocalUrl, const char* appId);

    // No host counterpart on this platform: these do nothing.
    static void saveStartGameFlurryEvent();
    static void saveDrawEvent();
    static void showRewardDownloadView1();
    static void showRewardDownloadView2();
    static void showRewardDownloadView3();
    static void showRewardDownloadView4();
    static void showRewardDownloadView5();
    static void showRewardDownloadView6();
    static void showRewardDownloadView7();
    static void showRewardDownloadView8();
    static void schedulePrincessNotification();
    static void cancelPrincessNotification();
};
