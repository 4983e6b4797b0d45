// The Java bridge front end (argument checks, fallbacks, the global accessor) and the
// desktop table of handlers.
#include "engine/services/JavaBridge.h"

#include <atomic>

#include "engine/core/Log.h"
#include "engine/services/detail/JavaSignature.h"

namespace engine {

namespace {

// Carries calls to static Java methods, giving game code a plain value even when the call cannot
// be made. Each typed callStatic method goes through JavaBridge::call, which checks names and
// signature, runs the virtual invoke and checks the kind of result; the typed method then unwraps
// it or answers its fallback. An empty JavaResult is how a failure travels back. The accessor and
// setJavaBridge share one owned bridge behind a mutex. DesktopJavaBridge implements invoke by
// looking up a handler in a table under its own lock and running it after the lock is released.
std::mutex gBridgeMutex;
std::unique_ptr<JavaBridge> gOwnedBridge;
// Mirrors gOwnedBridge.get() so that javaBridge() can usually answer without the mutex. It is
// written only while gBridgeMutex is held, right after the owner changes, which keeps the two in
// step.
std::atomic<JavaBridge*> gCurrentBridge{nullptr};

// Void accepts whatever came back, since nobody reads it. The other types need the exact
// alternative: an int answered for a Float call does not count and is not converted.
bool resultHasType(const JavaResult& result, JavaType type) {
    switch (type) {
        case JavaType::Void: return true;
        case JavaType::Bool: return std::holds_alternative<bool>(result);
        case JavaType::Int: return std::holds_alternative<int>(result);
        case JavaType::Float: return std::holds_alternative<float>(result);
        case JavaType::String: return std::holds_alternative<std::string>(result);
    }
    return false;
}

}  // namespace

// The one path from the typed methods to invoke, so an implementation of invoke can rely on
// non-empty names and on arguments that passed the signature check. Failures here are logged and
// answered with an empty result.
JavaResult JavaBridge::call(const std::string& classPath, const std::string& method,
                            const std::string& signature, const JavaArgs& args,
                            JavaType returnType) {
    // Names go to the VM as C strings, so an embedded NUL would silently shorten them.
    if (classPath.empty() || method.empty() || classPath.find('\0') != std::string::npos ||
        method.find('\0') != std::string::npos) {
        logError("JavaBridge: malformed class or method name \"%s.%s\"; answering the fallback",
                 classPath.c_str(), method.c_str());
        return {};
    }
    // checkJavaCall answers the reason for a misfit as text; an empty text means the call may go
    // ahead.
    std::string mismatch = detail::checkJavaCall(signature, args, returnType);
    if (!mismatch.empty()) {
        logError("JavaBridge: %s.%s%s: %s; answering the fallback", classPath.c_str(),
                 method.c_str(), signature.c_str(), mismatch.c_str());
        return {};
    }
    JavaResult result = invoke(classPath, method, signature, args, returnType);
    // An empty result is let through without a log line, because it is how invoke asks for the
    // fallback. Only a value of the wrong kind is reported here.
    if (returnType != JavaType::Void && !std::holds_alternative<std::monostate>(result) &&
        !resultHasType(result, returnType)) {
        logError("JavaBridge: %s.%s%s answered a value that is not a %s; answering the fallback",
                 classPath.c_str(), method.c_str(), signature.c_str(),
                 detail::javaTypeName(returnType));
        return {};
    }
    return result;
}

void JavaBridge::callStaticVoid(const std::string& classPath, const std::string& method,
                                const std::string& signature, const JavaArgs& args) {
    call(classPath, method, signature, args, JavaType::Void);
}

bool JavaBridge::callStaticBool(const std::string& classPath, const std::string& method,
                                const std::string& signature, const JavaArgs& args) {
    JavaResult r = call(classPath, method, signature, args, JavaType::Bool);
    // get_if gives null both for an empty result and for another alternative, so no exception can
    // come from the unwrapping.
    const bool* value = std::get_if<bool>(&r);
    return value ? *value : false;
}

int JavaBridge::callStaticInt(const std::string& classPath, const std::string& method,
                              const std::string& signature, const JavaArgs& args) {
    JavaResult r = call(classPath, method, signature, args, JavaType::Int);
    const int* value = std::get_if<int>(&r);
    return value ? *value : 0;
}

float JavaBridge::callStaticFloat(const std::string& classPath, const std::string& method,
                                  const std::string& signature, const JavaArgs& args) {
    JavaResult r = call(classPath, method, signature, args, JavaType::Float);
    const float* value = std::get_if<float>(&r);
    return value ? *value : 0.0f;
}

std::string JavaBridge::callStaticString(const std::string& classPath, const std::string& method,
                                         const std::string& signature, const JavaArgs& args) {
    JavaResult r = call(classPath, method, signature, args, JavaType::String);
    // Not const, unlike in the other typed methods, so the text can be moved out of the local
    // result instead of copied.
    std::string* value = std::get_if<std::string>(&r);
    return value ? std::move(*value) : std::string();
}

JavaBridge& javaBridge() {
    // The acquire load pairs with the release stores below: a thread that sees the pointer also
    // sees the fully built bridge behind it.
    if (JavaBridge* bridge = gCurrentBridge.load(std::memory_order_acquire)) return *bridge;
    std::lock_guard<std::mutex> lock(gBridgeMutex);
    // Tested again under the lock, because two threads may both have read null above; the second
    // then finds the bridge the first one made and does not replace it.
    if (!gOwnedBridge) {
        gOwnedBridge = std::make_unique<DesktopJavaBridge>();
        gCurrentBridge.store(gOwnedBridge.get(), std::memory_order_release);
    }
    return *gOwnedBridge;
}

// Swaps owner and pointer under one lock. The old bridge goes to the caller instead of being
// destroyed here, as references from javaBridge() may still be in use. The result is null if no
// bridge had been made or installed before.
std::unique_ptr<JavaBridge> setJavaBridge(std::unique_ptr<JavaBridge> bridge) {
    if (!bridge) bridge = std::make_unique<DesktopJavaBridge>();
    std::lock_guard<std::mutex> lock(gBridgeMutex);
    std::unique_ptr<JavaBridge> previous = std::move(gOwnedBridge);
    gOwnedBridge = std::move(bridge);
    gCurrentBridge.store(gOwnedBridge.get(), std::memory_order_release);
    return previous;
}

// --- desktop table -------------------------------------------------------------------------

void DesktopJavaBridge::registerMethod(const std::string& classPath, const std::string& method,
                                       const std::string& signature, Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Handlers are held by shared_ptr, so replacing or unregistering one while invoke runs it on
    // another thread leaves the running copy alive until it returns.
    handlers_[Key(classPath, method, signature)] =
        std::make_shared<const Handler>(std::move(handler));
}

void DesktopJavaBridge::unregisterMethod(const std::string& classPath, const std::string& method,
                                         const std::string& signature) {
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_.erase(Key(classPath, method, signature));
}

bool DesktopJavaBridge::isMethodRegistered(const std::string& classPath,
                                           const std::string& method,
                                           const std::string& signature) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return handlers_.count(Key(classPath, method, signature)) != 0;
}

void DesktopJavaBridge::setRecording(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    recording_ = on;
}

std::vector<JavaCall> DesktopJavaBridge::recordedCalls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // A copy taken under the lock, so the caller can walk it while other threads keep recording.
    return calls_;
}

void DesktopJavaBridge::clearRecordedCalls() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
}

JavaResult DesktopJavaBridge::invoke(const std::string& classPath, const std::string& method,
                                     const std::string& signature, const JavaArgs& args,
                                     JavaType returnType) {
    std::shared_ptr<const Handler> handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Recorded before the lookup, so calls without a handler are kept too.
        if (recording_) calls_.push_back(JavaCall{classPath, method, signature, args});
        auto it = handlers_.find(Key(classPath, method, signature));
        if (it != handlers_.end()) handler = it->second;
    }
    // A key can hold an empty std::function; calling that would throw, so it is treated like a
    // missing handler.
    if (!handler || !*handler) {
        logWarning("JavaBridge: no handler for %s.%s%s; answering the fallback",
                   classPath.c_str(), method.c_str(), signature.c_str());
        return {};
    }
    // Called without the lock so a handler may call the bridge or edit the table.
    JavaResult result = (*handler)(args);
    // Dropping the handler's value here is what lets a V method's handler return anything.
    if (returnType == JavaType::Void) return {};
    return result;
}

}  // namespace engine
