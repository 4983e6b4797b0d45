// The exported natives of the host's class com.plexa2d.morvane.template.AppConfig: each
// calls the game's plain function of the same name and converts its result.
#include <jni.h>

#include "engine/platform/jni/JniStrings.h"
#include "game/app/AppConfigNatives.h"

namespace {

// A JNI boolean is an unsigned byte, so the three yes/no getters map their C++ bool to one of the
// two named constants here instead of handing it over raw.
jboolean toJava(bool value) { return value ? JNI_TRUE : JNI_FALSE; }

}  // namespace

extern "C" {

// The Java runtime finds each native by its symbol: Java_, then package, class and method joined
// by underscores. Renaming any of these on one side alone makes the Java call fail with an
// UnsatisfiedLinkError, and extern "C" keeps the symbol unmangled.
JNIEXPORT jboolean JNICALL Java_com_plexa2d_morvane_template_AppConfig_getIsStickee(JNIEnv*, jclass) {
    return toJava(AppConfigNatives::getIsStickee());
}

JNIEXPORT jboolean JNICALL Java_com_plexa2d_morvane_template_AppConfig_getIsFriendGame(JNIEnv*, jclass) {
    return toJava(AppConfigNatives::getIsFriendGame());
}

// The rates and the show time need no helper, since jfloat is the C++ float type; the game's value
// goes to Java without a range check.
JNIEXPORT jfloat JNICALL Java_com_plexa2d_morvane_template_AppConfig_getFriendGameRate(JNIEnv*, jclass) {
    return AppConfigNatives::getFriendGameRate();
}

JNIEXPORT jboolean JNICALL Java_com_plexa2d_morvane_template_AppConfig_getIsMoreGame(JNIEnv*, jclass) {
    return toJava(AppConfigNatives::getIsMoreGame());
}

JNIEXPORT jfloat JNICALL Java_com_plexa2d_morvane_template_AppConfig_getShowCBRateMiniGame(JNIEnv*, jclass) {
    return AppConfigNatives::getShowCBRateMiniGame();
}

JNIEXPORT jfloat JNICALL Java_com_plexa2d_morvane_template_AppConfig_getShowCBRateGame(JNIEnv*, jclass) {
    return AppConfigNatives::getShowCBRateGame();
}

JNIEXPORT jfloat JNICALL Java_com_plexa2d_morvane_template_AppConfig_getHBannerShowTime(JNIEnv*, jclass) {
    return AppConfigNatives::getHBannerShowTime();
}

// jint is 32 bits wide, so an id has to fit that range to reach Java unchanged.
JNIEXPORT jint JNICALL Java_com_plexa2d_morvane_template_AppConfig_getCustomCBDataTheId(JNIEnv*, jclass) {
    return static_cast<jint>(AppConfigNatives::getCustomCBDataTheId());
}

// The four text getters use env, unlike the other natives, because a Java string can only be made
// through the calling thread's JNI environment.
JNIEXPORT jstring JNICALL Java_com_plexa2d_morvane_template_AppConfig_getCustomCBDataName(JNIEnv* env, jclass) {
    return engine::stringToJava(env, AppConfigNatives::getCustomCBDataName());
}

JNIEXPORT jstring JNICALL Java_com_plexa2d_morvane_template_AppConfig_getCustomCBDataBundleId(JNIEnv* env,
                                                                                             jclass) {
    return engine::stringToJava(env, AppConfigNatives::getCustomCBDataBundleId());
}

JNIEXPORT jstring JNICALL Java_com_plexa2d_morvane_template_AppConfig_getCustomCBDataStoreURL(JNIEnv* env,
                                                                                             jclass) {
    return engine::stringToJava(env, AppConfigNatives::getCustomCBDataStoreURL());
}

JNIEXPORT jstring JNICALL Java_com_plexa2d_morvane_template_AppConfig_getCustomCBDataLocalImagePath(JNIEnv* env,
                                                                                                   jclass) {
    return engine::stringToJava(env, AppConfigNatives::getCustomCBDataLocalImagePath());
}

// No argument says which entry was shown, so the game side has to know the current one itself.
JNIEXPORT void JNICALL Java_com_plexa2d_morvane_template_AppConfig_setCurrentCustomCBShowed(JNIEnv*, jclass) {
    AppConfigNatives::setCurrentCustomCBShowed();
}

}  // extern "C"
