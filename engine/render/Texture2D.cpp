// Texture creation, premultiplication and the deferred upload.
#include "engine/render/Texture2D.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <new>

#include "engine/core/Log.h"
#include "engine/render/Image.h"

namespace engine {

// Builds textures on the CPU and puts off GL work until one is needed for drawing. The factories
// fill in size and state without a GL call and hand back an autoreleased texture whose
// premultiplied pixels wait in pending_. bindableName sends what is waiting in one go, while
// uploadRows sends it in bands; both go through bindForUpload and share uploadedRows_, so one can
// finish what the other began. A region has neither pixels nor a GL name and passes both calls on
// to its page, which it keeps alive through page_.
Texture2D* Texture2D::createWithImage(const Image& image) {
    if (image.empty()) {
        logWarning("Texture2D: cannot make a texture from an empty picture");
        return nullptr;
    }
    return createWithPixels(image.pixels().data(), image.width(), image.height());
}

Texture2D* Texture2D::createWithPixels(const uint8_t* rgba, int width, int height) {
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture || !texture->initWithPixels(rgba, width, height)) {
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createEmpty(int width, int height) {
    if (width <= 0 || height <= 0) {
        logWarning("Texture2D: cannot make a %d x %d texture", width, height);
        return nullptr;
    }
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture) return nullptr;
    texture->width_ = width;
    texture->height_ = height;
    // Pending with an empty pending_ tells bindableName to allocate storage without sending
    // pixels.
    texture->pendingUpload_ = true;
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createRegion(Texture2D* page, const Rect& rect) {
    // The offset and scale map straight into the texture that owns the pixels, one step deep, so a
    // region of a region is refused.
    if (!page || page->isRegion()) {
        logWarning("Texture2D: a region needs a page of its own");
        return nullptr;
    }
    const float pageWidth = float(page->width_), pageHeight = float(page->height_);
    // Written as a negated list of what must hold, so that a NaN origin or size, which fails every
    // comparison, is refused too.
    if (!(rect.origin.x >= 0 && rect.origin.y >= 0 && rect.size.width >= 1 && rect.size.height >= 1 &&
          rect.maxX() <= pageWidth && rect.maxY() <= pageHeight)) {
        logWarning("Texture2D: region %g,%g %gx%g outside its %dx%d page", rect.origin.x, rect.origin.y,
                   rect.size.width, rect.size.height, page->width_, page->height_);
        return nullptr;
    }
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture) return nullptr;
    texture->page_ = page;
    texture->width_ = int(rect.size.width);
    texture->height_ = int(rect.size.height);
    // On a 1024 x 512 page, a rectangle at 256,128 of 100.5 x 64 gives offset (0.25, 0.25), size
    // 100 x 64 and scale (100/1024, 0.125). The scale uses the truncated size, so the area sampled
    // matches the size reported.
    texture->regionOffset_ = Vec2(rect.origin.x / pageWidth, rect.origin.y / pageHeight);
    texture->regionScale_ = Vec2(float(texture->width_) / pageWidth, float(texture->height_) / pageHeight);
    texture->autorelease();
    return texture;
}

Texture2D::~Texture2D() {
    // A region or a texture that was not uploaded has name 0, so destroying it makes no GL call
    // and needs no context.
    if (name_ != 0) {
        GLuint name = name_;
        glDeleteTextures(1, &name);
    }
}

bool Texture2D::initWithPixels(const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) {
        logWarning("Texture2D: cannot make a %d x %d texture", width, height);
        return false;
    }
    // Also runs on a live texture through updateWithImage: letting go of the page and resetting
    // the mapping turns a region into a texture of its own. The checks above come first, so a
    // refused update leaves the old contents alone.
    page_ = nullptr;
    regionOffset_ = Vec2(0, 0);
    regionScale_ = Vec2(1, 1);
    width_ = width;
    height_ = height;
    // Widened before multiplying: 32768 x 16384 x 4 is already 2^31, too much for a 32-bit int.
    size_t count = size_t(width) * size_t(height) * 4;
    pending_.assign(rgba, rgba + count);
    premultiplyAlpha(pending_);
    pendingUpload_ = true;
    // An update may arrive halfway through a banded upload. Starting again at row 0 makes the next
    // upload define the storage anew, at the new size, under the same GL name.
    uploadedRows_ = 0;
    return true;
}

void Texture2D::premultiplyAlpha(std::vector<uint8_t>& rgba) {
    // Stray bytes after the last whole pixel are left untouched.
    const size_t count = rgba.size() - rgba.size() % 4;
    for (size_t i = 0; i < count; i += 4) {
        unsigned a = rgba[i + 3];
        if (a == 255) continue;
        // Adding 127 rounds to nearest: colour 100 at alpha 129 is 12900 / 255 = 50.6 and becomes
        // 51, where plain division would give 50.
        rgba[i] = uint8_t((rgba[i] * a + 127) / 255);
        rgba[i + 1] = uint8_t((rgba[i + 1] * a + 127) / 255);
        rgba[i + 2] = uint8_t((rgba[i + 2] * a + 127) / 255);
    }
}

Texture2D* Texture2D::createWithPremultiplied(std::vector<uint8_t> rgba, int width, int height) {
    // The uploads read width * height * 4 bytes from this buffer, so its size has to match
    // exactly.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        logWarning("Texture2D: %zu bytes are no %d x %d picture", rgba.size(), width, height);
        return nullptr;
    }
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture) return nullptr;
    texture->width_ = width;
    texture->height_ = height;
    texture->pending_ = std::move(rgba);
    texture->pendingUpload_ = true;
    texture->autorelease();
    return texture;
}

bool Texture2D::updateWithImage(const Image& image) {
    if (image.empty()) {
        logWarning("Texture2D: ignoring an update with an empty picture");
        return false;
    }
    return initWithPixels(image.pixels().data(), image.width(), image.height());
}

bool Texture2D::bindForUpload() {
    if (name_ == 0) {
        GLuint name = 0;
        glGenTextures(1, &name);
        if (name == 0) {
            logError("Texture2D: glGenTextures failed (no current GL context?)");
            return false;
        }
        name_ = name;
        glBindTexture(GL_TEXTURE_2D, name_);
        // Just level 0 is ever uploaded, and GL's default minifying filter expects mipmaps;
        // without this the texture would be incomplete and not sample properly. These settings
        // belong to the texture object, so setting them once is enough.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        glBindTexture(GL_TEXTURE_2D, name_);
    }
    // Alignment is context state that other code may have changed. The rows are tightly packed:
    // with 8 left set, a 3-pixel row of 12 bytes would be read as 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    return true;
}

bool Texture2D::uploadRows(int rows) {
    if (page_) return page_->uploadRows(rows);
    if (!pendingUpload_) return true;
    // The last band goes through bindableName, which also frees the pixels and clears the pending
    // flag. With 100 rows and bands of 40, two calls send 40 each and the third, with 20 left,
    // finishes and returns true.
    if (pending_.empty() || rows >= height_ - uploadedRows_) return bindableName() != 0;
    if (!bindForUpload()) return false;
    // Storage first; the rows follow in bands.
    if (uploadedRows_ == 0)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // At least one row goes up even for a zero or negative request, so repeated calls still come
    // to an end.
    const int band = std::max(1, rows);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, uploadedRows_, width_, band, GL_RGBA, GL_UNSIGNED_BYTE,
                    pending_.data() + size_t(uploadedRows_) * size_t(width_) * 4);
    uploadedRows_ += band;
    return false;
}

unsigned Texture2D::bindableName() {
    if (page_) return page_->bindableName();
    if (!pendingUpload_) return name_;
    if (uploadedRows_ > 0) {
        // Part of it went up in bands: the rest now.
        if (!bindForUpload()) return 0;
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, uploadedRows_, width_, height_ - uploadedRows_, GL_RGBA,
                        GL_UNSIGNED_BYTE, pending_.data() + size_t(uploadedRows_) * size_t(width_) * 4);
        pending_.clear();
        pending_.shrink_to_fit();
        pendingUpload_ = false;
        uploadedRows_ = 0;
        return name_;
    }
    // On failure the pixels and the pending flag stay, so a later call can try again.
    if (!bindForUpload()) return 0;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pending_.empty() ? nullptr : pending_.data());
    // clear alone keeps the capacity; shrink_to_fit asks for the CPU copy's memory back now that
    // GL has its own.
    pending_.clear();
    pending_.shrink_to_fit();
    pendingUpload_ = false;
    return name_;
}

}  // namespace engine
