// Promotion, notifications and links facade: forwards to the bridge calls and keeps the
// daily-bonus reminder schedule.
#include "game/app/QXSpread.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "game/app/QXJniCalls.h"

namespace {

// Truncates toward zero; a delay outside the int range or not a number is clamped (NaN
// becomes 0) instead of being undefined behaviour.
int delayToWholeSeconds(double delay) {
    // NaN compares false with both bounds below, so without this test it would reach the final
    // cast, where the conversion is undefined.
    if (std::isnan(delay)) return 0;
    // Both int limits fit exactly in a double, so the comparison loses nothing: a delay of 3e9
    // comes back as 2147483647.
    if (delay >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (delay <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    // Only values strictly between the limits get here, so the cast is defined: 2.9 gives 2 and
    // -2.9 gives -2.
    return static_cast<int>(delay);
}

// delay + days * 86400 without overflowing int.
int addDays(int delay, int days) {
    // Both operands are widened before the arithmetic, so neither the product nor the sum wraps. A
    // delay of 2147483000 plus one day makes 2147569400, which the next test turns into
    // 2147483647.
    long long sum = static_cast<long long>(delay) + static_cast<long long>(days) * QXSpread::kSecondsPerDay;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

}  // namespace

std::string QXSpread::getAppVersion() { return getAppVersionJNI(); }
std::string QXSpread::getConfigServer() { return getConfigServerJNI(); }
std::string QXSpread::getAlbumPath() { return getAlbumPathJNI(); }
bool QXSpread::isAppInstalled(const char* bundleId) { return isAppInstalledJNI(bundleId); }

void QXSpread::showPrivacyPolicy() { showPrivacyPolicyJNI(); }
void QXSpread::open3355kUrl() { open3355kUrlJNI(); }
void QXSpread::addToScreen() { addToScreenJNI(); }
void QXSpread::loadChartBoost(bool) { loadChartBoostJNI(); }
void QXSpread::showMoreApp() { showMoreAppJNI(); }
void QXSpread::showChargingBoostAlert() { showChargingBoostAlertJNI(); }
bool QXSpread::isChargingBoostOpen() { return isChargingBoostOpenJNI(); }
bool QXSpread::shouldShowReward() { return shouldShowRewardJNI(); }
void QXSpread::loadRewardRequest(const char* request) { loadRewardRequestJNI(request); }
void QXSpread::cancleRewardRequest() { cancleRewardRequestJNI(); }

// The bridge wants the id first and the message last, with the title between them. Title and
// message are both text, so swapping them would still compile.
void QXSpread::setLocalNotification(const char* message, int id, double delay, int) {
    setLocalNotificationJNI(id, "", message, delayToWholeSeconds(delay));
}

void QXSpread::cancelLocalNotification(int id) { cancelLocalNotificationJNI(id); }

void QXSpread::scheduleBonusNotification(int delay) {
    // Cancelling first means a second schedule replaces the reminders instead of adding.
    cancelBonusNotification();
    for (int i = 0; i < kBonusNotificationCount; ++i) {
        // Ids start at 1 to match the loop in cancelBonusNotification. A delay of 3600 puts ids 1,
        // 2 and 3 at 3600, 90000 and 176400 seconds. The int passes through the double parameter
        // exactly, so the truncation changes nothing.
        setLocalNotification(kBonusNotificationMessage, 1 + i, addDays(delay, i), 1);
    }
}

// Cancelling goes by id alone, so other users of setLocalNotification have to keep clear of 1 to 3
// or their notifications are cancelled here too. The range has to stay in step with the ids that
// scheduleBonusNotification hands out.
void QXSpread::cancelBonusNotification() {
    for (int id = 1; id <= kBonusNotificationCount; ++id) cancelLocalNotification(id);
}

// The fourth argument is dropped on the way to the bridge. The two log lines bracket the call, so
// a first line without a second shows that the bridge did not return.
void QXSpread::openUrl(const char* iconUrl, const char* appName, const char* appUrl,
                       const char*, const char* appId) {
    engine::logDebug(">>>>>>openRewardUrl1");
    openRewardUrlJNI(iconUrl, appName, appUrl, appId);
    engine::logDebug(">>>>>>openRewardUrl2");
}

void QXSpread::saveStartGameFlurryEvent() {}
void QXSpread::saveDrawEvent() {}
void QXSpread::showRewardDownloadView1() {}
void QXSpread::showRewardDownloadView2() {}
void QXSpread::showRewardDownloadView3() {}
void QXSpread::showRewardDownloadView4() {}
void QXSpread::showRewardDownloadView5() {}
void QXSpread::showRewardDownloadView6() {}
void QXSpread::showRewardDownloadView7() {}
void QXSpread::showRewardDownloadView8() {}
void QXSpread::schedulePrincessNotification() {}
void QXSpread::cancelPrincessNotification() {}
