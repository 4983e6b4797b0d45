// SDL2 window and GL ES 2 context creation, presentation and size queries.
#include "engine/platform/desktop/window/SdlWindowContext.h"

#include <SDL.h>
#include <GLES2/gl2.h>

#include "engine/core/Log.h"
#include "engine/director/Application.h"

namespace engine {

// Opens one SDL window with an OpenGL ES 2 context for the renderer. create goes through fixed
// steps: video subsystem, GL attributes, window, context, makeCurrent, swap interval. Once the
// object exists, an early return destroys it, and the destructor undoes just the steps that
// succeeded. Afterwards a frame is drawn into framebuffer 0 and shown by swapBuffers.
std::unique_ptr<SdlWindowContext> SdlWindowContext::create(const std::string& title, int widthPixels,
                                                           int heightPixels) {
    if (widthPixels <= 0 || heightPixels <= 0) {
        logError("window: bad size %dx%d", widthPixels, heightPixels);
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logWarning("window: SDL video unavailable: %s", SDL_GetError());
        return nullptr;
    }
    // Made only after SDL_InitSubSystem succeeded, because the destructor gives that reference
    // back without checking.
    std::unique_ptr<SdlWindowContext> self(new SdlWindowContext());
    const GLContextAttrs attrs = Application::getGLContextAttrs();
    // SDL reads these attributes when it creates the window and the context, so they come first;
    // the reset drops values set for an earlier window.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    self->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, widthPixels,
                                     heightPixels, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!self->window_) {
        logWarning("window: SDL_CreateWindow failed: %s", SDL_GetError());
        return nullptr;
    }
    self->context_ = SDL_GL_CreateContext(self->window_);
    if (!self->context_) {
        logWarning("window: no OpenGL ES 2 context: %s", SDL_GetError());
        return nullptr;
    }
    // The swap interval below applies to the current context, so this has to succeed first.
    if (!self->makeCurrent()) return nullptr;
    // Late vsync is better than tearing; the runner paces frames itself when it is missing.
    if (SDL_GL_SetSwapInterval(1) != 0) logInfo("window: no vsync (%s)", SDL_GetError());
    return self;
}

SdlWindowContext::~SdlWindowContext() {
    // The context goes before the window it draws to, and the video subsystem last since both
    // depend on it.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindowContext::makeCurrent() {
    if (SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) != 0) {
        logError("window: SDL_GL_MakeCurrent failed: %s", SDL_GetError());
        return false;
    }
    // The binding belongs to the context and outlives a switch away, so drawing is pointed back at
    // the window each time.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

void SdlWindowContext::swapBuffers() { SDL_GL_SwapWindow(window_); }

Size SdlWindowContext::size() const {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    return Size(float(width), float(height));
}

Size SdlWindowContext::windowSize() const {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    return Size(float(width), float(height));
}

uint32_t SdlWindowContext::windowId() const { return SDL_GetWindowID(window_); }

}  // namespace engine
