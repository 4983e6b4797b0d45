// Setting up, stepping and tearing down the runner's program.
#include "desktop/Runtime.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "desktop/BackendModules.h"
#include "desktop/NativeCalls.h"
#include "desktop/StartupHeap.h"
#include "desktop/WindowBackend.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Accelerometer.h"
#include "engine/platform/headless/HeadlessGLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/MainThreadQueue.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/AudioSilentBackend.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "engine/services/MessageBox.h"
#include "engine/services/SettingsStore.h"

namespace desktop {

namespace {

bool displayReachable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

Runtime::Runtime(const RunnerOptions& options) : options_(options) {}

std::unique_ptr<Runtime> Runtime::create(const RunnerOptions& options) {
    std::unique_ptr<Runtime> runtime(new Runtime(options));
    if (!runtime->setUp()) return nullptr;
    return runtime;
}

bool Runtime::setUp() {
    engine::FileUtils& files = engine::FileUtils::instance();
    // Both folders are stored absolute, so relative ones name folders under the caller's.
    files.setPackageRoot(options_.assetsDir);
    if (!files.isDirectoryExist(files.getPackageRoot()))
        engine::logWarning("runner: the package folder %s does not exist", options_.assetsDir.c_str());
    files.setWritablePath(options_.dataDir);
    if (!files.isDirectoryExist(files.getWritablePath())) {
        engine::logError("runner: cannot create the data folder %s", options_.dataDir.c_str());
        return false;
    }
    if (options_.host.albumPath.empty()) options_.host.albumPath = files.getWritablePath() + "album/";
    if (options_.clockStart) {
        const double start = double(*options_.clockStart);
        engine::setWallClockSource([this, start] { return start + seconds_; });
    }

    if (!options_.headless && !displayReachable()) {
        engine::logInfo("runner: no display; running headless");
        options_.headless = true;
    }
    if (!options_.headless) {
        std::unique_ptr<WindowBackend> window =
            openWindowModule("Morvane", options_.frameWidth, options_.frameHeight);
        if (window) {
            window_ = window.get();
            context_ = std::move(window);
        } else {
            engine::logInfo("runner: no window; running headless");
            options_.headless = true;
        }
    }
    engine::Director& director = engine::Director::instance();
    if (context_) {
        if (!startRenderer()) return false;
        director.setFrameSize(context_->size());
    } else {
        // Loading the GL driver is most of a headless start, and the program's own start
        // (settings, its first scene, the pictures it decodes) needs no GL: the context is
        // made beside it, and the renderer starts once both are done (finishHeadlessStart).
        const int width = options_.frameWidth, height = options_.frameHeight;
        pendingContext_ = std::async(std::launch::async, [width, height] {
            std::unique_ptr<engine::HeadlessGLContext> context = engine::HeadlessGLContext::create(width, height);
            if (context) context->doneCurrent();
            return context;
        });
        director.setFrameSize(engine::Size(float(width), float(height)));
    }
    director.setAnimationInterval(1.0 / 60);

    // Sound comes after the first frame (see stepFrame); HTTP opens its module at the first
    // transfer, on a worker thread.
    engine::HttpClient::getInstance()->setBackend(makeLoadOnFirstUseHttpBackend(options_.caFile));

    auto bridge = std::make_unique<engine::DesktopJavaBridge>();
    bridge->setRecording(true);
    bridge_ = bridge.get();
    engine::setJavaBridge(std::move(bridge));
    host_ = std::make_unique<HostStandIn>(*bridge_, options_.host);
    setUnattended(false);
    return true;
}

bool Runtime::startRenderer() {
    renderer_ = std::make_unique<engine::Renderer>();
    if (!renderer_->init()) {
        engine::logError("runner: the renderer could not start");
        return false;
    }
    engine::Director::instance().setRenderer(renderer_.get());
    return true;
}

bool Runtime::finishHeadlessStart() {
    std::unique_ptr<engine::HeadlessGLContext> context = pendingContext_.get();
    if (!context) {
        engine::logError("runner: no GL ES 2 context, headless or windowed");
        return false;
    }
    // The first scene's pictures go into GL on a sharing context while this thread starts
    // the renderer; nothing else touches them meanwhile. Where no sharing context can be
    // made, they load at their first draw, as any picture does.
    std::future<void> uploads = std::async(
        std::launch::async,
        [&shared = *context, waiting = engine::TextureCache::instance().getTexturesWaitingForUpload()] {
            std::unique_ptr<engine::HeadlessGLContext> loader = engine::HeadlessGLContext::createSharing(shared);
            if (!loader || !loader->makeCurrent()) return;
            for (const engine::RefPtr<engine::Texture2D>& texture : waiting) texture->bindableName();
            // Finished before the drawing context uses them.
            loader->swapBuffers();
        });
    const bool current = context->makeCurrent();
    context_ = std::move(context);
    const bool started = current && startRenderer();
    uploads.wait();
    if (!current) engine::logError("runner: no GL ES 2 context, headless or windowed");
    return started;
}

void Runtime::setUnattended(bool unattended) {
    unattended_ = unattended;
    if (window_ && !unattended) {
        engine::setMessageBoxBackend(window_->makeMessageBoxBackend());
        WindowBackend* window = window_;
        host_->setExitConfirmer([window] { return window->askYesNo("Do you want to quit?", "Quit"); });
    } else {
        engine::setMessageBoxBackend(nullptr);
        host_->setExitConfirmer(nullptr);
    }
}

Runtime::~Runtime() {
    writeFrameLog();
    if (audioLoader_.joinable()) audioLoader_.join();
    if (context_) context_->makeCurrent();
    engine::SettingsStore::instance().flush();
    engine::Director& director = engine::Director::instance();
    // Scenes go first: their nodes hold textures, which need the context to be freed.
    director.reset();
    entry_.reset();
    engine::TextureCache::instance().removeAllTextures();
    engine::HttpClient::getInstance()->shutdown();
    engine::HttpClient::getInstance()->setBackend(nullptr);
    engine::AudioEngine::instance().setBackend(nullptr);
    engine::setMessageBoxBackend(nullptr);
    host_.reset();
    engine::setJavaBridge(nullptr);
    NativeCalls::instance().clear();
    if (options_.clockStart) engine::setWallClockSource({});
    renderer_.reset();
    window_ = nullptr;
    context_.reset();
}

bool Runtime::startEntry() {
    entry_ = createAppEntry(options_.entry);
    if (!entry_) {
        if (options_.entry.empty())
            engine::logError("runner: no program is linked in");
        else
            engine::logError("runner: no program named \"%s\" is linked in (see --list-entries)", options_.entry.c_str());
        return false;
    }
    if (!entry_->start()) {
        engine::logError("runner: the program failed to start");
        return false;
    }
    return !pendingContext_.valid() || finishHeadlessStart();
}

void Runtime::stepFrame(float dt) {
    // Keep the window responsive while scripts run; the interactive loop reads its own events.
    if (window_ && unattended_) window_->dropEvents();
    seconds_ += dt;
    host_->advance(dt);
    if (background_) {
        // Away, the device's frame loop stands still: only wall time passes. What the host
        // posts meanwhile (a watched video's completion) waits in the queue for the return.
        ++frames_;
        return;
    }
    context_->makeCurrent();
    engine::Acceleration reading = tilt_;
    reading.timestamp = seconds_;
    engine::Accelerometer::instance().deliver(reading);

    engine::Director& director = engine::Director::instance();
    const auto workStart = std::chrono::steady_clock::now();
    director.step(dt);
    if (!options_.frameLogFile.empty()) {
        const double work =
            inputWork_ + std::chrono::duration<double>(std::chrono::steady_clock::now() - workStart).count();
        frameLog_.push_back({work, shownSceneName(), residentKilobytes()});
    }
    inputWork_ = 0;
    // Unattended runs go by frames, not by the machine's speed: a picture saved in this
    // frame is written before the next, whose queue then reports it.
    if (unattended_) engine::RenderTexture::waitForPendingSaves();
    ++frames_;
    const bool drew = director.isAnimating() && director.getRunningScene() != nullptr;
    if (drew) context_->swapBuffers();
    if (drew && options_.reportFirstFrame && !firstFrameReported_) {
        firstFrameReported_ = true;
        std::printf("first-frame\n");
        std::fflush(stdout);
    }
    // The backend modules load once the first frame is out, not before it, and start-up's
    // large heap steps end there.
    if (drew && !modulesAllowed_) {
        modulesAllowed_ = true;
        growHeapInUsualSteps();
        allowBackendModules();
        if (window_) startAudioLoader();
    }
    // Likewise an HTTP answer arrives in the frame after its request (a hung transfer ends at
    // its own timeout; the wait gives up sooner and the answer comes when it comes). The wait
    // sits between frames, after the drawn one, so it also covers the module's loading.
    if (unattended_ && !engine::HttpClient::getInstance()->waitUntilIdle(kHttpWaitPerFrame))
        engine::logWarning("runner: HTTP requests still running after %lld ms; frames go on",
                           static_cast<long long>(kHttpWaitPerFrame.count()));
}

// The process's resident memory now, 0 when unknown.
long Runtime::residentKilobytes() {
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    const bool read = std::fscanf(statm, "%ld %ld", &pages, &resident) == 2;
    std::fclose(statm);
    return read ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// The running scene's class, or for a plain scene holding the program's layers, the class
// of its first layer that is not a backdrop (as expect-scene names it).
std::string Runtime::shownSceneName() {
    engine::Scene* shown = engine::Director::instance().getRunningScene();
    if (!shown) return "-";
    std::string name = shown->getClassName();
    if (name != "Scene") return name;
    // Past the backdrop layers the game puts under its scenes.
    for (engine::Node* child : shown->getChildren()) {
        std::string layer = child->getClassName();
        if (layer != "Layer" && layer != "Node" && !(layer.size() > 7 && layer.ends_with("BgLayer"))) return layer;
    }
    return name;
}

void Runtime::writeFrameLog() const {
    if (options_.frameLogFile.empty()) return;
    FILE* file = std::fopen(options_.frameLogFile.c_str(), "w");
    if (!file) {
        engine::logError("runner: cannot write the frame log %s", options_.frameLogFile.c_str());
        return;
    }
    for (const FrameRecord& frame : frameLog_)
        std::fprintf(file, "%.1f %s %ld\n", frame.seconds * 1e6, frame.scene.c_str(), frame.residentKb);
    if (std::fclose(file) != 0) engine::logError("runner: the frame log %s is incomplete", options_.frameLogFile.c_str());
}

// The mixer module and its decoders load beside the running program; the backend takes
// over on the main thread between frames, with the music the program asked for meanwhile.
void Runtime::startAudioLoader() {
    audioLoader_ = std::thread([] {
        // Shared so the queued function stays copyable; the backend itself moves on once.
        auto loaded = std::make_shared<std::unique_ptr<engine::AudioBackend>>(loadAudioModule());
        if (!*loaded) return;
        engine::MainThreadQueue::instance().post([loaded] {
            engine::AudioEngine& audio = engine::AudioEngine::instance();
            std::string music;
            bool loop = false, playing = false, paused = false;
            if (auto* silent = dynamic_cast<engine::SilentAudioBackend*>(&audio.backend())) {
                music = silent->musicPath();
                loop = silent->isMusicLooping();
                playing = silent->isMusicPlaying();
                paused = silent->isMusicPaused();
            }
            audio.setBackend(std::move(*loaded));
            if (!music.empty() && (playing || paused) && audio.backend().playMusic(music, loop) && paused)
                audio.backend().pauseMusic();
        });
    });
}

bool Runtime::shouldQuit() const {
    return engine::Director::instance().isEnded() ||
           (options_.quitAfterFrames > 0 && frames_ >= options_.quitAfterFrames);
}

bool Runtime::screenshot(const std::string& path, std::string* error) {
    engine::Director& director = engine::Director::instance();
    if (!context_->makeCurrent()) {
        *error = "the GL context is lost";
        return false;
    }
    // Draw the current state again (no update) so the capture does not depend on what the
    // window's back buffer kept after the last swap.
    const engine::Size frame = director.getFrameSize();
    const engine::Rect& viewport = director.getViewportRect();
    const engine::AffineTransform designToPixels{director.getScaleX(), 0, 0, director.getScaleY(),
                                                 viewport.origin.x, viewport.origin.y};
    renderer_->begin(frame, designToPixels);
    if (engine::Scene* running = director.getRunningScene())
        running->visit(*renderer_, engine::AffineTransform::identity());
    if (engine::Node* overlay = director.getNotificationNode())
        overlay->visit(*renderer_, engine::AffineTransform::identity());
    renderer_->end();
    engine::Image image = renderer_->readPixels(0, 0, int(frame.width), int(frame.height));
    if (image.empty()) {
        *error = "reading the frame back failed";
        return false;
    }
    image.unpremultiplyAlpha();
    if (!image.savePng(path)) {
        *error = "could not write " + path;
        return false;
    }
    engine::logInfo("runner: screenshot %s", path.c_str());
    return true;
}

void Runtime::enterBackground() {
    if (background_) return;
    background_ = true;
    if (entry_) entry_->didEnterBackground();
    engine::Director::instance().stopAnimation();
}

void Runtime::enterForeground() {
    if (!background_) return;
    background_ = false;
    engine::Director::instance().startAnimation();
    if (entry_) entry_->willEnterForeground();
}

void Runtime::setTilt(const engine::Acceleration& reading) { tilt_ = reading; }

}  // namespace desktop
