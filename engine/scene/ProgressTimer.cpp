// Progress display: percentage and geometry settings, and the bar and radial drawing.
#include "engine/scene/ProgressTimer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

// std::clamp decides with < comparisons, which are false for NaN, so NaN would come out unchanged;
// it is turned into 0 first.
float clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

// Where the ray from `origin` (inside the unit square) along `direction` leaves the square.
Vec2 exitPoint(Vec2 origin, Vec2 direction) {
    // For each axis the ray moves along, t is the distance to the side it faces, and the smallest
    // t is the side hit first. From (0.5, 0.5) along (1, 0.5), x gives 0.5 and y gives 1, so the
    // ray leaves at (1, 0.75). A zero component is skipped, which avoids dividing by zero.
    float t = INFINITY;
    if (direction.x > 0) t = std::min(t, (1 - origin.x) / direction.x);
    if (direction.x < 0) t = std::min(t, -origin.x / direction.x);
    if (direction.y > 0) t = std::min(t, (1 - origin.y) / direction.y);
    if (direction.y < 0) t = std::min(t, -origin.y / direction.y);
    // A zero direction leaves t infinite, and infinity times 0 would be NaN; with t = 0 the origin
    // itself is returned.
    if (!std::isfinite(t)) t = 0;
    return origin + direction * t;
}

}  // namespace

// Unit-square coordinates (y up) to the sprite's node space, texture and colour.
struct ProgressTimer::Mapping {
    float width = 0, height = 0;
    // These stay at 0.5 when the sprite has no texture, so every vertex then gets the same texture
    // coordinate.
    float uLeft = 0.5f, uRight = 0.5f, vBottom = 0.5f, vTop = 0.5f;
    Color4B color;

    Vertex vertex(Vec2 p) const {
        return {{p.x * width, p.y * height}, color,
                {uLeft + (uRight - uLeft) * p.x, vBottom + (vTop - vBottom) * p.y}};
    }
};

ProgressTimer::~ProgressTimer() = default;

ProgressTimer* ProgressTimer::create(Sprite* sprite) { return createAutoreleased<ProgressTimer>(sprite); }

// Never succeeds, so the inherited argument-free init cannot produce a timer without a sprite.
bool ProgressTimer::init() {
    logWarning("ProgressTimer: a progress display needs a sprite");
    return false;
}

bool ProgressTimer::init(Sprite* sprite) {
    if (!sprite) {
        logWarning("ProgressTimer: no sprite");
        return false;
    }
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    sprite_ = sprite;
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (!sprite) {
        logWarning("ProgressTimer: ignoring a null sprite");
        return;
    }
    sprite_ = sprite;
}

// Asked of the sprite on every call rather than stored, so there is no copy to keep in step. The
// node's own size is used only while no sprite is set.
const Size& ProgressTimer::getContentSize() const {
    return sprite_ ? sprite_->getContentSize() : Node::getContentSize();
}

void ProgressTimer::setPercentage(float percentage) {
    percentage_ = std::isnan(percentage) ? 0.0f : std::clamp(percentage, 0.0f, 100.0f);
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) { midpoint_ = Vec2(clamp01(midpoint.x), clamp01(midpoint.y)); }

void ProgressTimer::setBarChangeRate(const Vec2& rate) { barChangeRate_ = Vec2(clamp01(rate.x), clamp01(rate.y)); }

std::string ProgressTimer::getPictureFile() const { return sprite_ ? sprite_->getPictureFile() : std::string(); }

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // A bar whose change rate is (0, 0) is drawn whole at any percentage above 0, yet disappears
    // at 0 because of this check.
    if (!sprite_ || percentage_ <= 0) return;
    Mapping mapping;
    const Size& size = sprite_->getContentSize();
    mapping.width = size.width;
    mapping.height = size.height;
    if (mapping.width <= 0 || mapping.height <= 0) return;
    if (Texture2D* texture = sprite_->getTexture()) {
        const Rect& rect = sprite_->getTextureRect();
        const float textureWidth = float(texture->getPixelsWide());
        const float textureHeight = float(texture->getPixelsHigh());
        mapping.uLeft = rect.minX() / textureWidth;
        mapping.uRight = rect.maxX() / textureWidth;
        // Rectangle rows count down from the top of the picture while the unit square has y up, so
        // minY belongs to the top edge and maxY to the bottom.
        mapping.vTop = rect.minY() / textureHeight;
        mapping.vBottom = rect.maxY() / textureHeight;
        // Swapping the texture ends mirrors only the picture. The visible shape is worked out in
        // the unit square, so a bar on a flipped sprite still grows from the same side.
        if (sprite_->isFlippedX()) std::swap(mapping.uLeft, mapping.uRight);
        if (sprite_->isFlippedY()) std::swap(mapping.vTop, mapping.vBottom);
    }
    const Color3B& own = getDisplayedColor();
    const Color3B& tint = sprite_->getColor();
    // Products are computed as int, so they do not wrap at 8 bits: 200 * 100 / 255 gives 78.
    const Color3B color(uint8_t(own.r * tint.r / 255), uint8_t(own.g * tint.g / 255),
                        uint8_t(own.b * tint.b / 255));
    mapping.color = premultipliedColor(color, uint8_t(getDisplayedOpacity() * sprite_->getOpacity() / 255));
    if (type_ == Type::Bar)
        drawBar(renderer, nodeToWorld, mapping);
    else
        drawRadial(renderer, nodeToWorld, mapping);
}

void ProgressTimer::drawBar(Renderer& renderer, const AffineTransform& nodeToWorld, const Mapping& mapping) {
    const float alpha = percentage_ / 100;
    // At 25 percent with rate (1, 0) the extent is (0.25, 1): an axis with rate 0 keeps its full
    // length.
    const Vec2 extent(alpha * barChangeRate_.x + (1 - barChangeRate_.x),
                      alpha * barChangeRate_.y + (1 - barChangeRate_.y));
    if (extent.x <= 0 || extent.y <= 0) return;
    Vec2 mid = midpoint_;
    if (reverse_) {
        if (barChangeRate_.x > 0) mid.x = 1 - mid.x;
        if (barChangeRate_.y > 0) mid.y = 1 - mid.y;
    }
    // The space left over is split in the midpoint's ratio. With extent (0.25, 1) and midpoint
    // (0.5, 0.5), low is (0.375, 0) and high is (0.625, 1). As the midpoint and extent both lie in
    // 0..1, the rectangle stays inside the unit square.
    const Vec2 low(mid.x * (1 - extent.x), mid.y * (1 - extent.y));
    const Vec2 high = low + extent;
    Quad quad;
    quad.bl = mapping.vertex(low);
    quad.br = mapping.vertex({high.x, low.y});
    quad.tl = mapping.vertex({low.x, high.y});
    quad.tr = mapping.vertex(high);
    renderer.drawQuad(sprite_->getTexture(), quad, nodeToWorld, getGlobalZOrder(), sprite_->getBlendFunc());
}

void ProgressTimer::drawRadial(Renderer& renderer, const AffineTransform& nodeToWorld, const Mapping& mapping) {
    constexpr float kTurn = 2 * std::numbers::pi_v<float>;
    const float sweep = percentage_ / 100 * kTurn;
    // Angles run clockwise from straight up; reversed, x is mirrored so they run the other way.
    const float side = reverse_ ? -1.0f : 1.0f;
    const Vec2 mid = midpoint_;
    auto direction = [&](float angle) { return Vec2(side * std::sin(angle), std::cos(angle)); };

    // Corners strictly inside the sweep must become fan vertices, or the outline would cut
    // straight across them.
    std::array<std::pair<float, Vec2>, 4> corners;
    size_t cornerCount = 0;
    for (Vec2 corner : {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)}) {
        const Vec2 offset = corner - mid;
        // A midpoint lying on a corner has no direction towards it, so that corner adds nothing to
        // the outline.
        if (offset.x == 0 && offset.y == 0) continue;
        // The arguments are x then y, the reverse of the usual order, to match direction(): 0 is
        // up and angles grow clockwise. From a centred midpoint the corner (0, 1) gives -pi/4,
        // which the next line turns into 7pi/4.
        float angle = std::atan2(side * offset.x, offset.y);
        if (angle < 0) angle += kTurn;
        if (angle > 0 && angle < sweep) corners[cornerCount++] = {angle, corner};
    }
    // At most four entries: an insertion sort (std::sort here trips a false array-bounds
    // warning in optimised builds).
    for (size_t i = 1; i < cornerCount; ++i)
        for (size_t j = i; j > 0 && corners[j].first < corners[j - 1].first; --j)
            std::swap(corners[j], corners[j - 1]);

    // Room for the midpoint, the starting edge point, up to four corners and the end point. At 25
    // percent from the centre only (1, 1) lies within the sweep, so four are used: (0.5, 0.5),
    // (0.5, 1), (1, 1) and (1, 0.5).
    std::array<Vertex, 7> fan;
    size_t count = 0;
    fan[count++] = mapping.vertex(mid);
    fan[count++] = mapping.vertex(exitPoint(mid, direction(0)));
    for (size_t i = 0; i < cornerCount; ++i) fan[count++] = mapping.vertex(corners[i].second);
    fan[count++] = mapping.vertex(exitPoint(mid, direction(std::min(sweep, kTurn))));
    renderer.drawTriangleFan(sprite_->getTexture(), fan.data(), count, nodeToWorld, getGlobalZOrder(),
                             sprite_->getBlendFunc());
}

}  // namespace engine
