// Sprite set-up, texture and frame changes, and its quad.
#include "engine/scene/Sprite.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/detail/ContentScale.h"

namespace engine {

// Keeps a texture and a pixel rectangle and turns them into a content size and one quad. The file,
// whole-texture and frame initialisers all lead to initWithTexture with a rectangle, which first
// runs the plain init and only then stores its values, because init clears both. setTextureRect
// changes the rectangle and content size together, while the pointer form of setTexture leaves
// both alone. draw works out its coordinates afresh on each call, so changes need no refresh step.
bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    texture_ = nullptr;
    setTextureRect(Rect());
    return true;
}

bool Sprite::init(const std::string& file) {
    Texture2D* texture = TextureCache::instance().addImage(file);
    if (!texture) {
        logWarning("Sprite: no picture '%s'", file.c_str());
        return false;
    }
    return initWithTexture(texture);
}

bool Sprite::init(const std::string& file, const Rect& rectInPixels) {
    Texture2D* texture = TextureCache::instance().addImage(file);
    if (!texture) {
        logWarning("Sprite: no picture '%s'", file.c_str());
        return false;
    }
    return initWithTexture(texture, rectInPixels);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) {
        logWarning("Sprite: no texture");
        return false;
    }
    return initWithTexture(texture, Rect(Vec2(), texture->getContentSizeInPixels()));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rectInPixels) {
    if (!texture) {
        logWarning("Sprite: no texture");
        return false;
    }
    // The qualified call runs exactly this class's init, not a subclass override, and must precede
    // the assignments below because it resets the texture and rectangle.
    if (!Sprite::init()) return false;
    texture_ = texture;
    setTextureRect(rectInPixels);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        logWarning("Sprite: no sprite frame");
        return false;
    }
    // A frame without a texture is caught by the null check in initWithTexture and fails there.
    return initWithTexture(frame->getTexture(), frame->getRectInPixels());
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return createAutoreleasedWith<Sprite>([&](Sprite& s) { return s.initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rectInPixels) {
    return createAutoreleasedWith<Sprite>([&](Sprite& s) { return s.initWithTexture(texture, rectInPixels); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return createAutoreleasedWith<Sprite>([&](Sprite& s) { return s.initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrameByName(name);
    return frame ? createWithSpriteFrame(frame) : nullptr;
}

void Sprite::setTexture(Texture2D* texture) {
    // Null is accepted: draw then fills the rectangle with the plain node colour.
    texture_ = texture;
}

void Sprite::setTexture(const std::string& file) {
    Texture2D* texture = TextureCache::instance().addImage(file);
    if (!texture) {
        logWarning("Sprite: no picture '%s'; keeping the current one", file.c_str());
        return;
    }
    setTexture(texture);
    // Unlike the pointer overload, loading by file also resets the rectangle, and with it the
    // content size, to the whole picture.
    setTextureRect(Rect(Vec2(), texture->getContentSizeInPixels()));
}

void Sprite::setTextureRect(const Rect& rectInPixels) {
    rect_ = rectInPixels;
    const float factor = contentScale();
    // A 200 x 100 pixel rectangle at a content scale of 2 gives a 100 x 50 node.
    setContentSize(Size(rect_.size.width / factor, rect_.size.height / factor));
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        logWarning("Sprite: ignoring a null sprite frame");
        return;
    }
    // Assigns the member directly, so a subclass that overrides setTexture is not called for frame
    // changes; setTextureRect still is.
    texture_ = frame->getTexture();
    setTextureRect(frame->getRectInPixels());
}

void Sprite::setSpriteFrame(const std::string& name) {
    if (SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrameByName(name)) setSpriteFrame(frame);
}

SpriteFrame* Sprite::getSpriteFrame() const {
    return texture_ ? SpriteFrame::createWithTexture(texture_.get(), rect_) : nullptr;
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    // Compares texture identity and rectangle, so a different frame object describing the same
    // area also counts as displayed.
    return frame && frame->getTexture() == texture_.get() && frame->getRectInPixels() == rect_;
}

std::string Sprite::getPictureFile() const {
    return texture_ ? texture_->getSourceName() : std::string();
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // An empty rectangle draws nothing, with or without a texture; this is the state after a plain
    // init.
    if (rect_.size.width <= 0 || rect_.size.height <= 0) return;
    const float factor = contentScale();
    float width = rect_.size.width / factor;
    float height = rect_.size.height / factor;
    float u0 = 0.5f, u1 = 0.5f, v0 = 0.5f, v1 = 0.5f;
    if (texture_) {
        float textureWidth = float(texture_->getPixelsWide());
        float textureHeight = float(texture_->getPixelsHigh());
        // For a 256-pixel-wide texture, a rectangle from x 64 to 128 gives u0 = 0.25 and u1 = 0.5.
        // Values above 1 are left as they are, which lets a repeating texture tile.
        u0 = rect_.minX() / textureWidth;
        u1 = rect_.maxX() / textureWidth;
        v0 = rect_.minY() / textureHeight;  // top edge
        v1 = rect_.maxY() / textureHeight;  // bottom edge
        // Flipping swaps only the texture coordinates; the corner positions stay the same.
        if (flippedX_) std::swap(u0, u1);
        if (flippedY_) std::swap(v0, v1);
    }
    // The colour is premultiplied by opacity to suit the default premultiplied blend; a different
    // blend function does not change this.
    Color4B color = premultipliedColor(getDisplayedColor(), getDisplayedOpacity());
    Quad quad;
    // Node space has y upwards while the rectangle's y runs down from the picture's top, so the
    // bottom corners take v1 and the top corners v0.
    quad.bl = {{0, 0}, color, {u0, v1}};
    quad.br = {{width, 0}, color, {u1, v1}};
    quad.tl = {{0, height}, color, {u0, v0}};
    quad.tr = {{width, height}, color, {u1, v0}};
    renderer.drawQuad(texture_.get(), quad, nodeToWorld, getGlobalZOrder(), blend_);
}

}  // namespace engine
