// Lifecycle reports of the Java host (surface, background, foreground) for the application
// on top of the engine; the engine's own reaction happens before the listener hears it.
#pragma once

namespace engine {

// Called on the thread that draws frames (the engine's main thread).
class JavaHostListener {
public:
    virtual ~JavaHostListener() = default;
    // The drawing surface exists (the first time: the app starts); sizes in pixels.
    virtual void surfaceCreated(int /*width*/, int /*height*/) {}
    virtual void surfaceChanged(int /*width*/, int /*height*/) {}
    // The app went to the background (the frame loop is stopped) or came back.
    virtual void paused() {}
    virtual void resumed() {}
};

// Not owned; null removes it. Install it on the main thread before the host draws.
void setJavaHostListener(JavaHostListener* listener);
JavaHostListener* javaHostListener();

}  // namespace engine
