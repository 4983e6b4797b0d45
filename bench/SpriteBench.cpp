// Many moving, turning, fading sprites in a 640x480 window (each turns for 1 s of every
// 3.5 s), against SDL's testsprite2 with
// its OpenGL ES 2 renderer and bilinear filtering, in the same run on the same display and
// driver: both programs run as child processes, interleaved, several times; the medians,
// their spread and the ratio are printed with the machine's load.
//
//   morvane_bench_sprites [--runs N] [--windows N] [--sprites N] [--sizes 32,2]
//   morvane_bench_sprites --benchmark_min_time=0   (one short pass: one run, 32 px)
//
// MORVANE_OTHER_SPRITES names a second build of this benchmark (an older engine, say): its
// engine side is measured in the same runs, interleaved with the other two.
//
// Without DISPLAY it runs itself again under xvfb-run. Without testsprite2 (Debian package
// libsdl2-tests) it says so and measures nothing.
#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/core/Random.h"
#include "engine/director/Director.h"
#include "engine/platform/desktop/window/SdlWindowContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr double kWindowSeconds = 5.0;  // testsprite2's reporting period
constexpr const char* kTestSprite = "/usr/libexec/installed-tests/SDL2/testsprite2";

struct Settings {
    int runs = 5;
    int windows = 1;  // measured five-second windows per program and run
    int sprites = 10000;
    std::vector<int> sizes{32, 2};
};

// The picture both programs draw: opaque but for its top-left pixel, which testsprite2 takes
// as its colour key.
std::vector<uint8_t> picturePixels(int size) {
    std::vector<uint8_t> rgba(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint8_t* p = &rgba[(size_t(y) * size + x) * 4];
            const bool key = x == 0 && y == 0;
            p[0] = key ? 0 : uint8_t(80 + (x * 170) / size);
            p[1] = key ? 0 : uint8_t(60 + (y * 150) / size);
            p[2] = key ? 0 : 200;
            p[3] = key ? 0 : 255;
        }
    return rgba;
}

// A 24-bit BMP of the picture (the key pixel black), for testsprite2.
bool writeBmp(const std::string& path, int size) {
    const std::vector<uint8_t> rgba = picturePixels(size);
    const int rowBytes = (size * 3 + 3) & ~3;
    const uint32_t dataSize = uint32_t(rowBytes * size);
    std::vector<uint8_t> file(54 + dataSize, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + i] = uint8_t(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, uint32_t(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(size));
    put32(22, uint32_t(size));
    file[26] = 1;
    file[28] = 24;
    put32(34, dataSize);
    for (int y = 0; y < size; ++y) {
        const int srcRow = size - 1 - y;  // bottom-up
        for (int x = 0; x < size; ++x) {
            const uint8_t* p = &rgba[(size_t(srcRow) * size + x) * 4];
            uint8_t* out = &file[54 + size_t(y) * rowBytes + size_t(x) * 3];
            out[0] = p[2];
            out[1] = p[1];
            out[2] = p[0];
        }
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    return bool(out);
}

// Processor time of every thread of this process (the driver's rasteriser threads included).
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The engine side, in its own process like testsprite2, reporting the way testsprite2 does:
// the frame rate of every five seconds, until it is told to quit.
int runEngineChild(int sprites, int size) {
    std::unique_ptr<engine::SdlWindowContext> window = engine::SdlWindowContext::create("sprites", kWidth, kHeight);
    if (!window) return 1;
    SDL_GL_SetSwapInterval(0);  // testsprite2 does not wait for vsync either
    engine::Renderer renderer;
    if (!renderer.init()) return 1;
    engine::Director& director = engine::Director::instance();
    director.setFrameSize(engine::Size(kWidth, kHeight));
    director.setDesignResolutionSize(kWidth, kHeight, engine::ResolutionPolicy::ShowAll);
    director.setRenderer(&renderer);
    engine::seedRandom(1);
    engine::Image image(size, size, picturePixels(size));
    engine::Texture2D* texture = engine::TextureCache::instance().addImage(image, "bench-sprite");
    engine::Scene* scene = engine::Scene::create();
    for (int i = 0; i < sprites; ++i) {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
        sprite->setPosition(engine::random01() * kWidth, engine::random01() * kHeight);
        const float dx = engine::random01() * 40 - 20, dy = engine::random01() * 40 - 20;
        sprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::MoveBy::create(1.0f, engine::Vec2(dx, dy)), engine::RotateBy::create(0.5f, 90),
            engine::FadeOut::create(0.25f), engine::FadeIn::create(0.25f),
            engine::MoveBy::create(1.0f, engine::Vec2(-dx, -dy)), engine::RotateBy::create(0.5f, -90))));
        scene->addChild(sprite);
    }
    director.runWithScene(scene);
    using Clock = std::chrono::steady_clock;
    Clock::time_point windowStart = Clock::now();
    double cpuStart = cpuSeconds();
    int frames = 0;
    for (bool quit = false; !quit;) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) quit = true;
        director.step(1.0f / 60);
        window->swapBuffers();
        ++frames;
        const double seconds = std::chrono::duration<double>(Clock::now() - windowStart).count();
        if (seconds >= kWindowSeconds) {
            const double cpu = cpuSeconds();
            std::printf("%.2f frames per second, %.2f ms of processor time per frame\n", frames / seconds,
                        1000 * (cpu - cpuStart) / frames);
            std::fflush(stdout);
            frames = 0;
            windowStart = Clock::now();
            cpuStart = cpu;
        }
    }
    director.reset();
    engine::TextureCache::instance().removeAllTextures();
    return 0;
}

// Runs a program until it has reported `windows` frame rates after the first (the warm-up
// window), then asks it to quit; their mean, or 0 when it reported none.
double framesPerSecond(const std::vector<std::string>& command, int windows) {
    int fds[2];
    if (pipe(fds) != 0) return 0;
    const pid_t child = fork();
    if (child < 0) return 0;
    if (child == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> args;
        args.reserve(command.size() + 1);
        for (const std::string& word : command) args.push_back(const_cast<char*>(word.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(fds[1]);
    FILE* in = fdopen(fds[0], "r");
    std::vector<double> rates;
    std::string output;
    char line[512];
    while (in && int(rates.size()) < windows + 1 && std::fgets(line, sizeof line, in)) {
        output += line;
        const char* at = std::strstr(line, " frames per second");
        if (!at) continue;
        const char* begin = at;
        while (begin > line && (std::isdigit(static_cast<unsigned char>(begin[-1])) || begin[-1] == '.')) --begin;
        rates.push_back(std::atof(std::string(begin, at).c_str()));
    }
    kill(child, SIGTERM);
    if (in) fclose(in);
    int status = 0;
    waitpid(child, &status, 0);
    if (int(rates.size()) < windows + 1) {
        std::fprintf(stderr, "no frame rate from %s:\n%s", command[0].c_str(), output.c_str());
        return 0;
    }
    double sum = 0;
    for (size_t i = 1; i < rates.size(); ++i) sum += rates[i];
    return sum / double(rates.size() - 1);
}

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

struct Summary {
    double median = 0, low = 0, high = 0;
};

Summary summarise(std::vector<double> values) {
    Summary s;
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    s.low = values.front();
    s.high = values.back();
    return s;
}

std::vector<int> parseSizes(const char* text) {
    std::vector<int> sizes;
    for (const char* p = text; *p;) {
        char* end = nullptr;
        const long value = std::strtol(p, &end, 10);
        if (end == p) break;
        if (value > 0 && value <= 256) sizes.push_back(int(value));
        p = *end == ',' ? end + 1 : end;
    }
    return sizes;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The project's benchmark runner asks every benchmark for one short pass this way.
        if (arg.rfind("--benchmark_min_time", 0) == 0) {
            settings.runs = 1;
            settings.sizes = {32};
            continue;
        }
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--engine-child" && i + 2 < argc) return runEngineChild(std::atoi(argv[i + 1]), std::atoi(argv[i + 2]));
        if (!value) {
            std::fprintf(stderr, "usage: %s [--runs N] [--windows N] [--sprites N] [--sizes 32,2]\n", argv[0]);
            return 2;
        }
        if (arg == "--runs") settings.runs = std::max(1, std::atoi(value));
        else if (arg == "--windows") settings.windows = std::max(1, std::atoi(value));
        else if (arg == "--sprites") settings.sprites = std::max(1, std::atoi(value));
        else if (arg == "--sizes") settings.sizes = parseSizes(value);
        else {
            std::fprintf(stderr, "unknown option %s\n", arg.c_str());
            return 2;
        }
        ++i;
    }
    if (access(kTestSprite, X_OK) != 0) {
        std::printf("testsprite2 is not installed (Debian package libsdl2-tests): nothing to compare with, skipped\n");
        return 0;
    }
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        if (std::getenv("MORVANE_SPRITES_UNDER_XVFB")) {
            std::printf("no display even under xvfb-run: skipped\n");
            return 0;
        }
        setenv("MORVANE_SPRITES_UNDER_XVFB", "1", 1);
        std::vector<char*> args{const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                                const_cast<char*>("-screen 0 1024x768x24")};
        for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("xvfb-run", args.data());
        std::printf("no DISPLAY and no xvfb-run: skipped\n");
        return 0;
    }
    // Both programs draw through the same driver with the same settings.
    setenv("SDL_RENDER_SCALE_QUALITY", "linear", 1);
    setenv("SDL_RENDER_DRIVER", "opengles2", 1);
    setenv("SDL_VIDEO_X11_FORCE_EGL", "1", 1);
    // A fixed rasteriser thread count for both: on a shared machine the driver's default (one
    // per processor) makes every figure depend on what else runs.
    if (!std::getenv("LP_NUM_THREADS")) setenv("LP_NUM_THREADS", "4", 1);
    const char* threads = std::getenv("LP_NUM_THREADS");
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) std::snprintf(self, sizeof self, "%s", argv[0]);
    char tmpl[] = "/tmp/morvane-sprites-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (!dir) {
        std::printf("no temporary folder: skipped\n");
        return 0;
    }

    std::printf("%d sprites, %dx%d window, %d measured %.0f-second windows per program and run, %d interleaved "
                "runs; driver %s, LP_NUM_THREADS=%s\n",
                settings.sprites, kWidth, kHeight, settings.windows, kWindowSeconds, settings.runs,
                std::getenv("GALLIUM_DRIVER") ? std::getenv("GALLIUM_DRIVER") : "default (llvmpipe)",
                threads);
    std::printf("load average before: %s (%ld processors)\n", loadAverage().c_str(), sysconf(_SC_NPROCESSORS_ONLN));
    std::fflush(stdout);
    const char* otherSetting = std::getenv("MORVANE_OTHER_SPRITES");
    const std::string other = otherSetting ? otherSetting : "";
    if (!other.empty() && access(other.c_str(), X_OK) != 0) {
        std::printf("MORVANE_OTHER_SPRITES=%s is no program: skipped\n", other.c_str());
        return 1;
    }
    if (!other.empty()) std::printf("other engine: %s\n", other.c_str());
    bool ok = true;
    for (int size : settings.sizes) {
        const std::string bmp = std::string(dir) + "/sprite" + std::to_string(size) + ".bmp";
        if (!writeBmp(bmp, size)) {
            std::printf("cannot write %s: skipped\n", bmp.c_str());
            continue;
        }
        const std::vector<std::string> sdl{kTestSprite,  "--renderer", "opengles2", "--geometry", "640x480",
                                           std::to_string(settings.sprites), bmp};
        const std::vector<std::string> ours{self, "--engine-child", std::to_string(settings.sprites),
                                            std::to_string(size)};
        std::vector<std::vector<std::string>> programs{sdl, ours};
        if (!other.empty())
            programs.push_back({other, "--engine-child", std::to_string(settings.sprites), std::to_string(size)});
        // [0] testsprite2, [1] this engine, [2] the other engine
        std::vector<std::vector<double>> fps(programs.size()), ratios(programs.size());
        for (int run = 0; run < settings.runs; ++run) {
            // Rotate which goes first so a drifting load favours none.
            std::vector<double> rate(programs.size(), 0);
            for (size_t k = 0; k < programs.size(); ++k) {
                const size_t which = (size_t(run) + k) % programs.size();
                rate[which] = framesPerSecond(programs[which], settings.windows);
            }
            if (std::find(rate.begin(), rate.end(), 0.0) != rate.end()) {
                ok = false;
                continue;
            }
            std::printf("  %2d px run %d: testsprite2 %.1f fps, engine %.1f fps, ratio %.2f", size, run + 1, rate[0],
                        rate[1], rate[1] / rate[0]);
            if (programs.size() > 2) std::printf("; other engine %.1f fps, ratio %.2f", rate[2], rate[2] / rate[0]);
            std::printf("\n");
            std::fflush(stdout);
            for (size_t k = 0; k < programs.size(); ++k) {
                fps[k].push_back(rate[k]);
                ratios[k].push_back(rate[k] / rate[0]);
            }
        }
        const Summary s = summarise(fps[0]);
        for (size_t k = 1; k < programs.size(); ++k) {
            const Summary e = summarise(fps[k]), r = summarise(ratios[k]);
            std::printf("%2d px: testsprite2 median %.1f fps (%.1f-%.1f), %s median %.1f fps (%.1f-%.1f); "
                        "ratio of medians %.2fx, per-run ratio median %.2fx (%.2f-%.2f)\n",
                        size, s.median, s.low, s.high, k == 1 ? "engine" : "other engine", e.median, e.low, e.high,
                        s.median > 0 ? e.median / s.median : 0.0, r.median, r.low, r.high);
        }
        std::remove(bmp.c_str());
    }
    rmdir(dir);
    std::printf("load average after: %s\n", loadAverage().c_str());
    return ok ? 0 : 1;
}
