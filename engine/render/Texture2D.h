// A GL texture made from RGBA8 pixels (premultiplied on the way in), uploaded when first drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"

namespace engine {

class Image;

enum class TextureWrap { Clamp, Repeat };

// Textures can be made without a GL context (logic tests, headless runs that never draw):
// the pixels wait on the CPU until the renderer first binds the texture. Filtering is linear.
class Texture2D : public Ref {
public:
    // Autoreleased; null with a log line for an empty image.
    static Texture2D* createWithImage(const Image& image);
    // RGBA8, straight alpha, rows top-down.
    static Texture2D* createWithPixels(const uint8_t* rgba, int width, int height);
    // Storage without contents (render targets draw into it).
    static Texture2D* createEmpty(int width, int height);
    // A rectangle (pixels, origin top-left) of `page`, an atlas page: it reports the
    // rectangle's size and draws from the page's GL texture, so pictures of one page batch
    // into one draw call. Null (logged) when the rectangle is not inside the page.
    static Texture2D* createRegion(Texture2D* page, const Rect& rectInPixels);
    // Pixels already premultiplied (as premultiplyAlpha leaves them), taken over without a
    // copy; for pictures prepared on another thread. Null (logged) when the size is wrong.
    static Texture2D* createWithPremultiplied(std::vector<uint8_t> rgba, int width, int height);
    // RGBA8 straight alpha to premultiplied, in place. Any thread.
    static void premultiplyAlpha(std::vector<uint8_t>& rgba);
    ~Texture2D() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSizeInPixels() const { return Size(float(width_), float(height_)); }
    // Always true: every texture holds premultiplied colour.
    bool hasPremultipliedAlpha() const { return true; }

    // Repeat works for every size: the shader wraps the coordinates itself, because GL ES 2
    // repeats only power-of-two textures. Clamp (to the edge) is the default on both axes.
    void setWrap(TextureWrap both) { wrapS_ = wrapT_ = both; }
    void setWrap(TextureWrap horizontal, TextureWrap vertical) { wrapS_ = horizontal; wrapT_ = vertical; }
    TextureWrap getWrapS() const { return wrapS_; }
    TextureWrap getWrapT() const { return wrapT_; }

    // The picture name the texture was first loaded by ("" for generated textures).
    const std::string& getSourceName() const { return sourceName_; }
    void setSourceName(const std::string& name) { sourceName_ = name; }

    // Replaces the contents (same rules as createWithImage); false for an empty image. A
    // region becomes a texture of its own.
    bool updateWithImage(const Image& image);

    // --- atlas regions ----------------------------------------------------------------------
    bool isRegion() const { return page_ != nullptr; }
    // The texture holding the pixels: the page of a region, else this texture.
    Texture2D* getDrawTexture() { return page_ ? page_.get() : this; }
    // Maps the region's normalised coordinates into the page's: page = offset + uv * scale.
    // (0, 0) and (1, 1) for a texture of its own.
    Vec2 getRegionOffset() const { return regionOffset_; }
    Vec2 getRegionScale() const { return regionScale_; }

    // The GL name, uploading pending pixels first (a region's page's). Needs a current GL
    // context; 0 on failure.
    unsigned bindableName();
    // Uploads up to `rows` more rows of the pending pixels (a region: its page's), so a big
    // picture can go up over several frames; true once all of it lives in GL. Needs a
    // current GL context. What is left goes at once at the next bindableName.
    bool uploadRows(int rows);
    // True once the contents live in GL.
    bool isUploaded() const { return page_ ? page_->isUploaded() : name_ != 0 && !pendingUpload_; }

private:
    Texture2D() = default;
    bool initWithPixels(const uint8_t* rgba, int width, int height);
    // Makes the GL name on first use and binds it with the upload's pixel alignment.
    bool bindForUpload();

    int width_ = 0;
    int height_ = 0;
    unsigned name_ = 0;
    bool pendingUpload_ = false;
    int uploadedRows_ = 0;  // rows of pending_ already in GL storage
    std::vector<uint8_t> pending_;  // premultiplied; empty for storage-only textures
    TextureWrap wrapS_ = TextureWrap::Clamp;
    TextureWrap wrapT_ = TextureWrap::Clamp;
    std::string sourceName_;
    RefPtr<Texture2D> page_;  // set for an atlas region
    Vec2 regionOffset_{0, 0};
    Vec2 regionScale_{1, 1};
};

}  // namespace engine
