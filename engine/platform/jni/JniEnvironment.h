// The process's Java VM (kept from JNI_OnLoad) and the JNIEnv of the calling thread,
// attaching threads the VM does not know yet.
#pragma once

#include <jni.h>

#include <string>

namespace engine {

// Stored by JNI_OnLoad; null before a VM loaded the library (and after unloading).
void setJavaVM(JavaVM* vm);
JavaVM* javaVM();

// The calling thread's environment, attaching the thread when the VM does not know it; a
// thread attached here is detached when it ends. Null without a VM, or (logged) when the
// attach fails.
JNIEnv* currentJniEnv();

// If a Java exception is pending: logs `context` with the exception's text, clears it and
// answers true. The environment is usable afterwards either way.
bool clearJavaException(JNIEnv* env, const std::string& context);

}  // namespace engine
