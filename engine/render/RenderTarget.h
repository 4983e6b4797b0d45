// An offscreen framebuffer with a texture as its colour buffer, for drawing into pictures.
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace engine {

// The GL objects are made on first use, so a target can be created before a context exists;
// the contents are undefined until the first clear.
// The texture's rows are bottom-up (GL order): a sprite that shows it must flip vertically.
class RenderTarget : public Ref {
public:
    // Autoreleased; null (logged) for a non-positive size.
    static RenderTarget* create(int widthPixels, int heightPixels);
    // A colour buffer alone, for 2D drawing that needs no depth or stencil (half the memory).
    static RenderTarget* createColorOnly(int widthPixels, int heightPixels);
    ~RenderTarget() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Texture2D* getTexture() const { return texture_.get(); }

    // Clears at once to `color` (straight alpha) before anything still queued for this target
    // draws. Needs GL.
    bool clear(const Color4F& color);
    // The contents as RGBA8, premultiplied as drawn, top row first (what a pass still open
    // for this target has queued is not in it yet); empty (logged) on failure.
    Image readPixels();

    // Binds the framebuffer, creating it on first use; false (logged) when GL refuses it.
    bool bind();
    // Copies what was drawn so far (passes already ended) into `texture`, which must be of the
    // same size; rows stay bottom-up. A texture that was never a drawing target samples
    // without the driver checking it for pending drawing at every draw. False (logged) on
    // failure. Needs GL.
    bool copyInto(Texture2D* texture);

private:
    RenderTarget() = default;

    int width_ = 0;
    int height_ = 0;
    RefPtr<Texture2D> texture_;
    unsigned framebuffer_ = 0;
    unsigned depthStencil_ = 0;
    bool colorOnly_ = false;
};

}  // namespace engine
