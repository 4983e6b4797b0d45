// The running program as the runner sets it up: the GL context (window or headless), the
// renderer, the package and writable folders, the services' desktop backends, the host
// stand-in and the started entry; and one frame of it at a time.
#pragma once

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "desktop/AppEntry.h"
#include "desktop/RunnerOptions.h"
#include "desktop/host/HostStandIn.h"
#include "desktop/script/ScriptDriver.h"

namespace engine {
class GLContext;
class HeadlessGLContext;
class Renderer;
}  // namespace engine

namespace desktop {

class WindowBackend;

class Runtime : public ScriptTarget {
public:
    // Unattended, each frame waits this long at most for the HTTP requests in flight.
    static constexpr std::chrono::milliseconds kHttpWaitPerFrame{5000};

    // Null (logged) when no window's GL context or renderer can be made. Falls back to
    // headless when no display is reachable; a headless context is made while the entry
    // starts.
    static std::unique_ptr<Runtime> create(const RunnerOptions& options);
    ~Runtime() override;
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Picks the entry (--entry or the highest priority) and starts it; headless, then waits
    // for the GL context and starts the renderer. False (logged) when either fails.
    bool startEntry();
    AppEntry* entry() const { return entry_.get(); }

    // Scripts and tours must never block on a dialog: boxes and the exit question are then
    // logged and recorded only.
    void setUnattended(bool unattended);

    // ScriptTarget: one frame of 1/60 s.
    void stepFrame() override { stepFrame(ScriptDriver::kFrameSeconds); }
    bool screenshot(const std::string& path, std::string* error) override;
    void enterBackground() override;
    void enterForeground() override;
    void setTilt(const engine::Acceleration& reading) override;
    HostStandIn* host() override { return host_.get(); }
    void addInputWork(double seconds) override { inputWork_ += seconds; }

    // One frame of dt seconds; in the background only the wall clock and the host stand-in
    // move (the frame loop stands still, as on the device).
    void stepFrame(float dt);
    // The director ended the run, or --quit-after-frames frames were stepped.
    bool shouldQuit() const;
    WindowBackend* window() const { return window_; }
    const RunnerOptions& options() const { return options_; }

private:
    explicit Runtime(const RunnerOptions& options);
    bool setUp();
    bool startRenderer();
    bool finishHeadlessStart();
    void writeFrameLog() const;
    static std::string shownSceneName();
    static long residentKilobytes();
    void startAudioLoader();

    RunnerOptions options_;
    std::unique_ptr<engine::GLContext> context_;
    WindowBackend* window_ = nullptr;  // context_ when it is a window
    // Headless, until the entry has started: the context being made on another thread.
    std::future<std::unique_ptr<engine::HeadlessGLContext>> pendingContext_;
    std::unique_ptr<engine::Renderer> renderer_;
    engine::DesktopJavaBridge* bridge_ = nullptr;  // owned by the engine's bridge slot
    std::unique_ptr<HostStandIn> host_;
    std::unique_ptr<AppEntry> entry_;
    engine::Acceleration tilt_{0, 0, -1, 0};
    double seconds_ = 0;
    long frames_ = 0;
    bool background_ = false;
    bool unattended_ = false;
    bool firstFrameReported_ = false;
    // --frame-log: each stepped frame's work and the scene it showed.
    struct FrameRecord {
        double seconds;
        std::string scene;
        long residentKb;  // after the frame
    };
    std::vector<FrameRecord> frameLog_;
    double inputWork_ = 0;
    std::thread audioLoader_;  // opens the sound module after the first frame (windowed)
    bool modulesAllowed_ = false;
};

}  // namespace desktop
