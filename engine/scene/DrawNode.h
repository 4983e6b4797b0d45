// A node that keeps a list of coloured primitives (points, lines, rectangles, polygons,
// circles) and draws them as triangles; meant for debug drawing and simple shapes.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/render/BlendFunc.h"
#include "engine/scene/Node.h"

namespace engine {

// Coordinates are in node space, widths and sizes in design units, colours straight alpha
// (0..1). Each call adds to what is drawn until clear(). The node's displayed opacity and
// colour multiply every primitive.
class DrawNode : public Node {
public:
    ENGINE_CREATE_FUNC(DrawNode)
    bool init() override;

    // A square point `size` wide centred on `position`.
    void drawPoint(const Vec2& position, float size, const Color4F& color);
    void drawPoints(const Vec2* positions, size_t count, float size, const Color4F& color);
    // A filled disc.
    void drawDot(const Vec2& centre, float radius, const Color4F& color);
    // A straight line `width` wide with square ends.
    void drawLine(const Vec2& from, const Vec2& to, float width, const Color4F& color);
    // A line with round ends of the given radius.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    // The outline of the axis-aligned rectangle between two corners.
    void drawRect(const Vec2& corner, const Vec2& opposite, float width, const Color4F& color);
    void drawSolidRect(const Vec2& corner, const Vec2& opposite, const Color4F& color);
    void drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);
    // A simple polygon (convex or not, either winding) filled with `fill` and outlined with
    // `borderWidth` (0 for none) in `border`. Fewer than three points draw nothing.
    void drawPolygon(const Vec2* points, size_t count, const Color4F& fill, float borderWidth,
                     const Color4F& border);
    void drawSolidPolygon(const Vec2* points, size_t count, const Color4F& fill);
    // An open or closed chain of lines.
    void drawPoly(const Vec2* points, size_t count, bool closed, float width, const Color4F& color);
    // A circle outline of `segments` pieces; `angle` (degrees) turns the first segment, and
    // `lineToCentre` adds a radius line at that angle.
    void drawCircle(const Vec2& centre, float radius, float angle, unsigned segments, bool lineToCentre,
                    float width, const Color4F& color);
    void drawSolidCircle(const Vec2& centre, float radius, unsigned segments, const Color4F& color);

    // Forgets every primitive.
    void clear();
    size_t getTriangleCount() const { return vertices_.size() / 3; }

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    DrawNode() = default;

private:
    struct ColoredVertex {
        Vec2 position;
        Color4F color;
    };
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);
    void addQuad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, const Color4F& color);
    void addFan(const std::vector<Vec2>& points, const Color4F& color);

    std::vector<ColoredVertex> vertices_;  // three per triangle
    BlendFunc blend_ = BlendFunc::premultiplied();
};

}  // namespace engine
