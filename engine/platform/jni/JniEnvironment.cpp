// Java VM storage, per-thread attach with detach at thread exit, exception reporting.
#include "engine/platform/jni/JniEnvironment.h"

#include <atomic>

#include "engine/core/Log.h"
#include "engine/platform/jni/JniStrings.h"

namespace engine {

namespace {

// Shared by all threads: setJavaVM publishes the pointer with release and javaVM reads it with
// acquire. currentJniEnv builds on it to find or attach the calling thread.
std::atomic<JavaVM*> gJavaVM{nullptr};

// Detaches the thread at its exit if this file attached it; threads the VM started
// itself (or that the host attached) are left alone.
struct AttachedThread {
    // Stays null unless currentJniEnv attached this thread, which is how the destructor knows
    // whether to detach.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread tAttachedThread;

// Needs the pending exception cleared beforehand, because JNI does not allow method lookups and
// calls while one is pending. Each step that fails leaves `text` empty, which ends as the fixed
// fallback text.
std::string describeThrowable(JNIEnv* env, jthrowable throwable) {
    jclass type = env->GetObjectClass(throwable);
    jmethodID toString = type ? env->GetMethodID(type, "toString", "()Ljava/lang/String;") : nullptr;
    std::string text;
    if (toString) {
        auto message = static_cast<jstring>(env->CallObjectMethod(throwable, toString));
        // The text is read only if toString() threw nothing; stringFromJava would otherwise meet
        // the pending exception and report it as its own.
        if (!env->ExceptionCheck()) text = stringFromJava(env, message);
        if (message) env->DeleteLocalRef(message);
    }
    // An exception thrown while describing the first one is dropped.
    if (env->ExceptionCheck()) env->ExceptionClear();
    if (type) env->DeleteLocalRef(type);
    return text.empty() ? std::string("unknown Java exception") : text;
}

}  // namespace

void setJavaVM(JavaVM* vm) { gJavaVM.store(vm, std::memory_order_release); }

JavaVM* javaVM() { return gJavaVM.load(std::memory_order_acquire); }

// The attach happens at most once per attachment: later calls on the same thread get JNI_OK from
// GetEnv and return early.
JNIEnv* currentJniEnv() {
    JavaVM* vm = javaVM();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (status == JNI_OK) return env;
    // Only a detached thread can be helped by attaching; another status, such as an unsupported
    // version, is an error.
    if (status != JNI_EDETACHED) {
        logError("JNI: GetEnv failed with %d", static_cast<int>(status));
        return nullptr;
    }
    JavaVMAttachArgs args{};
    args.version = JNI_VERSION_1_6;
    args.name = const_cast<char*>("engine-native");
    args.group = nullptr;
#ifdef __ANDROID__
    // Android's jni.h declares this parameter as JNIEnv**, other JDKs as void**, hence the two
    // forms of one call.
    status = vm->AttachCurrentThread(&env, &args);
#else
    status = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args);
#endif
    if (status != JNI_OK || !env) {
        logError("JNI: could not attach the thread to the Java VM (%d)", static_cast<int>(status));
        return nullptr;
    }
    // Set only after a successful attach, so a failed one leaves nothing to undo at thread exit.
    tAttachedThread.vm = vm;
    return env;
}

bool clearJavaException(JNIEnv* env, const std::string& context) {
    if (!env->ExceptionCheck()) return false;
    jthrowable throwable = env->ExceptionOccurred();
    // The throwable is fetched first, as clearing drops the pending state, and cleared before
    // describeThrowable makes further JNI calls.
    env->ExceptionClear();
    std::string text = throwable ? describeThrowable(env, throwable) : "unknown Java exception";
    if (throwable) env->DeleteLocalRef(throwable);
    logWarning("%s: %s", context.c_str(), text.c_str());
    return true;
}

}  // namespace engine
