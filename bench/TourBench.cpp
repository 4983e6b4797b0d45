// The runner against its floor, interleaved in one run: start to the first drawn frame
// (runner and bare EGL-and-renderer process), peak memory of the scripted tour against the
// bare process, and the tour's frame work (touch handlers, update, visit and draw
// submission): the worst frame and each scene's median. Prints median and spread over the
// rounds and the machine's load, since other work on the machine moves every figure.
//   MORVANE_ROUNDS (default 5), MORVANE_RUNNER, MORVANE_BARE, MORVANE_ASSETS, MORVANE_TOUR;
//   MORVANE_OTHER_RUNNER: a second runner (an older build, say) measured in the same rounds,
//   with MORVANE_OTHER_ASSETS as its package when its art differs (older atlas pages, say);
//   MORVANE_START_ONLY=1: start-up only, no tours. --benchmark_min_time=...: one round.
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
    argv.reserve(words.size() + 1);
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

// Frame work per scene (microseconds) from the runner's --frame-log. The first frame, which
// the start-up figure covers, is kept apart.
struct FrameLog {
    double firstMicros = 0;
    std::map<std::string, std::vector<double>> scenes;
    std::map<std::string, double> sceneResidentMb;  // the highest resident size after a frame of it
    // Resident memory over the longest run of frames of one scene, from its 60th frame (its
    // own start-up done) to its last: what grows frame by frame shows here.
    double steadyGrowthMb = 0;
    std::string steadyScene;
};

FrameLog readFrameLog(const std::string& path) {
    FrameLog log;
    std::ifstream file(path);
    std::string line;
    bool first = true;
    std::string runScene;
    std::vector<long> run, longest;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        double micros = 0;
        std::string scene;
        long residentKb = 0;
        if (!(words >> micros >> scene)) continue;
        words >> residentKb;
        double& sceneResident = log.sceneResidentMb[scene];
        sceneResident = std::max(sceneResident, double(residentKb) / 1024.0);
        if (first)
            log.firstMicros = micros;
        else
            log.scenes[scene].push_back(micros);
        first = false;
        if (scene != runScene) run.clear();
        runScene = scene;
        run.push_back(residentKb);
        if (run.size() > longest.size()) {
            longest = run;
            log.steadyScene = scene;
        }
    }
    constexpr size_t kSettled = 60;
    if (longest.size() > kSettled) log.steadyGrowthMb = double(longest.back() - longest[kSettled]) / 1024.0;
    return log;
}

// Lines of the file holding `fragment`.
size_t countLines(const std::string& path, const std::string& fragment) {
    std::ifstream file(path);
    std::string line;
    size_t count = 0;
    while (std::getline(file, line)) count += line.find(fragment) != std::string::npos;
    return count;
}

// Everything measured of one runner, one value per round.
struct RunnerFigures {
    std::string label;
    std::string path;
    std::string assets;
    std::vector<double> start, startRatio, tourRss, rssAbove, worstFrame, firstFrame, steadyGrowth, decodedAgain;
    std::string steadyScene;
    std::map<std::string, std::vector<double>> sceneMedians;
    std::map<std::string, double> sceneWorst;
    std::map<std::string, size_t> sceneFrames;
    std::map<std::string, std::vector<double>> sceneResident;
};

void printFigures(const RunnerFigures& r) {
    std::printf("%s (%s)\n", r.label.c_str(), r.path.c_str());
    printRow("start to the first drawn frame", spreadOf(r.start), "ms");
    printRow("start / bare start", spreadOf(r.startRatio), "x ");
    if (r.tourRss.empty()) return;
    printRow("tour peak resident memory", spreadOf(r.tourRss), "MB");
    printRow("tour peak above bare peak", spreadOf(r.rssAbove), "MB");
    printRow(("growth in " + r.steadyScene + " (frame 60 on)").c_str(), spreadOf(r.steadyGrowth), "MB");
    printRow("tour first frame (start-up)", spreadOf(r.firstFrame), "ms");
    printRow("tour worst frame after the first", spreadOf(r.worstFrame), "ms");
    // Builds that log no "decoded again" lines show 0 here.
    printRow("pictures decoded again (log)", spreadOf(r.decodedAgain), "  ");
    std::printf("  %-34s %9s %9s %7s %8s\n", "scene", "median ms", "worst ms", "frames", "peak MB");
    for (const auto& [scene, medians] : r.sceneMedians) {
        const Spread s = spreadOf(medians);
        const auto resident = r.sceneResident.find(scene);
        const double residentMb = resident == r.sceneResident.end() ? 0 : spreadOf(resident->second).median;
        std::printf("  %-34s %9.3f %9.3f %7zu %8.1f  (median %.3f .. %.3f)\n", scene.c_str(), s.median / 1e3,
                    r.sceneWorst.at(scene) / 1e3, r.sceneFrames.at(scene), residentMb, s.low / 1e3, s.high / 1e3);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string bare = setting("MORVANE_BARE", MORVANE_BARE_PATH);
    const std::string assets = setting("MORVANE_ASSETS", MORVANE_BENCH_ASSETS);
    const std::string tour = setting("MORVANE_TOUR", MORVANE_TOUR_SCRIPT);
    // Asked like a Google benchmark for its shortest run (./test does, to prove it runs): one round.
    bool shortest = false;
    for (int i = 1; i < argc; ++i) shortest |= std::string(argv[i]).rfind("--benchmark_min_time", 0) == 0;
    const int rounds = shortest ? 1 : std::max(1, std::atoi(setting("MORVANE_ROUNDS", "5").c_str()));
    const bool startOnly = !setting("MORVANE_START_ONLY", "").empty();
    std::vector<RunnerFigures> runners(1);
    runners[0].label = "runner";
    runners[0].path = setting("MORVANE_RUNNER", MORVANE_RUNNER_PATH);
    runners[0].assets = assets;
    if (const std::string other = setting("MORVANE_OTHER_RUNNER", ""); !other.empty()) {
        runners.emplace_back();
        runners[1].label = "other runner";
        runners[1].path = other;
        runners[1].assets = setting("MORVANE_OTHER_ASSETS", assets.c_str());
    }
    char pattern[] = "/tmp/morvane-tour-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) {
        std::fprintf(stderr, "cannot make a work folder\n");
        return 1;
    }
    const std::filesystem::path work = made;

    std::vector<double> bareStart, bareRss;
    const double loadBefore = loadAverage();
    int failures = 0;
    for (int round = 0; round < rounds; ++round) {
        const std::string errors = (work / "stderr.txt").string();
        Run floorRun;
        std::vector<Run> startRuns(runners.size()), tourRuns(runners.size());
        std::vector<std::string> frameLogs(runners.size()), tourLogs(runners.size());
        std::vector<std::function<void()>> order = {[&] { floorRun = spawnAndWait({bare}, true, errors); }};
        for (size_t i = 0; i < runners.size(); ++i) {
            const std::string tag = std::to_string(round) + "-" + std::to_string(i);
            // Fresh data for every run; the tour starts from the same stored coins and gems.
            const std::filesystem::path data = work / ("data-" + tag);
            const std::filesystem::path startData = work / ("start-" + tag);
            std::filesystem::create_directories(data);
            std::filesystem::create_directories(startData);
            std::ofstream(data / "settings.txt") << "morvane-settings 1\ni\tMy_Coins\t40\ni\tMy_Gems\t30\nend\t2\n";
            frameLogs[i] = (work / ("frames-" + tag + ".txt")).string();
            const std::string runner = runners[i].path;
            const std::string package = runners[i].assets;
            tourLogs[i] = (work / ("tour-" + tag + ".log")).string();
            order.push_back([&, i, runner, package, startData] {
                startRuns[i] = spawnAndWait({runner, "--headless", "--quit-after-frames", "1", "--report-first-frame",
                                             "--seed", "7", "--clock", "1700000000", "--assets", package, "--data",
                                             startData.string()},
                                            true, errors);
            });
            if (startOnly) continue;
            order.push_back([&, i, runner, package, data] {
                tourRuns[i] = spawnAndWait({runner, "--headless", "--frame", "720x1280", "--seed", "7", "--clock",
                                            "1700000000", "--assets", package, "--data", data.string(), "--script",
                                            tour, "--frame-log", frameLogs[i]},
                                           false, tourLogs[i]);
            });
        }
        // The order turns every round, so a slow phase of the machine does not always hit
        // the same program.
        std::rotate(order.begin(), order.begin() + long(size_t(round) % order.size()), order.end());
        for (auto& step : order) step();

        bool ok = floorRun.ok;
        for (size_t i = 0; i < runners.size(); ++i) ok = ok && startRuns[i].ok && (startOnly || tourRuns[i].ok);
        if (!ok) {
            std::fprintf(stderr, "round %d: a run failed; logs in %s\n", round, work.c_str());
            ++failures;
            continue;
        }
        bareStart.push_back(floorRun.firstFrameSeconds * 1e3);
        bareRss.push_back(floorRun.peakRssMb);
        for (size_t i = 0; i < runners.size(); ++i) {
            RunnerFigures& r = runners[i];
            r.start.push_back(startRuns[i].firstFrameSeconds * 1e3);
            r.startRatio.push_back(startRuns[i].firstFrameSeconds / floorRun.firstFrameSeconds);
            if (startOnly) continue;
            r.tourRss.push_back(tourRuns[i].peakRssMb);
            r.rssAbove.push_back(tourRuns[i].peakRssMb - floorRun.peakRssMb);
            double worst = 0;
            FrameLog log = readFrameLog(frameLogs[i]);
            r.firstFrame.push_back(log.firstMicros / 1e3);
            r.steadyGrowth.push_back(log.steadyGrowthMb);
            r.steadyScene = log.steadyScene;
            r.decodedAgain.push_back(double(countLines(tourLogs[i], "decoded again")));
            for (const auto& [scene, residentMb] : log.sceneResidentMb) r.sceneResident[scene].push_back(residentMb);
            for (auto& [scene, frames] : log.scenes) {
                const double sceneMax = *std::max_element(frames.begin(), frames.end());
                worst = std::max(worst, sceneMax);
                r.sceneWorst[scene] = std::max(r.sceneWorst[scene], sceneMax);
                r.sceneFrames[scene] = frames.size();
                r.sceneMedians[scene].push_back(spreadOf(frames).median);
            }
            r.worstFrame.push_back(worst / 1e3);
        }
    }
    const double loadAfter = loadAverage();

    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("tour benchmark: %d rounds (%d failed), load average %.1f before, %.1f after, %ld cores, "
                "LP_NUM_THREADS %s\n",
                rounds, failures, loadBefore, loadAfter, sysconf(_SC_NPROCESSORS_ONLN), threads ? threads : "unset");
    std::printf("median (min .. max) over the rounds\n");
    std::printf("bare EGL and renderer (%s)\n", bare.c_str());
    printRow("start to the first drawn frame", spreadOf(bareStart), "ms");
    printRow("peak resident memory", spreadOf(bareRss), "MB");
    for (const RunnerFigures& r : runners) printFigures(r);
    if (failures == 0 && setting("MORVANE_KEEP", "").empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(work, ignored);
    } else {
        std::printf("work folder kept: %s\n", work.c_str());
    }
    return failures == 0 ? 0 : 1;
}
