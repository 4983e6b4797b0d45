// The application delegate: the one object through which a platform (the Android host, the
// desktop runner) tells the program it is starting, going to the background and coming back.
#pragma once

#include <functional>
#include <memory>

namespace engine {

// Bits per channel of the GL context the application asks for.
struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8;
    int depthBits = 24, stencilBits = 8;
};

class Application {
public:
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The live delegate, or null before one is made.
    static Application* getInstance();

    // Called before the GL surface is made; the default keeps the current attributes.
    virtual void initGLContextAttrs() {}
    // Called once when the engine is ready; answers whether start-up succeeded.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    // The platform layer creates the delegate through this factory; the program installs it
    // before the platform starts (the runner picks the demo or the game).
    using Factory = std::function<std::unique_ptr<Application>()>;
    static void setFactory(Factory factory);
    static std::unique_ptr<Application> create();

protected:
    Application();
};

}  // namespace engine
