// The JNI side in a process no Java VM loaded (the desktop runner, these tests): every
// call answers its fallback with a log line instead of crashing.
#include "engine/platform/jni/JniJavaBridge.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/jni/JniEnvironment.h"
#include "engine/platform/jni/JniStrings.h"

namespace {

TEST(JniWithoutVm, BridgeCallsAnswerTheFallback) {
    ASSERT_EQ(engine::javaVM(), nullptr);
    EXPECT_EQ(engine::currentJniEnv(), nullptr);
    engine::JniJavaBridge bridge;
    engine::LogCapture log;
    const std::string host = "com/plexa2d/morvane/template/QXJni";
    bridge.callStaticVoid(host, "loadAD", "()V");
    EXPECT_FALSE(bridge.callStaticBool(host, "isAppInstalled", "(Ljava/lang/String;)Z", {"com.x"}));
    EXPECT_EQ(bridge.callStaticString(host, "getAppVersion", "()Ljava/lang/String;"), "");
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_TRUE(log.contains("QXJni.getAppVersion()Ljava/lang/String;: no Java VM"));
}

TEST(JniWithoutVm, StringHelpersAcceptANullEnvironment) {
    EXPECT_EQ(engine::stringFromJava(nullptr, nullptr), "");
    EXPECT_EQ(engine::stringToJava(nullptr, "text"), nullptr);
}

}  // namespace
