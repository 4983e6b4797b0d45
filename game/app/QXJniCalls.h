// One free function per static method of the host's bridge class, named after the Java
// method with "JNI" appended. A missing class or method, a Java exception or a null Java
// string makes a call a no-op: void calls do nothing, queries answer false or empty text.
#pragma once

#include <string>

// The host's bridge class.
inline constexpr const char* kQXJniClassPath = "com/plexa2d/morvane/template/QXJni";

// Advertising.
void showMCAdStickeeJNI(bool show, int kind);
void loadInmobiJNI();
void showInmobiJNI(bool flag);
void loadADJNI();
void removeADJNI();
void showADJNI(bool visible);
void showADInterstritialJNI();
void moveAdTopJNI();
void moveAdDownJNI();
bool isCacheRewardedVideoJNI();
void loadRewardVideoJNI();
void showUnityAdsJNI();

// Promotion and links.
void showMoreAppJNI();
void loadChartBoostJNI();
void showTJJNI();
void openFullVersionURLJNI();
bool shouldShowRewardJNI();
void loadRewardRequestJNI(const char* request);
void cancleRewardRequestJNI();
// Reaches nothing in the host; kept for the facade that forwards to it.
void openRewardUrlJNI(const char* iconUrl, const char* appName, const char* appUrl,
                      const char* appId);
void open3355kUrlJNI();
void addToScreenJNI();
void showPrivacyPolicyJNI();
bool isChargingBoostOpenJNI();
void showChargingBoostAlertJNI();
bool isAppInstalledJNI(const char* bundleId);
std::string getAppVersionJNI();
std::string getConfigServerJNI();
std::string getAlbumPathJNI();

// Sharing.
bool canShareJNI();
void showPickPhotoWindowJNI();
void saveToAlbumWithFileJNI(const char* path);
void shareByEmailWithFileJNI(const char* path);
void showNativeShareUIJNI(const char* text, const char* path);
void showLoadingIndicatorJNI();
void hideLoadingIndicatorJNI();

// The exit confirmation of the back key.
void showExitConfirmDlgJNI();

// Analytics.
void logFlurryTimedEventJNI(const char* name);
void logFlurryEventJNI(const char* name);
void endFlurryTimedEventJNI(const char* name);

// Local notifications; the delay is in whole seconds.
void setLocalNotificationJNI(int id, const char* title, const char* message, int delaySeconds);
void cancelLocalNotificationJNI(int id);
void cancelIssuedNotificationJNI(int id);
