// A node that owns an offscreen picture: draw other nodes into it, show it through its
// sprite, and save it as a PNG file in the writable directory.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

class Renderer;

// The picture covers the world rectangle (0, 0, width, height) in design units, at
// width x height times the content scale factor in pixels. Its sprite is a child centred on
// the node's position; the picture is transparent until something is drawn into it.
// Drawing needs the GL context current; a pass is begun and ended on the main thread.
class RenderTexture : public Node {
public:
    ENGINE_CREATE_FUNC(RenderTexture)
    // Non-positive or absurd sizes fail (null from create) with a log line.
    virtual bool init(float width, float height);
    // The window (design) size, truncated to whole units: a screenshot.
    bool init() override;

    // --- drawing into the picture ----------------------------------------------------------------
    // Starts a pass without clearing, through the director's renderer or the given one.
    // False (logged) without a ready renderer or while a pass of this texture is open.
    bool begin();
    bool begin(Renderer& renderer);
    // The same, clearing the picture to (r, g, b, a) (straight alpha, 0..1) first.
    bool beginWithClear(float r, float g, float b, float a);
    bool beginWithClear(Renderer& renderer, float r, float g, float b, float a);
    // Draws `node` with its subtree where it is in the world now (through all its ancestors).
    // Between begin and end only; other calls are ignored with an assert.
    void visitNode(Node* node);
    // Draws what the pass queued into the picture.
    void end();
    bool isDrawing() const { return renderer_ != nullptr; }
    // The renderer of the open pass, for callers that visit on their own; null outside one.
    Renderer* getActiveRenderer() const { return renderer_; }
    // Clears the picture at once (outside a pass; needs GL).
    bool clear(float r, float g, float b, float a);

    // --- reading and saving -------------------------------------------------------------------------
    // The picture as RGBA8 with straight alpha, top row first; empty (logged) on failure.
    Image newImage();
    // Reports whether the file was written and the full path it was meant for.
    using SaveCallback = std::function<void(bool succeeded, const std::string& fullPath)>;
    // Reads the pixels now, then encodes and writes "<writable directory>/<fileName>"
    // atomically on a worker thread; `callback` runs afterwards on the main thread (through
    // the main-thread queue), exactly once, with the outcome. Only a plain file name is
    // accepted (no '/' and no ".."). Without alpha the picture is saved opaque, as it looks
    // over black. Returns false when the save is refused at once (the callback still runs,
    // with failure).
    bool saveToFile(const std::string& fileName, bool withAlpha = true, SaveCallback callback = {});
    // Saves started and not yet written (their completions may still wait in the queue).
    static size_t getPendingSaveCount();
    // Blocks until every started save has been written or has failed; the completions are
    // then in the main-thread queue. For shutdown and tests.
    static void waitForPendingSaves();
    // True for a name saveToFile accepts.
    static bool isPlainFileName(const std::string& fileName);

    // --- parts --------------------------------------------------------------------------------------
    // Shows the picture (flipped, since GL rows run bottom-up); never null after init.
    Sprite* getSprite() const { return sprite_.get(); }
    RenderTarget* getRenderTarget() const { return target_.get(); }
    Texture2D* getTexture() const { return target_ ? target_->getTexture() : nullptr; }
    // The picture's size in design units as asked for.
    const Size& getSizeInDesignUnits() const { return designSize_; }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    ~RenderTexture() override;

    RenderTexture() = default;

private:
    bool beginPass(Renderer* renderer, const Color4F* clearColor);
    // The picture's first use clears it, because a new framebuffer holds undefined pixels.
    void clearIfNew();

    RefPtr<RenderTarget> target_;
    RefPtr<Sprite> sprite_;
    Size designSize_;
    Renderer* renderer_ = nullptr;  // non-owning: the renderer of the open pass
    bool cleared_ = false;
};

}  // namespace engine
