// Opening the backend modules and the HTTP backend that opens its module on first use.
#include "desktop/BackendModules.h"

#include <dlfcn.h>

#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <string>
#include <utility>

#include "desktop/WindowBackend.h"
#include "engine/core/Log.h"
#include "engine/services/AudioBackend.h"
#include "engine/services/HttpBackend.h"

#ifndef MORVANE_AUDIO_MODULE_PATH
// Opens shared modules with dlopen, looks up one factory by name in each and gives the object it
// makes to a unique_ptr. The window and audio openers do this at once on the calling thread. The
// HTTP backend holds its transfers until allowBackendModules sets the shared flag, then opens its
// module once and forwards to the object it got.
#define MORVANE_AUDIO_MODULE_PATH ""
#endif
#ifndef MORVANE_WINDOW_MODULE_PATH
#define MORVANE_WINDOW_MODULE_PATH ""
#endif
#ifndef MORVANE_HTTP_MODULE_PATH
#define MORVANE_HTTP_MODULE_PATH ""
#endif

namespace desktop {

namespace {

std::mutex allowedMutex;
// The _any form is needed because its wait takes a stop token, so a stop request wakes the waiter
// without a notify.
std::condition_variable_any allowedChanged;
bool modulesAllowed = false;

// False when `stop` came first.
bool waitUntilAllowed(const std::stop_token& stop) {
    std::unique_lock<std::mutex> lock(allowedMutex);
    // Returns the flag as it stands when the wait ends, so once modules are allowed this is true
    // even if a stop was already requested; perform then passes the token on.
    return allowedChanged.wait(lock, stop, [] { return modulesAllowed; });
}

// The module's factory, or null (logged). Modules stay loaded: their code backs objects
// that may live until exit.
void* openFactory(const char* path, const char* symbol) {
    if (!*path) {
        engine::logWarning("runner: this build has no module for %s", symbol);
        return nullptr;
    }
    // RTLD_NOW makes an unresolved symbol fail here, where dlerror can be logged, and not in the
    // middle of a later call.
    void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        engine::logWarning("runner: cannot open %s: %s", path, dlerror());
        return nullptr;
    }
    void* factory = dlsym(module, symbol);
    if (!factory) engine::logWarning("runner: %s has no %s", path, symbol);
    return factory;
}

class LoadOnFirstUseHttpBackend : public engine::HttpBackend {
public:
    explicit LoadOnFirstUseHttpBackend(std::string caFileForTests) : caFileForTests_(std::move(caFileForTests)) {}

    engine::HttpResult perform(const engine::HttpTransfer& transfer, std::stop_token stop) override {
        if (!waitUntilAllowed(stop)) return {};
        // Transfers arriving together wait here for a single load. A load that yields null uses up
        // the flag too, so later transfers get the error below without another attempt.
        std::call_once(loaded_, [this] {
            using Factory = engine::HttpBackend* (*)(const char*);
            if (auto factory = reinterpret_cast<Factory>(openFactory(MORVANE_HTTP_MODULE_PATH,
                                                                     "morvane_create_http_backend")))
                backend_.reset(factory(caFileForTests_.c_str()));
        });
        if (!backend_) {
            engine::HttpResult result;
            result.errorText = "the HTTP module could not be opened";
            return result;
        }
        return backend_->perform(transfer, stop);
    }

private:
    const std::string caFileForTests_;
    std::once_flag loaded_;
    std::unique_ptr<engine::HttpBackend> backend_;
};

}  // namespace

void allowBackendModules() {
    {
        // Setting the flag under the mutex keeps a waiter from missing the notify between testing
        // the flag and going to sleep.
        std::lock_guard<std::mutex> lock(allowedMutex);
        modulesAllowed = true;
    }
    allowedChanged.notify_all();
}

std::unique_ptr<WindowBackend> openWindowModule(const std::string& title, int widthPixels, int heightPixels) {
    using Factory = WindowBackend* (*)(const char*, int, int);
    auto factory = reinterpret_cast<Factory>(openFactory(MORVANE_WINDOW_MODULE_PATH, "morvane_create_window"));
    return std::unique_ptr<WindowBackend>(factory ? factory(title.c_str(), widthPixels, heightPixels) : nullptr);
}

std::unique_ptr<engine::AudioBackend> loadAudioModule() {
    using Factory = engine::AudioBackend* (*)();
    auto factory = reinterpret_cast<Factory>(openFactory(MORVANE_AUDIO_MODULE_PATH, "morvane_create_audio_backend"));
    return std::unique_ptr<engine::AudioBackend>(factory ? factory() : nullptr);
}

std::unique_ptr<engine::HttpBackend> makeLoadOnFirstUseHttpBackend(const std::string& caFileForTests) {
    return std::make_unique<LoadOnFirstUseHttpBackend>(caFileForTests);
}

}  // namespace desktop
