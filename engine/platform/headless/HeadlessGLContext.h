// An offscreen GL ES 2 context through EGL on Mesa's surfaceless platform (no display).
#pragma once

#include <memory>

#include "engine/render/detail/GLContext.h"

namespace engine {

// Draws into a pbuffer of the requested size, or, when the driver offers none, into a
// framebuffer object that makeCurrent binds. RGBA 8 bits, no depth or stencil buffer.
class HeadlessGLContext : public GLContext {
public:
    // Null with a log line naming the failing step when EGL or GL ES 2 is unavailable.
    // The new context is current on return.
    static std::unique_ptr<HeadlessGLContext> create(int widthPixels, int heightPixels);
    ~HeadlessGLContext() override;
    HeadlessGLContext(const HeadlessGLContext&) = delete;
    HeadlessGLContext& operator=(const HeadlessGLContext&) = delete;

    // A context sharing `other`'s textures and buffers, for work on another thread (loading
    // textures while `other` draws). It has no surface: it draws nothing. Null (logged)
    // when EGL refuses one; current on no thread on return.
    static std::unique_ptr<HeadlessGLContext> createSharing(const HeadlessGLContext& other);

    bool makeCurrent() override;
    // Waits for the frame to finish; nothing is presented.
    void swapBuffers() override;
    Size size() const override { return Size(float(width_), float(height_)); }
    // Releases the context from the calling thread.
    void doneCurrent();
    // 0 when drawing goes to the pbuffer.
    unsigned framebuffer() const { return framebuffer_; }

private:
    HeadlessGLContext() = default;
    bool createFramebuffer();

    void* display_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;
    void* config_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    unsigned framebuffer_ = 0;
    unsigned colorBuffer_ = 0;
};

}  // namespace engine
