// The library's entry points for the Java VM: keep the VM and route the Java bridge
// through real JNI while the library is loaded.
#include <jni.h>

#include <memory>

#include "engine/platform/jni/JniEnvironment.h"
#include "engine/platform/jni/JniJavaBridge.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::setJavaVM(vm);
    engine::setJavaBridge(std::make_unique<engine::JniJavaBridge>());
    return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* /*vm*/, void* /*reserved*/) {
    engine::setJavaBridge(nullptr);
    engine::setJavaVM(nullptr);
}
