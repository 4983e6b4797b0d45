// EGL surfaceless setup: platform display, ES 2 config and context, pbuffer or FBO target.
#include "engine/platform/headless/HeadlessGLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Creates OpenGL ES 2 contexts without a display server and gives them something to draw into.
// create picks an EGL config, then a pbuffer, and falls back to a framebuffer object when there is
// none; a null surface_ is what the later methods go by. createSharing adds a second context on
// the same display with neither target. Context and surface are stored in the object once they
// exist, so the destructor cleans up after a failed step. A context must be made current on a
// thread before GL calls there.
bool hasExtension(const char* list, const char* name) {
    // EGL returns null for a query it does not support, which counts as no extensions.
    if (!list) return false;
    size_t length = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
        // Only a whole word counts: a search for EGL_KHR_surfaceless does not accept
        // EGL_KHR_surfaceless_context, because an underscore follows the match. The search then
        // goes on behind it.
        bool startOk = p == list || p[-1] == ' ';
        bool endOk = p[length] == ' ' || p[length] == '\0';
        if (startOk && endOk) return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<HeadlessGLContext> HeadlessGLContext::create(int widthPixels, int heightPixels) {
    if (widthPixels <= 0 || heightPixels <= 0) {
        logError("HeadlessGLContext: invalid size %d x %d", widthPixels, heightPixels);
        return nullptr;
    }
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        logError("HeadlessGLContext: EGL has no surfaceless platform (EGL_MESA_platform_surfaceless); "
                 "no offscreen drawing");
        return nullptr;
    }
    // eglGetProcAddress may return a pointer even for a function the driver lacks, so the
    // extension check above is what decides.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        logError("HeadlessGLContext: eglGetPlatformDisplayEXT is missing; no offscreen drawing");
        return nullptr;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        logError("HeadlessGLContext: cannot initialise the surfaceless EGL display (0x%x)", eglGetError());
        return nullptr;
    }
    std::unique_ptr<HeadlessGLContext> context(new HeadlessGLContext());
    context->display_ = display;
    context->width_ = widthPixels;
    context->height_ = heightPixels;

    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        logError("HeadlessGLContext: EGL refuses the GL ES API (0x%x)", eglGetError());
        return nullptr;
    }
    // Nothing draws with depth or stencil, so the context has neither: no buffers to clear
    // and keep. EGL prefers the smallest depth and stencil that meet the request.
    EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                           EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                           EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                           EGL_DEPTH_SIZE, 0, EGL_STENCIL_SIZE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig also succeeds when nothing matches, hence the check of count.
    bool pbuffer = eglChooseConfig(display, attributes, &config, 1, &count) && count > 0;
    if (!pbuffer) {
        // Without pbuffer configs a surfaceless context draws into our own framebuffer.
        attributes[1] = 0;
        // Element 1 is the value for EGL_SURFACE_TYPE; an empty mask puts no condition on the
        // surface.
        if (!eglChooseConfig(display, attributes, &config, 1, &count) || count == 0) {
            const char* displayExtensions = eglQueryString(display, EGL_EXTENSIONS);
            if (!hasExtension(displayExtensions, "EGL_KHR_no_config_context")) {
                logError("HeadlessGLContext: no EGL config with RGBA8 for GL ES 2");
                return nullptr;
            }
            // The extension allows a context bound to no config; config_ then holds this value and
            // createSharing passes it on.
            config = EGL_NO_CONFIG_KHR;
        }
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext glContext = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (glContext == EGL_NO_CONTEXT) {
        logError("HeadlessGLContext: cannot create a GL ES 2 context (0x%x)", eglGetError());
        return nullptr;
    }
    context->context_ = glContext;
    context->config_ = config;
    if (pbuffer) {
        const EGLint surfaceAttributes[] = {EGL_WIDTH, widthPixels, EGL_HEIGHT, heightPixels, EGL_NONE};
        EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
        if (surface == EGL_NO_SURFACE) {
            logWarning("HeadlessGLContext: no pbuffer (0x%x); drawing into a framebuffer object", eglGetError());
        } else {
            context->surface_ = surface;
        }
    }
    // Without a surface the context is made current on none, which EGL accepts only if it supports
    // surfaceless contexts.
    EGLSurface surface = context->surface_ ? EGLSurface(context->surface_) : EGL_NO_SURFACE;
    if (!eglMakeCurrent(display, surface, surface, glContext)) {
        logError("HeadlessGLContext: cannot make the context current (0x%x)", eglGetError());
        return nullptr;
    }
    // createFramebuffer issues GL calls, so it runs after eglMakeCurrent. With a pbuffer,
    // framebuffer_ stays 0, which is the surface itself.
    if (!context->surface_ && !context->createFramebuffer()) return nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, context->framebuffer_);
    logInfo("HeadlessGLContext: %d x %d, %s, %s", widthPixels, heightPixels,
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
            context->surface_ ? "pbuffer" : "framebuffer object");
    return context;
}

std::unique_ptr<HeadlessGLContext> HeadlessGLContext::createSharing(const HeadlessGLContext& other) {
    EGLDisplay display = EGLDisplay(other.display_);
    if (!hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
        logWarning("HeadlessGLContext: EGL has no surfaceless contexts; no sharing context");
        return nullptr;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    // Using the same config keeps the two contexts compatible, as EGL requires for sharing; the
    // third argument names the context whose textures and buffers are shared.
    EGLContext glContext =
        eglCreateContext(display, EGLConfig(other.config_), EGLContext(other.context_), contextAttributes);
    if (glContext == EGL_NO_CONTEXT) {
        logWarning("HeadlessGLContext: cannot create a sharing context (0x%x)", eglGetError());
        return nullptr;
    }
    // surface_ and framebuffer_ keep their zero defaults, so the destructor has only the context
    // to destroy. The size is copied just so size() answers as on the other one.
    std::unique_ptr<HeadlessGLContext> context(new HeadlessGLContext());
    context->display_ = display;
    context->context_ = glContext;
    context->config_ = other.config_;
    context->width_ = other.width_;
    context->height_ = other.height_;
    return context;
}

bool HeadlessGLContext::createFramebuffer() {
    GLuint framebuffer = 0, color = 0;
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width_, height_);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    // Recorded before the completeness check, so the destructor deletes both objects when it
    // fails.
    framebuffer_ = framebuffer;
    colorBuffer_ = color;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        logError("HeadlessGLContext: the offscreen framebuffer is incomplete; no offscreen drawing");
        return false;
    }
    return true;
}

HeadlessGLContext::~HeadlessGLContext() {
    if (!display_) return;
    EGLDisplay display = EGLDisplay(display_);
    if (context_) {
        EGLSurface surface = surface_ ? EGLSurface(surface_) : EGL_NO_SURFACE;
        // The glDelete calls act on the current context, so this one is made current first. If
        // that fails, for example because it is current on another thread, the deletes are
        // skipped.
        if (eglMakeCurrent(display, surface, surface, EGLContext(context_))) {
            if (framebuffer_) {
                GLuint framebuffer = framebuffer_, color = colorBuffer_;
                glDeleteFramebuffers(1, &framebuffer);
                glDeleteRenderbuffers(1, &color);
            }
        }
        // Destroying a current context only marks it for later, so it is released first. The
        // calling thread is left with no current context, even if a different one was current
        // before.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, EGLContext(context_));
    }
    if (surface_) eglDestroySurface(display, EGLSurface(surface_));
    // The display stays initialised: EGL shares it per process, and other contexts may use it.
}

bool HeadlessGLContext::makeCurrent() {
    EGLSurface surface = surface_ ? EGLSurface(surface_) : EGL_NO_SURFACE;
    if (!eglMakeCurrent(EGLDisplay(display_), surface, surface, EGLContext(context_))) {
        logError("HeadlessGLContext: cannot make the context current (0x%x)", eglGetError());
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return true;
}

void HeadlessGLContext::swapBuffers() {
    glFinish();
}

// A context can be current on one thread at a time, so another thread can take it over only after
// this.
void HeadlessGLContext::doneCurrent() {
    eglMakeCurrent(EGLDisplay(display_), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

}  // namespace engine
