// The registry of programs the runner can start.
#include "desktop/AppEntry.h"

#include <algorithm>
#include <mutex>

namespace desktop {

namespace {

// Keeps one list of named factories behind a mutex. Registering erases the entry of the same name
// before adding the new one, the listing sorts a copy taken under the lock, and creation walks
// that sorted copy, so a factory runs with the lock released.
struct Registry {
    std::mutex mutex;
    std::vector<AppEntryInfo> entries;
};

// Function-local so registrations from other translation units' initialisers find it built.
Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

std::string AppEntry::tourScript() const {
    return "wait 2\n"
           "screenshot out/tour-01.png\n";
}

void registerAppEntry(const std::string& name, int priority, AppEntryFactory factory) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    auto& entries = registry().entries;
    std::erase_if(entries, [&](const AppEntryInfo& info) { return info.name == name; });
    entries.push_back({name, priority, std::move(factory)});
}

std::vector<AppEntryInfo> registeredAppEntries() {
    std::vector<AppEntryInfo> entries;
    {
        std::lock_guard<std::mutex> lock(registry().mutex);
        entries = registry().entries;
    }
    std::sort(entries.begin(), entries.end(), [](const AppEntryInfo& a, const AppEntryInfo& b) {
        return a.priority != b.priority ? a.priority > b.priority : a.name < b.name;
    });
    return entries;
}

std::unique_ptr<AppEntry> createAppEntry(const std::string& name) {
    for (const AppEntryInfo& info : registeredAppEntries()) {
        // An empty name takes the first info, which the sort made the highest priority: of entries
        // at 0 and 5, the one at 5 starts. An empty factory gives null instead of a throwing call.
        if (name.empty() || info.name == name) return info.factory ? info.factory() : nullptr;
    }
    return nullptr;
}

}  // namespace desktop
