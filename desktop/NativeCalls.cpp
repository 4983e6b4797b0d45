// The table of host-side natives the runner can call by name.
#include "desktop/NativeCalls.h"

namespace desktop {

NativeCalls& NativeCalls::instance() {
    static NativeCalls calls;
    return calls;
}

void NativeCalls::add(const std::string& name, Function function) {
    std::lock_guard<std::mutex> lock(mutex_);
    functions_[name] = std::move(function);
}

void NativeCalls::remove(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    functions_.erase(name);
}

bool NativeCalls::has(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return functions_.count(name) != 0;
}

std::string NativeCalls::call(const std::string& name, const std::vector<std::string>& args) const {
    Function function;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = functions_.find(name);
        if (it == functions_.end()) return "no native function \"" + name + "\" is registered";
        function = it->second;
    }
    // Outside the lock, so the function may register or call others.
    return function(args);
}

void NativeCalls::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    functions_.clear();
}

}  // namespace desktop
