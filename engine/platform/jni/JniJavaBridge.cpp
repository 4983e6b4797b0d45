// Static Java method calls through JNI with fallbacks for every failure.
#include "engine/platform/jni/JniJavaBridge.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/jni/JniEnvironment.h"
#include "engine/platform/jni/JniStrings.h"

namespace engine {

namespace {

// Releases every local reference made inside it, whatever path the call leaves by.
class LocalFrame {
public:
    LocalFrame(JNIEnv* env, jint capacity) : env_(env) {
        pushed_ = env_->PushLocalFrame(capacity) == 0;
    }
    ~LocalFrame() {
        if (pushed_) env_->PopLocalFrame(nullptr);
    }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    bool pushed() const { return pushed_; }

private:
    JNIEnv* env_;
    bool pushed_ = false;
};

}  // namespace

JavaResult JniJavaBridge::invoke(const std::string& classPath, const std::string& method,
                                 const std::string& signature, const JavaArgs& args,
                                 JavaType returnType) {
    const std::string where = "JavaBridge: " + classPath + "." + method + signature;
    JNIEnv* env = currentJniEnv();
    if (!env) {
        logWarning("%s: no Java VM for this thread; answering the fallback", where.c_str());
        return {};
    }
    // A call on a thread with an exception already pending would be undefined; that one
    // belongs to whoever raised it, so it is reported and cleared here first.
    clearJavaException(env, where + ": an earlier exception was still pending");

    // The class, the method, each String argument and the result.
    LocalFrame frame(env, static_cast<jint>(args.size() + 4));
    if (!frame.pushed()) {
        clearJavaException(env, where + ": no room for local references");
        return {};
    }
    jclass type = env->FindClass(classPath.c_str());
    if (!type) {
        // The pending NoClassDefFoundError says nothing the line below does not.
        if (env->ExceptionCheck()) env->ExceptionClear();
        logWarning("%s: class not found; answering the fallback", where.c_str());
        return {};
    }
    jmethodID id = env->GetStaticMethodID(type, method.c_str(), signature.c_str());
    if (!id) {
        if (env->ExceptionCheck()) env->ExceptionClear();
        logWarning("%s: static method not found; answering the fallback", where.c_str());
        return {};
    }

    std::vector<jvalue> values(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        if (const bool* b = std::get_if<bool>(&args[i])) {
            values[i].z = *b ? JNI_TRUE : JNI_FALSE;
        } else if (const int* n = std::get_if<int>(&args[i])) {
            values[i].i = static_cast<jint>(*n);
        } else {
            jstring text = stringToJava(env, std::get<std::string>(args[i]));
            if (!text) {
                logWarning("%s: argument %zu could not be made; answering the fallback",
                           where.c_str(), i + 1);
                return {};
            }
            values[i].l = text;
        }
    }
    const jvalue* argv = values.empty() ? nullptr : values.data();

    JavaResult result;
    switch (returnType) {
        case JavaType::Void:
            env->CallStaticVoidMethodA(type, id, argv);
            break;
        case JavaType::Bool:
            result = env->CallStaticBooleanMethodA(type, id, argv) != JNI_FALSE;
            break;
        case JavaType::Int:
            result = static_cast<int>(env->CallStaticIntMethodA(type, id, argv));
            break;
        case JavaType::Float:
            result = static_cast<float>(env->CallStaticFloatMethodA(type, id, argv));
            break;
        case JavaType::String: {
            auto text = static_cast<jstring>(env->CallStaticObjectMethodA(type, id, argv));
            if (!env->ExceptionCheck()) result = stringFromJava(env, text);
            break;
        }
    }
    if (clearJavaException(env, where + " threw (answering the fallback)")) return {};
    return result;
}

}  // namespace engine
