// The seam through which the runner starts a program on the engine (the engine demo, the
// game): entries register themselves by name at static-initialisation time, and the
// runner starts the one with the highest priority unless --entry names another.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace desktop {

class AppEntry {
public:
    virtual ~AppEntry() = default;
    // Called once the director, renderer, files and services are ready: sets the design
    // size and runs the first scene. False aborts the run.
    virtual bool start() = 0;
    virtual void didEnterBackground() {}
    virtual void willEnterForeground() {}
    // The script played headless without --script: it should reach the program's screens
    // and take a screenshot of each into out/. The default waits two seconds and shoots.
    virtual std::string tourScript() const;
};

using AppEntryFactory = std::function<std::unique_ptr<AppEntry>()>;

struct AppEntryInfo {
    std::string name;
    int priority = 0;
    AppEntryFactory factory;
};

// Registration is meant for static initialisers; registering a name again replaces it.
void registerAppEntry(const std::string& name, int priority, AppEntryFactory factory);
// Sorted by descending priority, then name.
std::vector<AppEntryInfo> registeredAppEntries();
// The named entry, or the highest-priority one for an empty name; null when none fits.
std::unique_ptr<AppEntry> createAppEntry(const std::string& name);

// Registers at static-initialisation time, e.g.
//   MORVANE_REGISTER_APP_ENTRY(demo, 0, [] { return std::make_unique<DemoEntry>(); })
// The object file must be linked whole (an OBJECT library, or WHOLE_ARCHIVE).
#define MORVANE_REGISTER_APP_ENTRY(id, priority, ...)                                   \
    namespace {                                                                         \
    const bool morvaneAppEntryRegistered_##id =                                         \
        (::desktop::registerAppEntry(#id, priority, __VA_ARGS__), true);                \
    }

}  // namespace desktop
