// A node that shows part of a sprite as a progress display: a bar growing from a midpoint,
// or a radial sweep around it.
#pragma once

#include <string>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite;

// The content size is always the sprite's; the sprite is kept by the timer, not a child, and only
// its picture, texture rectangle, flips, colour, opacity and blend matter. Its colour and
// opacity multiply with the timer's own displayed colour and opacity. Anchor (0.5, 0.5).
//
// Bar: the visible part is the content rectangle shrunk towards the midpoint along the
// axes the change rate selects: with p = percentage / 100 and rate r per axis, the visible
// extent on that axis is p * r + (1 - r) of the whole, placed so that the midpoint keeps
// its relative place. Midpoint (0, 0.5) with rate (1, 0) fills from the left edge;
// (0.5, 1) with rate (0, 1) fills down from the top. Reversed, the midpoint is mirrored on
// the changing axes, so the bar grows from the opposite edge.
//
// Radial: a sweep around the midpoint starting straight up, clockwise (counter-clockwise
// when reversed), covering p of the full turn.
class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    ProgressTimer() = default;
    ~ProgressTimer() override;
    // Null (logged) without a sprite.
    static ProgressTimer* create(Sprite* sprite);
    bool init() override;
    virtual bool init(Sprite* sprite);

    // Replaces the sprite and takes its content size; null is ignored (logged).
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }

    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    // Clamped to 0..100; NaN becomes 0.
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    // Normalised, each coordinate clamped to 0..1.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    // Bars only; each coordinate clamped to 0..1.
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return barChangeRate_; }
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }
    void setReverseProgress(bool reverse) { setReverseDirection(reverse); }

    // The sprite's, also after its rectangle changes.
    const Size& getContentSize() const override;
    std::string getPictureFile() const override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    struct Mapping;
    void drawBar(Renderer& renderer, const AffineTransform& nodeToWorld, const Mapping& mapping);
    void drawRadial(Renderer& renderer, const AffineTransform& nodeToWorld, const Mapping& mapping);

    RefPtr<Sprite> sprite_;
    Type type_ = Type::Radial;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
    bool reverse_ = false;
};

}  // namespace engine
