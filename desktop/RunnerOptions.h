// The runner's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "desktop/host/HostStandIn.h"

namespace desktop {

struct RunnerOptions {
    bool headless = false;        // --headless (also chosen when no display is reachable)
    int frameWidth = 720;         // --frame WxH
    int frameHeight = 1280;
    std::string assetsDir;        // --assets DIR
    std::string dataDir;          // --data DIR
    std::optional<uint64_t> seed; // --seed N
    // --clock SECONDS: the wall clock starts at this epoch time and moves only with the
    // stepped frames, so date-dependent behaviour repeats.
    std::optional<uint64_t> clockStart;
    std::string scriptFile;       // --script FILE
    std::string entry;            // --entry NAME (empty: the highest-priority one)
    HostSettings host;            // --app-version V, --installed-app ID (repeatable), --config-server URL
    // --ca-file PEM: a CA the HTTP client trusts besides the system's (test servers).
    std::string caFile;
    int quitAfterFrames = 0;      // --quit-after-frames N (0: never)
    bool reportFirstFrame = false;  // --report-first-frame
    std::string frameLogFile;     // --frame-log FILE
    bool listEntries = false;     // --list-entries
    bool help = false;            // --help
};

// The folder the build wrote the placeholder package into.
std::string defaultAssetsDir();
// $XDG_DATA_HOME/morvane, else ~/.local/share/morvane, else /tmp/morvane.
std::string defaultDataDir();

// False with the reason for an unknown flag or a bad value.
bool parseRunnerOptions(int argc, const char* const* argv, RunnerOptions* options, std::string* error);
std::string runnerUsage();

}  // namespace desktop
