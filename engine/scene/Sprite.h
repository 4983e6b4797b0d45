// A node that shows a rectangle of a texture, tinted by its colour and opacity.
#pragma once

#include <string>

#include "engine/core/RefPtr.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

class SpriteFrame;

// The texture rectangle is in pixels with its origin at the picture's top-left; the content
// size is the rectangle's size divided by the director's content scale factor. A rectangle
// reaching past the picture tiles it when the texture repeats (and stretches the edge when
// it clamps). The anchor defaults to the centre.
class Sprite : public Node {
public:
    ENGINE_CREATE_FUNC(Sprite)
    // A sprite without a texture: with a rectangle set it draws a plain block of its colour.
    bool init() override;
    // The whole picture of `file` through the texture cache; false (logged) when missing.
    virtual bool init(const std::string& file);
    virtual bool init(const std::string& file, const Rect& rectInPixels);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rectInPixels);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);

    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rectInPixels);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Through the sprite frame cache; null (logged) when no frame has that name.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    // --- texture and rectangle --------------------------------------------------------------
    // Swaps the texture and keeps the current rectangle (and so the content size).
    virtual void setTexture(Texture2D* texture);
    // The picture `file`'s texture and its full rectangle; a missing file changes nothing.
    void setTexture(const std::string& file);
    Texture2D* getTexture() const { return texture_.get(); }
    // Sets the rectangle and the content size that follows from it.
    virtual void setTextureRect(const Rect& rectInPixels);
    const Rect& getTextureRect() const { return rect_; }

    // The frame's texture and rectangle.
    virtual void setSpriteFrame(SpriteFrame* frame);
    // By name through the sprite frame cache; an unknown name changes nothing (logged).
    void setSpriteFrame(const std::string& name);
    void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
    // A new frame of the current texture and rectangle (autoreleased; null without texture).
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    // --- appearance -----------------------------------------------------------------------
    // Mirror the picture inside the node; geometry and children are not affected.
    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }
    void setFlipX(bool flipped) { setFlippedX(flipped); }
    void setFlipY(bool flipped) { setFlippedY(flipped); }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    std::string getPictureFile() const override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    Sprite() = default;

protected:
    RefPtr<Texture2D> texture_;
    Rect rect_;  // pixels, origin at the picture's top-left
    bool flippedX_ = false;
    bool flippedY_ = false;
    BlendFunc blend_ = BlendFunc::premultiplied();
};

}  // namespace engine
