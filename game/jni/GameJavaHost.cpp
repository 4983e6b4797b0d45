// Starts the game inside a Java host: when the host's drawing surface first exists, the
// game's application delegate is made and launched; background and return reach it too.
#include <memory>

#include "engine/core/Log.h"
#include "engine/director/Application.h"
#include "engine/platform/jni/JavaHostListener.h"
#include "game/app/GameApplication.h"

namespace {

// Every report arrives on the host's drawing thread, the engine's main thread.
class GameJavaHost : public engine::JavaHostListener {
public:
    ~GameJavaHost() override {
        if (engine::javaHostListener() == this) engine::setJavaHostListener(nullptr);
        // The delegate is left to the process's end: the services it would touch while
        // going may already be gone when the library is unloaded.
        (void)application_.release();
    }

    void surfaceCreated(int, int) override {
        // A surface made again (the host's view was rebuilt) finds the game running.
        if (application_) return;
        installGameApplication();
        application_ = engine::Application::create();
        if (!application_) {
            engine::logError("GameJavaHost: no application delegate could be made");
            return;
        }
        application_->initGLContextAttrs();
        if (!application_->applicationDidFinishLaunching())
            engine::logError("GameJavaHost: the game failed to start");
    }

    void paused() override {
        if (application_) application_->applicationDidEnterBackground();
    }

    void resumed() override {
        if (application_) application_->applicationWillEnterForeground();
    }

private:
    std::unique_ptr<engine::Application> application_;
};

// Installed as the library loads, before the host can draw; lives as long as the library.
GameJavaHost gGameJavaHost;
const bool gInstalled = (engine::setJavaHostListener(&gGameJavaHost), true);

}  // namespace
