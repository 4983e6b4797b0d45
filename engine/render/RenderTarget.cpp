// Framebuffer objects with a texture colour buffer and a depth-stencil buffer.
#include "engine/render/RenderTarget.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <new>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Restores the framebuffer binding of the caller when leaving scope.
class FramebufferRestore {
public:
    // Reads the binding on construction, so the object must be declared before bind() changes it.
    // The early returns in the methods below then restore it as well.
    FramebufferRestore() { glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_); }
    ~FramebufferRestore() { glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous_)); }
    FramebufferRestore(const FramebufferRestore&) = delete;
    FramebufferRestore& operator=(const FramebufferRestore&) = delete;

private:
    GLint previous_ = 0;
};

}  // namespace

// Makes the colour texture but no framebuffer; bind() does that later. The target is autoreleased,
// so a caller who keeps it must retain it.
RenderTarget* RenderTarget::create(int widthPixels, int heightPixels) {
    Texture2D* texture = Texture2D::createEmpty(widthPixels, heightPixels);
    if (!texture) return nullptr;
    auto* target = new (std::nothrow) RenderTarget();
    if (!target) return nullptr;
    target->width_ = widthPixels;
    target->height_ = heightPixels;
    target->texture_ = texture;
    target->autorelease();
    return target;
}

RenderTarget* RenderTarget::createColorOnly(int widthPixels, int heightPixels) {
    RenderTarget* target = create(widthPixels, heightPixels);
    // Setting the flag after creation is early enough, since bind() reads it when it first builds
    // the framebuffer.
    if (target) target->colorOnly_ = true;
    return target;
}

RenderTarget::~RenderTarget() {
    // Both names stay 0 for a target that was never bound, and then no GL call is made.
    if (framebuffer_) {
        GLuint name = framebuffer_;
        glDeleteFramebuffers(1, &name);
    }
    if (depthStencil_) {
        GLuint name = depthStencil_;
        glDeleteRenderbuffers(1, &name);
    }
}

// The first successful call builds the framebuffer and later ones just bind it. After a failure
// `framebuffer_` is still 0, so the next call tries again. On success the framebuffer stays bound,
// and restoring the old one is up to the caller.
bool RenderTarget::bind() {
    if (framebuffer_) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        return true;
    }
    GLuint textureName = texture_->bindableName();
    if (textureName == 0) return false;
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textureName, 0);
    GLuint depthStencil = 0;
    if (!colorOnly_) {
        glGenRenderbuffers(1, &depthStencil);
        glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    // Detaches the depth-stencil buffer and lets the check below decide again on colour alone.
    // `depthStencil` becomes 0, so clear() later leaves out the depth and stencil bits.
    if (depthStencil && glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // Some drivers lack packed depth-stencil; colour alone is enough for 2D drawing.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        glDeleteRenderbuffers(1, &depthStencil);
        depthStencil = 0;
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        logError("RenderTarget: %d x %d framebuffer is incomplete; drawing into it is skipped",
                 width_, height_);
        glDeleteFramebuffers(1, &framebuffer);
        return false;
    }
    // Stored once the framebuffer is known to be complete, because a nonzero name makes bind()
    // skip the checks.
    framebuffer_ = framebuffer;
    depthStencil_ = depthStencil;
    return true;
}

bool RenderTarget::clear(const Color4F& color) {
    FramebufferRestore restore;
    if (!bind()) return false;
    // glClear obeys the scissor box, so it is switched off to reach the whole target. Neither it
    // nor the viewport is put back here.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width_, height_);
    // Drawing uses premultiplied colour, so the clear does too: (1, 0.5, 0) at alpha 0.5 is stored
    // as (0.5, 0.25, 0, 0.5).
    glClearColor(color.r * color.a, color.g * color.a, color.b * color.a, color.a);
    glClear(GL_COLOR_BUFFER_BIT | (depthStencil_ ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0));
    return true;
}

bool RenderTarget::copyInto(Texture2D* texture) {
    if (!texture || texture->getPixelsWide() != width_ || texture->getPixelsHigh() != height_) {
        logWarning("RenderTarget: a copy needs a texture of %d x %d", width_, height_);
        return false;
    }
    FramebufferRestore restore;
    if (!bind()) return false;
    const GLuint name = texture->bindableName();
    if (name == 0) return false;
    // Empties GL's error flags so that the check after the copy reports this copy and not an
    // earlier call.
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindTexture(GL_TEXTURE_2D, name);
    // Copies from the bound framebuffer, which bind() made this target's, into the texture bound
    // just above; no pixels pass through the CPU.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width_, height_);
    if (glGetError() != GL_NO_ERROR) {
        logWarning("RenderTarget: copying %d x %d pixels into a texture failed", width_, height_);
        return false;
    }
    return true;
}

Image RenderTarget::readPixels() {
    FramebufferRestore restore;
    if (!bind()) return {};
    Image image(width_, height_, 0u);
    while (glGetError() != GL_NO_ERROR) {
    }
    // Rows are packed without padding, matching the tight layout of Image.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels().data());
    if (glGetError() != GL_NO_ERROR) {
        logWarning("RenderTarget: reading %d x %d pixels failed", width_, height_);
        return {};
    }
    // GL delivers the bottom row first, while Image counts from the top.
    image.flipVertically();
    return image;
}

}  // namespace engine
