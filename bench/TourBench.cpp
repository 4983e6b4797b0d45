// The runner against its floor, interleaved in one run: start to the first drawn frame
// (runner and bare EGL-and-renderer process), peak memory of the scripted tour against the
// bare process, and the tour's frame work (touch handlers, update, visit and draw
// submission): the worst frame and each scene's median. Prints median and spread over the
// rounds and the machine's load, since other work on the machine moves every figure.
//   MORVANE_ROUNDS (default 5), MORVANE_RUNNER, MORVANE_BARE, MORVANE_ASSETS, MORVANE_TOUR
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string setting(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    return value && *value ? value : fallback;
}

struct Run {
    bool ok = false;
    double firstFrameSeconds = -1;  // when "first-frame" was printed (if asked)
    double peakRssMb = 0;
};

// Spawns `words`, optionally timing until it prints "first-frame"; waits for its end and
// reads its peak resident size.
Run spawnAndWait(std::vector<std::string> words, bool watchFirstFrame, const std::string& logFile) {
    Run run;
    int out[2];
    if (pipe(out) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return run;
    }
    std::string text;
    char buffer[4096];
    while (true) {
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0) break;
        text.append(buffer, size_t(got));
        if (watchFirstFrame && run.firstFrameSeconds < 0 && text.find("first-frame\n") != std::string::npos)
            run.firstFrameSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.peakRssMb = double(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && (!watchFirstFrame || run.firstFrameSeconds >= 0);
    return run;
}

double loadAverage() {
    double load = -1;
    if (FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1) load = -1;
        std::fclose(file);
    }
    return load;
}

struct Spread {
    double median = 0, low = 0, high = 0;
};

Spread spreadOf(std::vector<double> values) {
    Spread spread;
    if (values.empty()) return spread;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    spread.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    spread.low = values.front();
    spread.high = values.back();
    return spread;
}

void printRow(const char* name, const Spread& s, const char* unit) {
    std::printf("  %-34s %9.3f %s  (%.3f .. %.3f)\n", name, s.median, unit, s.low, s.high);
}

// Frame work per scene (microseconds) from the runner's --frame-log.
std::map<std::string, std::vector<double>> readFrameLog(const std::string& path) {
    std::map<std::string, std::vector<double>> scenes;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        double micros = 0;
        std::string scene;
        if (words >> micros >> scene) scenes[scene].push_back(micros);
    }
    return scenes;
}

}  // namespace

int main() {
    const std::string runner = setting("MORVANE_RUNNER", MORVANE_RUNNER_PATH);
    const std::string bare = setting("MORVANE_BARE", MORVANE_BARE_PATH);
    const std::string assets = setting("MORVANE_ASSETS", MORVANE_BENCH_ASSETS);
    const std::string tour = setting("MORVANE_TOUR", MORVANE_TOUR_SCRIPT);
    const int rounds = std::max(1, std::atoi(setting("MORVANE_ROUNDS", "5").c_str()));
    char pattern[] = "/tmp/morvane-tour-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) {
        std::fprintf(stderr, "cannot make a work folder\n");
        return 1;
    }
    const std::filesystem::path work = made;

    std::vector<double> bareStart, runnerStart, startRatio, bareRss, tourRss, rssAbove, worstFrame;
    std::map<std::string, std::vector<double>> sceneMedians;  // per scene, one median per round
    std::map<std::string, double> sceneWorst;
    std::map<std::string, size_t> sceneFrames;
    const double loadBefore = loadAverage();
    int failures = 0;
    for (int round = 0; round < rounds; ++round) {
        // Fresh data for every run; the tour starts from the same stored coins and gems.
        const std::filesystem::path data = work / ("data-" + std::to_string(round));
        const std::filesystem::path startData = work / ("start-" + std::to_string(round));
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(startData);
        std::ofstream(data / "settings.txt") << "morvane-settings 1\ni\tMy_Coins\t40\ni\tMy_Gems\t30\nend\t2\n";
        const std::string frameLog = (work / ("frames-" + std::to_string(round) + ".txt")).string();
        const std::string errors = (work / "stderr.txt").string();

        Run floorRun, startRun, tourRun;
        auto runFloor = [&] { floorRun = spawnAndWait({bare}, true, errors); };
        auto runStart = [&] {
            startRun = spawnAndWait({runner, "--headless", "--quit-after-frames", "1", "--report-first-frame", "--seed",
                                     "7", "--clock", "1700000000", "--assets", assets, "--data", startData.string()},
                                    true, errors);
        };
        auto runTour = [&] {
            tourRun = spawnAndWait({runner, "--headless", "--frame", "720x1280", "--seed", "7", "--clock", "1700000000",
                                    "--assets", assets, "--data", data.string(), "--script", tour, "--frame-log",
                                    frameLog},
                                   false, (work / ("tour-" + std::to_string(round) + ".log")).string());
        };
        // The order turns every round, so a slow phase of the machine does not always hit
        // the same program.
        std::vector<std::function<void()>> order = {runFloor, runStart, runTour};
        std::rotate(order.begin(), order.begin() + round % 3, order.end());
        for (auto& step : order) step();

        if (!floorRun.ok || !startRun.ok || !tourRun.ok) {
            std::fprintf(stderr, "round %d: a run failed (floor %d, start %d, tour %d); logs in %s\n", round,
                         floorRun.ok, startRun.ok, tourRun.ok, work.c_str());
            ++failures;
            continue;
        }
        bareStart.push_back(floorRun.firstFrameSeconds * 1e3);
        runnerStart.push_back(startRun.firstFrameSeconds * 1e3);
        startRatio.push_back(startRun.firstFrameSeconds / floorRun.firstFrameSeconds);
        bareRss.push_back(floorRun.peakRssMb);
        tourRss.push_back(tourRun.peakRssMb);
        rssAbove.push_back(tourRun.peakRssMb - floorRun.peakRssMb);
        double worst = 0;
        for (auto& [scene, frames] : readFrameLog(frameLog)) {
            const double sceneMax = *std::max_element(frames.begin(), frames.end());
            worst = std::max(worst, sceneMax);
            sceneWorst[scene] = std::max(sceneWorst[scene], sceneMax);
            sceneFrames[scene] = frames.size();
            sceneMedians[scene].push_back(spreadOf(frames).median);
        }
        worstFrame.push_back(worst / 1e3);
    }
    const double loadAfter = loadAverage();

    std::printf("tour benchmark: %d rounds (%d failed), load average %.1f before, %.1f after, %ld cores\n", rounds,
                failures, loadBefore, loadAfter, sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("median (min .. max) over the rounds\n");
    std::printf("start to the first drawn frame\n");
    printRow("bare EGL and renderer", spreadOf(bareStart), "ms");
    printRow("runner", spreadOf(runnerStart), "ms");
    printRow("runner / bare", spreadOf(startRatio), "x ");
    std::printf("peak resident memory\n");
    printRow("bare EGL and renderer", spreadOf(bareRss), "MB");
    printRow("tour", spreadOf(tourRss), "MB");
    printRow("tour above bare", spreadOf(rssAbove), "MB");
    std::printf("frame work of the tour\n");
    printRow("worst frame", spreadOf(worstFrame), "ms");
    std::printf("  %-34s %9s %9s %7s\n", "scene", "median ms", "worst ms", "frames");
    for (auto& [scene, medians] : sceneMedians) {
        const Spread s = spreadOf(medians);
        std::printf("  %-34s %9.3f %9.3f %7zu  (median %.3f .. %.3f)\n", scene.c_str(), s.median / 1e3,
                    sceneWorst[scene] / 1e3, sceneFrames[scene], s.low / 1e3, s.high / 1e3);
    }
    if (failures == 0) {
        std::error_code ignored;
        std::filesystem::remove_all(work, ignored);
    }
    return failures == 0 ? 0 : 1;
}
