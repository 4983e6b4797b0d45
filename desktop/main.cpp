// The desktop runner: plays the program in a window, headless through a script, or headless
// through the program's built-in tour.
#include <cstdio>

#include "desktop/AppEntry.h"
#include "desktop/InteractiveLoop.h"
#include "desktop/RandomSeeding.h"
#include "desktop/RunnerOptions.h"
#include "desktop/Runtime.h"
#include "desktop/ScriptRun.h"
#include "desktop/StartupHeap.h"

namespace {

// Parses the command line, answers the help and listing requests at once, and otherwise creates a
// runtime, starts its entry and picks one way to play it. A script file wins over a window, a
// window over a frame limit, and the built-in tour is what remains. Bad options exit with 2, and a
// runtime or entry that does not start exits with 1.
int run(const desktop::RunnerOptions& options) {
    desktop::growHeapInLargeSteps();
    // Seeding comes before the runtime is created, so random draws made during creation and entry
    // start already follow the given seed.
    if (options.seed) desktop::seedAllRandomSources(*options.seed);
    std::unique_ptr<desktop::Runtime> runtime = desktop::Runtime::create(options);
    if (!runtime) return 1;
    if (!runtime->startEntry()) return 1;
    if (!options.scriptFile.empty()) return desktop::runScriptFile(*runtime, options.scriptFile);
    if (runtime->window()) return desktop::runInteractive(*runtime);
    if (options.quitAfterFrames > 0) {
        runtime->setUnattended(true);
        while (!runtime->shouldQuit()) runtime->stepFrame();
        return 0;
    }
    return desktop::runScriptText(*runtime, runtime->entry()->tourScript(), "<tour>");
}

}  // namespace

int main(int argc, char** argv) {
    desktop::RunnerOptions options;
    std::string error;
    if (!desktop::parseRunnerOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "morvane_runner: %s\n%s", error.c_str(), desktop::runnerUsage().c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", desktop::runnerUsage().c_str());
        return 0;
    }
    if (options.listEntries) {
        for (const desktop::AppEntryInfo& entry : desktop::registeredAppEntries())
            std::printf("%s (priority %d)\n", entry.name.c_str(), entry.priority);
        return 0;
    }
    return run(options);
}
