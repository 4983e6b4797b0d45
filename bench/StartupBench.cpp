// Start-up: from spawning the runner (headless) to its report of the first drawn frame of
// the first scene, against the floor (a process that only makes the EGL context and the
// renderer and draws an empty frame) measured in the same iterations, in turns. The
// processes' shutdown afterwards is not timed. MORVANE_RUNNER, MORVANE_BARE, MORVANE_ASSETS.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string setting(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    return value && *value ? value : fallback;
}

// Seconds until the program `words[0]` printed "first-frame", or a negative value on failure.
double timeToFirstFrame(std::vector<std::string> words) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return -1;
    }
    std::string text;
    char buffer[256];
    double seconds = -1;
    while (true) {
        ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0) break;
        text.append(buffer, size_t(got));
        if (text.find("first-frame\n") != std::string::npos) {
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            break;
        }
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return seconds;
}

void BM_StartupToFirstFrame(benchmark::State& state) {
    const std::string runner = setting("MORVANE_RUNNER", MORVANE_RUNNER_PATH);
    const std::string assets = setting("MORVANE_ASSETS", MORVANE_BENCH_ASSETS);
    char pattern[] = "/tmp/morvane-bench-XXXXXX";
    const char* data = mkdtemp(pattern);
    if (!data) {
        state.SkipWithError("cannot make a data folder");
        return;
    }
    const std::string bare = setting("MORVANE_BARE", MORVANE_BARE_PATH);
    const std::vector<std::string> runnerWords = {runner,   "--headless", "--quit-after-frames", "1",
                                                  "--report-first-frame", "--seed", "1", "--assets",
                                                  assets,   "--data",     data};
    double bareSum = 0, ratioSum = 0;
    int64_t turns = 0;
    for (auto _ : state) {
        // Each program goes first every other turn, so a slow phase of the machine does not
        // always hit the same one.
        double runnerSeconds = -1, bareSeconds = -1;
        if (turns % 2 == 0) bareSeconds = timeToFirstFrame({bare});
        runnerSeconds = timeToFirstFrame(runnerWords);
        if (turns % 2 == 1) bareSeconds = timeToFirstFrame({bare});
        if (runnerSeconds < 0 || bareSeconds < 0) {
            state.SkipWithError(runnerSeconds < 0 ? "the runner did not report a first frame"
                                                  : "the bare floor did not report a first frame");
            break;
        }
        state.SetIterationTime(runnerSeconds);
        bareSum += bareSeconds;
        ratioSum += runnerSeconds / bareSeconds;
        ++turns;
    }
    if (turns > 0) {
        state.counters["bare_ms"] = bareSum / double(turns) * 1e3;
        state.counters["start_over_bare"] = ratioSum / double(turns);
    }
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
}

BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
