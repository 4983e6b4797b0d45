// The seam between the renderer and whoever owns the GL context (headless EGL, an SDL
// window, the Android host's surface). The renderer never creates contexts itself.
#pragma once

#include "engine/core/Geometry.h"

namespace engine {

class GLContext {
public:
    virtual ~GLContext() = default;
    // Makes the context current on the calling thread and binds its default framebuffer,
    // so a following Renderer::begin draws into it. False (logged) on failure.
    virtual bool makeCurrent() = 0;
    // Presents the frame (a window swaps; an offscreen target only finishes drawing).
    virtual void swapBuffers() = 0;
    // The drawable size in pixels.
    virtual Size size() const = 0;
};

}  // namespace engine
