// Command-line parsing of the runner.
#include "desktop/RunnerOptions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#ifndef MORVANE_DEFAULT_ASSETS_DIR
// Used only when the build names no folder. Being relative, it depends on the folder the runner is
// started from.
#define MORVANE_DEFAULT_ASSETS_DIR "assets"
#endif

namespace desktop {

namespace {

bool parseSize(const std::string& text, int* width, int* height) {
    unsigned w = 0, h = 0;
    char tail = 0;
    // The trailing %c catches leftovers: "720x1280" converts two items and passes, "720x1280p"
    // converts three and "720" only one, so both are refused.
    if (std::sscanf(text.c_str(), "%ux%u%c", &w, &h, &tail) != 2) return false;
    // The upper limit also stops a negative number, which %u wraps: "-1x5" reads as a width of
    // 4294967295. The outputs are written only after this check, so a refused size leaves them as
    // they were.
    if (w == 0 || h == 0 || w > 16384 || h > 16384) return false;
    *width = int(w);
    *height = int(h);
    return true;
}

bool parseUnsigned(const std::string& text, uint64_t* value) {
    // strtoull would accept both cases: empty text reads as 0, and "-1" wraps to the largest
    // 64-bit value.
    if (text.empty() || text[0] == '-') return false;
    // strtoull sets errno on overflow but doesn't clear it on success, so a value left by an
    // earlier call would look like a failure.
    errno = 0;
    char* end = nullptr;
    unsigned long long parsed = std::strtoull(text.c_str(), &end, 10);
    // The end pointer must reach the terminator: "12x" stops at the x and is refused, as is "abc",
    // which stops at its first letter.
    if (errno != 0 || *end != '\0') return false;
    *value = parsed;
    return true;
}

}  // namespace

std::string defaultAssetsDir() { return MORVANE_DEFAULT_ASSETS_DIR; }

std::string defaultDataDir() {
    // A variable that is set but empty counts as unset; otherwise the folder would become
    // "/morvane" at the root.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/morvane";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/morvane";
    return "/tmp/morvane";
}

std::string runnerUsage() {
    // The defaults quoted here are plain text, repeated from the initial values in RunnerOptions
    // and from defaultDataDir(), so they have to be changed together.
    return "usage: morvane_runner [options]\n"
           "  --headless             draw offscreen, no window (default without a display)\n"
           "  --frame WxH            the GL view's frame size in pixels (default 720x1280)\n"
           "  --assets DIR           the package folder (default: the placeholder package)\n"
           "  --data DIR             the writable folder, created when missing\n"
           "                         (default: $XDG_DATA_HOME/morvane or ~/.local/share/morvane)\n"
           "  --seed N               seed every random source, so a run repeats\n"
           "  --clock SECONDS        start the wall clock at this epoch time and advance it\n"
           "                         with the frames only (default: the system clock)\n"
           "  --script FILE          play FILE on a simulated clock, then exit 0 (passed) or 1\n"
           "  --entry NAME           the program to start (see --list-entries)\n"
           "  --app-version V        what the host reports as the app version (default 1.0.0)\n"
           "  --installed-app ID     a bundle id the host reports as installed (repeatable)\n"
           "  --config-server URL    the https:// server of the remote configuration (its\n"
           "                         \"configs\" and \"promotion\" folders), as the host reports it\n"
           "  --ca-file PEM          also trust this CA (a test server's); verification stays on\n"
           "  --quit-after-frames N  exit after N frames\n"
           "  --report-first-frame   print \"first-frame\" when the first frame is drawn\n"
           "  --frame-log FILE       write each frame's work (input, update, visit, draw\n"
           "                         submission) in microseconds, its scene and the resident\n"
           "                         memory after it in KB, at exit\n"
           "  --list-entries         print the programs the runner can start\n";
}

bool parseRunnerOptions(int argc, const char* const* argv, RunnerOptions* options, std::string* error) {
    // Parsed into a local and moved out at the end, so a failed parse leaves the caller's options
    // untouched. When a single-value flag is repeated, the last one wins.
    RunnerOptions result;
    result.assetsDir = defaultAssetsDir();
    result.dataDir = defaultDataDir();
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // Takes the next argument and moves i onto it, so the loop goes on with the flag after it:
        // in "--seed 7 --headless", i goes from 1 to 2 here and the loop continues at 3. The next
        // argument is taken whatever it looks like, so "--data --headless" names a folder
        // "--headless".
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) {
                *error = flag + " needs a value";
                return false;
            }
            *out = argv[++i];
            return true;
        };
        std::string text;
        if (flag == "--headless") {
            result.headless = true;
        } else if (flag == "--help" || flag == "-h") {
            // Parsing goes on after this, so a bad option later on the line still fails the call.
            result.help = true;
        } else if (flag == "--list-entries") {
            result.listEntries = true;
        } else if (flag == "--report-first-frame") {
            result.reportFirstFrame = true;
        } else if (flag == "--frame") {
            if (!value(&text)) return false;
            if (!parseSize(text, &result.frameWidth, &result.frameHeight)) {
                *error = "--frame wants WxH in pixels, got \"" + text + "\"";
                return false;
            }
        } else if (flag == "--assets") {
            if (!value(&result.assetsDir)) return false;
        } else if (flag == "--data") {
            if (!value(&result.dataDir)) return false;
        } else if (flag == "--frame-log") {
            if (!value(&result.frameLogFile)) return false;
        } else if (flag == "--script") {
            if (!value(&result.scriptFile)) return false;
        } else if (flag == "--entry") {
            // The name isn't checked here; Runtime::startEntry() reports one that matches no
            // program.
            if (!value(&result.entry)) return false;
        } else if (flag == "--app-version") {
            if (!value(&result.host.appVersion)) return false;
        } else if (flag == "--config-server") {
            if (!value(&result.host.configServer)) return false;
            if (result.host.configServer.rfind("https://", 0) != 0) {
                *error = "--config-server wants an https:// address, got \"" + result.host.configServer + "\"";
                return false;
            }
        } else if (flag == "--ca-file") {
            if (!value(&result.caFile)) return false;
        } else if (flag == "--installed-app") {
            if (!value(&text)) return false;
            // Inserted rather than assigned, so each repeat of the flag adds to the earlier ones.
            result.host.installedApps.insert(text);
        } else if (flag == "--seed") {
            uint64_t seed = 0;
            if (!value(&text)) return false;
            if (!parseUnsigned(text, &seed)) {
                *error = "--seed wants a non-negative integer, got \"" + text + "\"";
                return false;
            }
            // Assigning makes the optional present even for 0, so "--seed 0" is a real seed and
            // not the same as leaving the flag out.
            result.seed = seed;
        } else if (flag == "--clock") {
            uint64_t start = 0;
            if (!value(&text)) return false;
            // Beyond year 9999 a date is surely a typo.
            if (!parseUnsigned(text, &start) || start > 253402300799ull) {
                *error = "--clock wants whole seconds since the epoch, got \"" + text + "\"";
                return false;
            }
            result.clockStart = start;
        } else if (flag == "--quit-after-frames") {
            uint64_t frames = 0;
            if (!value(&text)) return false;
            // The limit keeps the count within int for the cast below. 0 passes and means no frame
            // limit, as by default.
            if (!parseUnsigned(text, &frames) || frames > 100000000) {
                *error = "--quit-after-frames wants a frame count, got \"" + text + "\"";
                return false;
            }
            result.quitAfterFrames = int(frames);
        } else {
            *error = "unknown option \"" + flag + "\"";
            return false;
        }
    }
    // Checked after the loop so that it covers the defaults as well as an empty argument such as
    // --data "".
    if (result.assetsDir.empty() || result.dataDir.empty()) {
        *error = "--assets and --data cannot be empty";
        return false;
    }
    *options = std::move(result);
    return true;
}

}  // namespace desktop
