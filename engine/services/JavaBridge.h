// Calls into the host's Java part: static methods by class path, name and JNI signature.
// Game code calls `javaBridge()`; the real JNI implementation or the desktop table answers.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace engine {

// An argument: a Java boolean (Z), int (I) or String (Ljava/lang/String;, UTF-8 text).
using JavaArg = std::variant<bool, int, std::string>;
using JavaArgs = std::vector<JavaArg>;
// A result: nothing (V), boolean, int, float or String.
using JavaResult = std::variant<std::monostate, bool, int, float, std::string>;

enum class JavaType { Void, Bool, Int, Float, String };

// Every call answers a fallback (false, 0, 0.0f, empty text) when the class or method is
// missing, the arguments do not fit the signature, or the Java method throws; the reason
// is logged once per call. Thread-safe: any thread may call.
class JavaBridge {
public:
    virtual ~JavaBridge() = default;

    void callStaticVoid(const std::string& classPath, const std::string& method,
                        const std::string& signature, const JavaArgs& args = {});
    bool callStaticBool(const std::string& classPath, const std::string& method,
                        const std::string& signature, const JavaArgs& args = {});
    int callStaticInt(const std::string& classPath, const std::string& method,
                      const std::string& signature, const JavaArgs& args = {});
    float callStaticFloat(const std::string& classPath, const std::string& method,
                          const std::string& signature, const JavaArgs& args = {});
    std::string callStaticString(const std::string& classPath, const std::string& method,
                                 const std::string& signature, const JavaArgs& args = {});

protected:
    // Performs a call whose signature was checked against `args` and `returnType`; answers
    // a result of that type, or monostate for the fallback.
    virtual JavaResult invoke(const std::string& classPath, const std::string& method,
                              const std::string& signature, const JavaArgs& args,
                              JavaType returnType) = 0;

private:
    JavaResult call(const std::string& classPath, const std::string& method,
                    const std::string& signature, const JavaArgs& args, JavaType returnType);
};

// The bridge in use; the desktop table until one is installed.
JavaBridge& javaBridge();
// Installs `bridge` (null restores a fresh desktop table) and hands back the previous one.
// Install before other threads call, and keep a replaced bridge alive until they are done.
std::unique_ptr<JavaBridge> setJavaBridge(std::unique_ptr<JavaBridge> bridge);

// One call as the desktop table saw it.
struct JavaCall {
    std::string classPath;
    std::string method;
    std::string signature;
    JavaArgs args;
    bool operator==(const JavaCall&) const = default;
};

// A table of C++ handlers keyed by (class path, method, signature): the desktop runner's
// host stand-in and the tests. An unregistered method is logged and answers the fallback.
class DesktopJavaBridge : public JavaBridge {
public:
    // Receives the checked arguments; answers a result of the signature's return type
    // (any result is ignored for V; a mismatched result is logged and answers the fallback).
    using Handler = std::function<JavaResult(const JavaArgs& args)>;

    // Replaces any handler with the same key.
    void registerMethod(const std::string& classPath, const std::string& method,
                        const std::string& signature, Handler handler);
    void unregisterMethod(const std::string& classPath, const std::string& method,
                          const std::string& signature);
    bool isMethodRegistered(const std::string& classPath, const std::string& method,
                            const std::string& signature) const;

    // Recording keeps every call with well-formed arguments, registered or not, in order.
    void setRecording(bool on);
    std::vector<JavaCall> recordedCalls() const;
    void clearRecordedCalls();

protected:
    JavaResult invoke(const std::string& classPath, const std::string& method,
                      const std::string& signature, const JavaArgs& args,
                      JavaType returnType) override;

private:
    using Key = std::tuple<std::string, std::string, std::string>;
    mutable std::mutex mutex_;
    std::map<Key, std::shared_ptr<const Handler>> handlers_;
    bool recording_ = false;
    std::vector<JavaCall> calls_;
};

}  // namespace engine
