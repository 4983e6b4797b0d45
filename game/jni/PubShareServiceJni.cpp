// The exported natives of the host's class com.plexa2d.morvane.template.PubShareService:
// each converts its Java arguments and calls the game's plain function of the same name.
#include <jni.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/jni/JniStrings.h"
#include "game/app/PubShareServiceNatives.h"

namespace {

// A null String is the host's error; it reads as empty text, with one log line.
std::string textArgument(JNIEnv* env, jstring text, const char* native, const char* parameter) {
    // Null is caught before the conversion, so stringFromJava only sees real strings. The native
    // and parameter names serve the log line alone, and the calling native carries on with the
    // empty text.
    if (!text) {
        engine::logWarning("PubShareService.%s: null %s read as empty text", native, parameter);
        return std::string();
    }
    return engine::stringFromJava(env, text);
}

}  // namespace

extern "C" {

// Nothing here switches threads: as with the other natives of this class, the game function runs
// on the Java thread that made the call and finishes before Java continues.
JNIEXPORT void JNICALL Java_com_plexa2d_morvane_template_PubShareService_didCompleteVideo(JNIEnv*, jclass) {
    PubShareServiceNatives::didCompleteVideo();
}

JNIEXPORT void JNICALL Java_com_plexa2d_morvane_template_PubShareService_onUnityAdsVideoCompleted(JNIEnv*,
                                                                                               jclass) {
    PubShareServiceNatives::onUnityAdsVideoCompleted();
}

JNIEXPORT void JNICALL Java_com_plexa2d_morvane_template_PubShareService_showWarnVideo(JNIEnv*, jclass) {
    PubShareServiceNatives::showWarnVideo();
}

JNIEXPORT void JNICALL Java_com_plexa2d_morvane_template_PubShareService_removeWarnVideo(JNIEnv*, jclass) {
    PubShareServiceNatives::removeWarnVideo();
}

JNIEXPORT void JNICALL Java_com_plexa2d_morvane_template_PubShareService_didReceiveRewardResponse(
    JNIEnv* env, jclass, jboolean ok, jstring iconUrl, jstring appName, jstring appUrl, jstring appId,
    jstring localUrl) {
    // This text appears only in the log, so a renamed native needs it changed by hand.
    const char* native = "didReceiveRewardResponse";
    // One statement each, so null texts are reported in parameter order.
    const std::string icon = textArgument(env, iconUrl, native, "iconUrl");
    // A null text does not stop the response: with only appName null, one line is logged and the
    // game gets an empty name beside the four other texts as sent.
    const std::string name = textArgument(env, appName, native, "appName");
    const std::string url = textArgument(env, appUrl, native, "appUrl");
    const std::string id = textArgument(env, appId, native, "appId");
    const std::string local = textArgument(env, localUrl, native, "localUrl");
    // Comparing with JNI_FALSE turns every non-zero byte into true. The five texts share one type,
    // so the compiler would not notice two of them swapped; their order must match the game
    // function's parameters.
    PubShareServiceNatives::didReceiveRewardResponse(ok != JNI_FALSE, icon, name, url, id, local);
}

// The failure report carries no reason or code; the call itself is the whole message.
JNIEXPORT void JNICALL
Java_com_plexa2d_morvane_template_PubShareService_didFailToReceiveRewardResponse(JNIEnv*, jclass) {
    PubShareServiceNatives::didFailToReceiveRewardResponse();
}

// The spelling Paht is part of the symbol Java looks up, so it can change only together with the
// Java declaration.
JNIEXPORT void JNICALL Java_com_plexa2d_morvane_template_PubShareService_setWritablePaht(JNIEnv* env, jclass,
                                                                                      jstring path) {
    PubShareServiceNatives::setWritablePaht(textArgument(env, path, "setWritablePaht", "path"));
}

// The result code is passed on as it comes, without being interpreted or checked here.
JNIEXPORT void JNICALL Java_com_plexa2d_morvane_template_PubShareService_pictureDidSave(JNIEnv*, jclass,
                                                                                     jint result) {
    PubShareServiceNatives::pictureDidSave(static_cast<int>(result));
}

// Zero and negative amounts pass through unchanged; any limit has to be applied by the game
// function.
JNIEXPORT void JNICALL Java_com_plexa2d_morvane_template_PubShareService_changeTotalMoney(JNIEnv*, jclass,
                                                                                       jint money) {
    PubShareServiceNatives::changeTotalMoney(static_cast<int>(money));
}

JNIEXPORT void JNICALL Java_com_plexa2d_morvane_template_PubShareService_endDirector(JNIEnv*, jclass) {
    PubShareServiceNatives::endDirector();
}

}  // extern "C"
