// A texture and the rectangle of it (in pixels) that a sprite shows.
#pragma once

#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

// The rectangle's origin is the top-left corner of the region, y counted down from the
// picture's top row, as picture editors show it.
class SpriteFrame : public Ref {
public:
    // The whole picture of `file` (through the texture cache); null (logged) when missing.
    static SpriteFrame* create(const std::string& file);
    static SpriteFrame* create(const std::string& file, const Rect& rectInPixels);
    static SpriteFrame* createWithTexture(Texture2D* texture);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rectInPixels);

    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRectInPixels() const { return rect_; }
    // The picture name the texture was loaded by, "" for generated textures.
    std::string getPictureFile() const { return texture_ ? texture_->getSourceName() : std::string(); }

private:
    SpriteFrame() = default;
    RefPtr<Texture2D> texture_;
    Rect rect_;
};

}  // namespace engine
