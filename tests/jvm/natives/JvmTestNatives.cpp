// Natives of the JVM test's probe class: Java calls them, they call back into Java through
// the engine's bridge (on the calling thread or a native one), and hand the answer back.
#include <jni.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/jni/JniStrings.h"
#include "engine/scheduler/MainThreadQueue.h"
#include "engine/services/JavaBridge.h"

namespace {

using engine::JavaArg;
using engine::JavaArgs;
using engine::JavaResult;

// Lets a Java test call the engine's Java bridge from native code and see what comes back. The
// three bridge natives share one path: readRequest copies the arguments into a Request, callBridge
// picks the typed call by letter, and toJava boxes the answer; they differ only in the calling
// thread and the number of calls. If an argument cannot be converted, a Java exception is left
// pending and the bridge is not called. The rest expose string conversion, the captured log and a
// count of main-thread work.
void throwJava(JNIEnv* env, const char* type, const char* message) {
    jclass cls = env->FindClass(type);
    if (cls) {
        // ThrowNew only marks the exception as pending and native code runs on, so the caller has
        // to stop by itself. If the class was not found, FindClass has already left its own
        // exception.
        env->ThrowNew(cls, message);
        env->DeleteLocalRef(cls);
    }
}

// Unboxes Boolean, Integer and String elements; false (with a Java exception) otherwise.
bool readArgs(JNIEnv* env, jobjectArray array, JavaArgs& args) {
    // A null array counts as no arguments, not as an error.
    if (!array) return true;
    jclass booleanClass = env->FindClass("java/lang/Boolean");
    jclass integerClass = env->FindClass("java/lang/Integer");
    jclass stringClass = env->FindClass("java/lang/String");
    jmethodID booleanValue = env->GetMethodID(booleanClass, "booleanValue", "()Z");
    jmethodID intValue = env->GetMethodID(integerClass, "intValue", "()I");
    bool ok = true;
    const jsize count = env->GetArrayLength(array);
    for (jsize i = 0; ok && i < count; ++i) {
        jobject element = env->GetObjectArrayElement(array, i);
        // The null check matters because IsInstanceOf answers true for a null reference with any
        // class. A null element therefore falls through to the exception below.
        if (element && env->IsInstanceOf(element, booleanClass)) {
            args.emplace_back(env->CallBooleanMethod(element, booleanValue) != JNI_FALSE);
        } else if (element && env->IsInstanceOf(element, integerClass)) {
            args.emplace_back(static_cast<int>(env->CallIntMethod(element, intValue)));
        } else if (element && env->IsInstanceOf(element, stringClass)) {
            args.emplace_back(engine::stringFromJava(env, static_cast<jstring>(element)));
        } else {
            throwJava(env, "java/lang/IllegalArgumentException", "arguments are Boolean, Integer or String");
            ok = false;
        }
        // Also catches an exception raised by the element access or the conversion, since most JNI
        // calls are not allowed while one is pending.
        if (env->ExceptionCheck()) ok = false;
        // Runs on the failing path too; deleting a local reference is permitted with an exception
        // pending.
        if (element) env->DeleteLocalRef(element);
    }
    env->DeleteLocalRef(booleanClass);
    env->DeleteLocalRef(integerClass);
    env->DeleteLocalRef(stringClass);
    return ok;
}

// Calls the box class's static valueOf through the variant that takes a jvalue array, so one
// helper serves Boolean, Integer and Float. The signature must name the primitive whose jvalue
// field the caller filled.
jobject box(JNIEnv* env, const char* type, const char* signature, jvalue value) {
    jclass cls = env->FindClass(type);
    jmethodID valueOf = env->GetStaticMethodID(cls, "valueOf", signature);
    jobject boxed = env->CallStaticObjectMethodA(cls, valueOf, &value);
    env->DeleteLocalRef(cls);
    return boxed;
}

// The alternative held by the result decides the Java type. The empty one matches none of the
// tests and becomes null, which is how a void call reports back.
jobject toJava(JNIEnv* env, const JavaResult& result) {
    jvalue v{};
    if (const bool* b = std::get_if<bool>(&result)) {
        v.z = *b ? JNI_TRUE : JNI_FALSE;
        return box(env, "java/lang/Boolean", "(Z)Ljava/lang/Boolean;", v);
    }
    if (const int* i = std::get_if<int>(&result)) {
        v.i = *i;
        return box(env, "java/lang/Integer", "(I)Ljava/lang/Integer;", v);
    }
    if (const float* f = std::get_if<float>(&result)) {
        v.f = *f;
        return box(env, "java/lang/Float", "(F)Ljava/lang/Float;", v);
    }
    if (const std::string* s = std::get_if<std::string>(&result)) return engine::stringToJava(env, *s);
    return nullptr;
}

// 'V', 'Z', 'I', 'F' or 'S' picks the bridge call; void answers monostate.
JavaResult callBridge(jchar kind, const std::string& cls, const std::string& method,
                      const std::string& signature, const JavaArgs& args) {
    engine::JavaBridge& bridge = engine::javaBridge();
    switch (kind) {
        case 'V': bridge.callStaticVoid(cls, method, signature, args); return {};
        case 'Z': return bridge.callStaticBool(cls, method, signature, args);
        case 'I': return bridge.callStaticInt(cls, method, signature, args);
        case 'F': return bridge.callStaticFloat(cls, method, signature, args);
        default: return bridge.callStaticString(cls, method, signature, args);
    }
}

// Holds plain C++ copies, because JNI local references are valid only on the thread they were made
// on and the worker thread needs these values.
struct Request {
    std::string cls, method, signature;
    JavaArgs args;
};

bool readRequest(JNIEnv* env, jstring cls, jstring method, jstring signature, jobjectArray args,
                 Request& request) {
    request.cls = engine::stringFromJava(env, cls);
    request.method = engine::stringFromJava(env, method);
    request.signature = engine::stringFromJava(env, signature);
    // Only the argument array decides the result.
    return readArgs(env, args, request.args);
}

std::mutex gLogMutex;
// Null until the first clearLog, so nothing is captured before Java asks for it.
std::unique_ptr<engine::LogCapture> gLog;

// Atomic because the queue's thread adds to it while a Java thread may be reading it.
std::atomic<int> gMainThreadWork{0};

}  // namespace

extern "C" {

JNIEXPORT jobject JNICALL Java_com_plexa2d_morvane_template_NativeProbe_callBridge(
    JNIEnv* env, jclass, jchar kind, jstring cls, jstring method, jstring signature,
    jobjectArray args) {
    Request r;
    if (!readRequest(env, cls, method, signature, args, r)) return nullptr;
    return toJava(env, callBridge(kind, r.cls, r.method, r.signature, r.args));
}

// The same call from a thread the VM has never seen: the bridge attaches it, and detaches
// it when the thread ends.
JNIEXPORT jobject JNICALL Java_com_plexa2d_morvane_template_NativeProbe_callBridgeOnNativeThread(
    JNIEnv* env, jclass, jchar kind, jstring cls, jstring method, jstring signature,
    jobjectArray args) {
    Request r;
    if (!readRequest(env, cls, method, signature, args, r)) return nullptr;
    JavaResult result;
    // Captures by reference, which holds only because the join comes before r and result go out of
    // scope.
    std::thread worker([&] { result = callBridge(kind, r.cls, r.method, r.signature, r.args); });
    // The join also guarantees that the worker's write to result is visible to toJava, which must
    // run on this thread because env belongs to it.
    worker.join();
    return toJava(env, result);
}

// Many bridge calls inside one native frame: local references the bridge kept would pile
// up here (and -Xcheck:jni reports them).
JNIEXPORT jobject JNICALL Java_com_plexa2d_morvane_template_NativeProbe_callBridgeRepeatedly(
    JNIEnv* env, jclass, jint times, jchar kind, jstring cls, jstring method, jstring signature,
    jobjectArray args) {
    Request r;
    if (!readRequest(env, cls, method, signature, args, r)) return nullptr;
    JavaResult result;
    // Only the last answer is kept. With times at zero or below no call is made and Java gets
    // null.
    for (jint i = 0; i < times; ++i) result = callBridge(kind, r.cls, r.method, r.signature, r.args);
    return toJava(env, result);
}

JNIEXPORT jbyteArray JNICALL Java_com_plexa2d_morvane_template_NativeProbe_utf8Of(JNIEnv* env, jclass,
                                                                                 jstring text) {
    // Handing back raw bytes lets Java check the encoding itself; the array length counts bytes,
    // not characters.
    std::string utf8 = engine::stringFromJava(env, text);
    jbyteArray bytes = env->NewByteArray(static_cast<jsize>(utf8.size()));
    if (!bytes) return nullptr;
    env->SetByteArrayRegion(bytes, 0, static_cast<jsize>(utf8.size()),
                            reinterpret_cast<const jbyte*>(utf8.data()));
    return bytes;
}

JNIEXPORT jstring JNICALL Java_com_plexa2d_morvane_template_NativeProbe_stringOfUtf8(JNIEnv* env, jclass,
                                                                                    jbyteArray bytes) {
    if (!bytes) return nullptr;
    // Sized up front because the region copy writes straight into the string's buffer. The length
    // comes from the array, so zero bytes inside the data are kept.
    std::string utf8(static_cast<size_t>(env->GetArrayLength(bytes)), '\0');
    env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(utf8.size()), reinterpret_cast<jbyte*>(utf8.data()));
    return engine::stringToJava(env, utf8);
}

// Starts capturing the engine's log (once); later calls just empty it.
JNIEXPORT void JNICALL Java_com_plexa2d_morvane_template_NativeProbe_clearLog(JNIEnv*, jclass) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    if (!gLog) gLog = std::make_unique<engine::LogCapture>();
    gLog->clear();
}

JNIEXPORT jobjectArray JNICALL Java_com_plexa2d_morvane_template_NativeProbe_logLines(JNIEnv* env, jclass) {
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(gLogMutex);
        // Before the first clearLog this yields an empty array rather than null. The lines are
        // copied under the lock and converted after it.
        if (gLog) lines = gLog->lines();
    }
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(lines.size()), stringClass, nullptr);
    env->DeleteLocalRef(stringClass);
    if (!array) return nullptr;
    for (size_t i = 0; i < lines.size(); ++i) {
        jstring line = engine::stringToJava(env, lines[i]);
        env->SetObjectArrayElement(array, static_cast<jsize>(i), line);
        env->DeleteLocalRef(line);
    }
    return array;
}

// Work for the next frame: counted when the main-thread queue runs it.
JNIEXPORT void JNICALL Java_com_plexa2d_morvane_template_NativeProbe_postMainThreadWork(JNIEnv*, jclass) {
    // Returns before the work has run, so Java has to wait for mainThreadWorkDone to rise.
    engine::MainThreadQueue::instance().post([] { gMainThreadWork.fetch_add(1); });
}

JNIEXPORT jint JNICALL Java_com_plexa2d_morvane_template_NativeProbe_mainThreadWorkDone(JNIEnv*, jclass) {
    // The count is never reset; a test that runs after another should compare against an earlier
    // reading.
    return gMainThreadWork.load();
}

}  // extern "C"
