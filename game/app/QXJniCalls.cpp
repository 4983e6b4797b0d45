// The bridge calls: each looks the host's static method up on every call (the engine's
// bridge attaches the thread and answers its fallback when the method is missing or throws).
#include "game/app/QXJniCalls.h"

#include "engine/core/Log.h"
#include "engine/services/JavaBridge.h"

namespace {

// A null C text from a caller crosses as an empty Java string.
std::string text(const char* value) { return value ? std::string(value) : std::string(); }

// Shared access point of the calls below. Each passes the class path, the Java method name, its
// JNI signature and, where there are any, the arguments in signature order.
engine::JavaBridge& bridge() { return engine::javaBridge(); }

}  // namespace

void showMCAdStickeeJNI(bool show, int kind) {
    bridge().callStaticVoid(kQXJniClassPath, "showMCAdStickee", "(ZI)V", {show, kind});
}

void loadInmobiJNI() {
    bridge().callStaticVoid(kQXJniClassPath, "loadInmobi", "()V");
}

// The flag is handed on unchanged; QXAD::showInmobi always sends true.
void showInmobiJNI(bool flag) {
    bridge().callStaticVoid(kQXJniClassPath, "showInmobi", "(Z)V", {flag});
}

void loadADJNI() {
    bridge().callStaticVoid(kQXJniClassPath, "loadAD", "()V");
}

void removeADJNI() {
    bridge().callStaticVoid(kQXJniClassPath, "removeAD", "()V");
}

void showADJNI(bool visible) {
    bridge().callStaticVoid(kQXJniClassPath, "showAD", "(Z)V", {visible});
}

void showMoreAppJNI() {
    bridge().callStaticVoid(kQXJniClassPath, "showMoreApp", "()V");
}

void loadChartBoostJNI() {
    bridge().callStaticVoid(kQXJniClassPath, "loadChartBoost", "()V");
}

void showTJJNI() {
    bridge().callStaticVoid(kQXJniClassPath, "showTJ", "()V");
}

// The Z after the parentheses is the return type. JNI matches it during lookup along with the
// parameters, so the signature and the callStaticBool variant have to change together.
bool isCacheRewardedVideoJNI() {
    return bridge().callStaticBool(kQXJniClassPath, "isCacheRewardedVideo", "()Z");
}

// The Java name differs from this function's: the host method is "loadRewardedVideo". Lookup goes
// by the string, so renaming the C++ function is harmless while editing the string is not.
void loadRewardVideoJNI() {
    bridge().callStaticVoid(kQXJniClassPath, "loadRewardedVideo", "()V");
}

void showUnityAdsJNI() {
    bridge().callStaticVoid(kQXJniClassPath, "showUnityAds", "()V");
}

// A false answer can also mean that the host method is missing or threw, not just that the host
// declined.
bool canShareJNI() {
    return bridge().callStaticBool(kQXJniClassPath, "canShare", "()Z");
}

void showPickPhotoWindowJNI() {
    bridge().callStaticVoid(kQXJniClassPath, "showPickPhotoWindow", "()V");
}

void saveToAlbumWithFileJNI(const char* path) {
    // An object type is written as L, the class path with slashes, then a semicolon; dropping the
    // semicolon makes the signature malformed and the lookup fail.
    bridge().callStaticVoid(kQXJniClassPath, "saveToAlbumWithFile", "(Ljava/lang/String;)V", {text(path)});
}

void shareByEmailWithFileJNI(const char* path) {
    bridge().callStaticVoid(kQXJniClassPath, "shareByEmailWithFile", "(Ljava/lang/String;)V", {text(path)});
}

// The trailing underscore keeps the parameter from hiding the helper text(), which the body calls
// on both arguments.
void showNativeShareUIJNI(const char* text_, const char* path) {
    bridge().callStaticVoid(kQXJniClassPath, "showNativeShareUI", "(Ljava/lang/String;Ljava/lang/String;)V", {text(text_), text(path)});
}

void showExitConfirmDlgJNI() {
    bridge().callStaticVoid(kQXJniClassPath, "showExitConfirmDlg", "()V");
}

void moveAdTopJNI() {
    bridge().callStaticVoid(kQXJniClassPath, "moveAdTop", "()V");
}

void moveAdDownJNI() {
    bridge().callStaticVoid(kQXJniClassPath, "moveAdDown", "()V");
}

void showLoadingIndicatorJNI() {
    bridge().callStaticVoid(kQXJniClassPath, "showLoadingIndicator", "()V");
}

void hideLoadingIndicatorJNI() {
    bridge().callStaticVoid(kQXJniClassPath, "hideLoadingIndicator", "()V");
}

void openFullVersionURLJNI() {
    bridge().callStaticVoid(kQXJniClassPath, "openFullVersionURL", "()V");
}

bool shouldShowRewardJNI() {
    return bridge().callStaticBool(kQXJniClassPath, "shouldShowReward", "()Z");
}

// The request is copied into a string before the bridge gets it, and a null request still makes
// the call, with empty text.
void loadRewardRequestJNI(const char* request) {
    bridge().callStaticVoid(kQXJniClassPath, "loadRewardRequest", "(Ljava/lang/String;)V", {text(request)});
}

void cancleRewardRequestJNI() {
    // The spelling "cancleRewardRequest" is the name looked up in the host class, so it can change
    // only together with the Java method.
    bridge().callStaticVoid(kQXJniClassPath, "cancleRewardRequest", "()V");
}

void showADInterstritialJNI() {
    // Here too the unusual spelling is part of the lookup key.
    bridge().callStaticVoid(kQXJniClassPath, "showADInterstritial", "()V");
}

void open3355kUrlJNI() {
    bridge().callStaticVoid(kQXJniClassPath, "open3355kUrl", "()V");
}

void addToScreenJNI() {
    bridge().callStaticVoid(kQXJniClassPath, "addToScreen", "()V");
}

void logFlurryTimedEventJNI(const char* name) {
    bridge().callStaticVoid(kQXJniClassPath, "logFlurryTimedEvent", "(Ljava/lang/String;)V", {text(name)});
}

void logFlurryEventJNI(const char* name) {
    bridge().callStaticVoid(kQXJniClassPath, "logFlurryEvent", "(Ljava/lang/String;)V", {text(name)});
}

void endFlurryTimedEventJNI(const char* name) {
    bridge().callStaticVoid(kQXJniClassPath, "endFlurryTimedEvent", "(Ljava/lang/String;)V", {text(name)});
}

// The signature mixes ints and strings, so the order matters most here: (7, "Hi", null, 60)
// crosses as 7, "Hi", "" and 60. The cancel calls below take the same kind of int id.
void setLocalNotificationJNI(int id, const char* title, const char* message, int delaySeconds) {
    bridge().callStaticVoid(kQXJniClassPath, "setLocalNotification", "(ILjava/lang/String;Ljava/lang/String;I)V", {id, text(title), text(message), delaySeconds});
}

void cancelLocalNotificationJNI(int id) {
    bridge().callStaticVoid(kQXJniClassPath, "cancelLocalNotification", "(I)V", {id});
}

void cancelIssuedNotificationJNI(int id) {
    bridge().callStaticVoid(kQXJniClassPath, "cancelIssuedNotification", "(I)V", {id});
}

// Empty text stands for failure as well as for an empty answer from the host, so callers should
// test for it before using the result as a path.
std::string getAlbumPathJNI() {
    return bridge().callStaticString(kQXJniClassPath, "getAlbumPath", "()Ljava/lang/String;");
}

bool isChargingBoostOpenJNI() {
    return bridge().callStaticBool(kQXJniClassPath, "isChargingBoostOpen", "()Z");
}

void showChargingBoostAlertJNI() {
    bridge().callStaticVoid(kQXJniClassPath, "showChargingBoostAlert", "()V");
}

// A null bundleId is asked about as an empty name rather than being answered here.
bool isAppInstalledJNI(const char* bundleId) {
    return bridge().callStaticBool(kQXJniClassPath, "isAppInstalled", "(Ljava/lang/String;)Z", {text(bundleId)});
}

std::string getAppVersionJNI() {
    return bridge().callStaticString(kQXJniClassPath, "getAppVersion", "()Ljava/lang/String;");
}

std::string getConfigServerJNI() {
    return bridge().callStaticString(kQXJniClassPath, "getConfigServer", "()Ljava/lang/String;");
}

void showPrivacyPolicyJNI() {
    bridge().callStaticVoid(kQXJniClassPath, "showPrivacyPolicy", "()V");
}

// The parameters are unnamed because the body ignores them; the call leaves only a debug log line
// and never reaches the bridge.
void openRewardUrlJNI(const char*, const char*, const char*, const char*) {
    engine::logDebug("openRewardUrlJNI: no host method on this platform");
}
