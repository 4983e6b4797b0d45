// A desktop window through SDL2 with an OpenGL ES 2 context that the renderer draws into.
//
// Supports: one window of a fixed pixel size, RGBA 8 bits, depth 24, stencil 8, vsync when
// the driver offers it. Does not: resize, go full screen, or handle events (the runner
// polls SDL's queue itself and finds this window by id).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/detail/GLContext.h"

struct SDL_Window;

namespace engine {

class SdlWindowContext : public GLContext {
public:
    // Initialises SDL's video subsystem and opens the window with its context current.
    // Null with a log line naming the failing step (no display, no GL ES 2 driver).
    static std::unique_ptr<SdlWindowContext> create(const std::string& title, int widthPixels,
                                                    int heightPixels);
    ~SdlWindowContext() override;
    SdlWindowContext(const SdlWindowContext&) = delete;
    SdlWindowContext& operator=(const SdlWindowContext&) = delete;

    bool makeCurrent() override;
    void swapBuffers() override;
    // The drawable size, which may exceed the window size on high-density screens.
    Size size() const override;
    // The window size in screen coordinates (what mouse events report).
    Size windowSize() const;

    SDL_Window* window() const { return window_; }
    uint32_t windowId() const;

private:
    SdlWindowContext() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace engine
