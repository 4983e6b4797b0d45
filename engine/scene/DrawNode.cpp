// Turning primitives into triangles, and submitting them with the node's colour folded in.
#include "engine/scene/DrawNode.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"

namespace engine {
namespace {

// Turns shapes into loose triangles and keeps them, in node space with straight-alpha colours,
// until they are cleared. Outlines are chains of lines, each line a quad; discs are fans; filled
// polygons are cut up by ear clipping. All of them end in addTriangle, which alone appends to
// vertices_. draw() leaves that list as it is and works out tinted, premultiplied colours afresh,
// so a change of the node's colour or opacity shows without adding the shapes again.
constexpr float kPi = 3.14159265358979323846f;

// Twice the signed area of the triangle o, a, b: positive when they turn counter-clockwise with y
// up. For (0,0), (1,0), (0,1) it is 1.
float cross(const Vec2& o, const Vec2& a, const Vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Expects a, b, c counter-clockwise. Points on an edge count as inside, so a corner touching the
// candidate ear blocks it.
bool insideTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

uint8_t toByte(float unit) { return uint8_t(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f)); }

std::vector<Vec2> circlePoints(const Vec2& centre, float radius, float angleDegrees, unsigned segments) {
    segments = std::max(3u, segments);
    std::vector<Vec2> points;
    points.reserve(segments);
    float start = angleDegrees * kPi / 180.0f;
    for (unsigned i = 0; i < segments; ++i) {
        // The last point does not repeat the first: four segments from angle 0 give 0, 90, 180 and
        // 270 degrees. Closing the ring is left to the caller.
        float a = start + 2 * kPi * float(i) / float(segments);
        points.emplace_back(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a));
    }
    return points;
}

}  // namespace

bool DrawNode::init() { return Node::init(); }

// Vertices must be added in threes; getTriangleCount() divides by that and draw() submits them as
// a plain triangle list.
void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color) {
    vertices_.push_back({a, color});
    vertices_.push_back({b, color});
    vertices_.push_back({c, color});
}

// The corners must follow one another around the quad, since it is split along the diagonal from a
// to c.
void DrawNode::addQuad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, const Color4F& color) {
    addTriangle(a, b, c, color);
    addTriangle(a, c, d, color);
}

// Gives n - 2 triangles for n points and covers the shape properly when all of it can be seen from
// points[0], as in a convex one. Writing i + 1 < size avoids unsigned wrap-around on an empty
// list.
void DrawNode::addFan(const std::vector<Vec2>& points, const Color4F& color) {
    for (size_t i = 1; i + 1 < points.size(); ++i) addTriangle(points[0], points[i], points[i + 1], color);
}

void DrawNode::drawPoint(const Vec2& position, float size, const Color4F& color) {
    float half = std::max(size, 0.0f) / 2;
    if (half <= 0) return;
    addQuad({position.x - half, position.y - half}, {position.x + half, position.y - half},
            {position.x + half, position.y + half}, {position.x - half, position.y + half}, color);
}

void DrawNode::drawPoints(const Vec2* positions, size_t count, float size, const Color4F& color) {
    if (!positions) return;
    for (size_t i = 0; i < count; ++i) drawPoint(positions[i], size, color);
}

void DrawNode::drawDot(const Vec2& centre, float radius, const Color4F& color) {
    drawSolidCircle(centre, radius, 24, color);
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, float width, const Color4F& color) {
    Vec2 direction = (to - from).normalized();
    // Without a direction there is no normal to widen along. The negated comparison also turns
    // away a NaN width.
    if (direction == Vec2() || !(width > 0)) return;
    float half = width / 2;
    // The direction turned by 90 degrees. A line from (0,0) to (10,0) of width 2 becomes the
    // rectangle from (-1,-1) to (11,1).
    Vec2 normal(-direction.y * half, direction.x * half);
    Vec2 along = direction * half;  // square ends reach past the end points
    Vec2 a = from - along, b = to + along;
    addQuad(a - normal, b - normal, b + normal, a + normal, color);
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    if (!(radius > 0)) return;
    Vec2 direction = (to - from).normalized();
    // When both ends coincide only the discs are drawn, so the segment still shows as a dot.
    if (direction != Vec2()) {
        Vec2 normal(-direction.y * radius, direction.x * radius);
        addQuad(from - normal, to - normal, to + normal, from + normal, color);
    }
    drawDot(from, radius, color);
    drawDot(to, radius, color);
}

void DrawNode::drawRect(const Vec2& corner, const Vec2& opposite, float width, const Color4F& color) {
    const Vec2 points[4] = {corner, {opposite.x, corner.y}, opposite, {corner.x, opposite.y}};
    drawPoly(points, 4, true, width, color);
}

void DrawNode::drawSolidRect(const Vec2& corner, const Vec2& opposite, const Color4F& color) {
    addQuad(corner, {opposite.x, corner.y}, opposite, {corner.x, opposite.y}, color);
}

void DrawNode::drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color) {
    addTriangle(a, b, c, color);
}

void DrawNode::drawPoly(const Vec2* points, size_t count, bool closed, float width, const Color4F& color) {
    if (!points || count < 2) return;
    for (size_t i = 0; i + 1 < count; ++i) drawLine(points[i], points[i + 1], width, color);
    // With two points the closing line would merely repeat the first one.
    if (closed && count > 2) drawLine(points[count - 1], points[0], width, color);
}

void DrawNode::drawSolidPolygon(const Vec2* points, size_t count, const Color4F& fill) {
    if (!points || count < 3) return;
    // Ear clipping on a counter-clockwise copy, so concave outlines fill correctly too.
    std::vector<Vec2> polygon(points, points + count);
    // Sums to twice the signed area. A negative total means clockwise, and the points are reversed
    // because the corner test and insideTriangle both rely on counter-clockwise order.
    float area = 0;
    for (size_t i = 0; i < count; ++i) area += cross(Vec2(), polygon[i], polygon[(i + 1) % count]);
    if (area < 0) std::reverse(polygon.begin(), polygon.end());
    // Clipping erases indices from here and leaves polygon untouched, so the references and
    // address comparisons below stay valid.
    std::vector<size_t> remaining(count);
    for (size_t i = 0; i < count; ++i) remaining[i] = i;
    while (remaining.size() > 3) {
        bool clipped = false;
        for (size_t i = 0; i < remaining.size(); ++i) {
            size_t n = remaining.size();
            const Vec2& a = polygon[remaining[(i + n - 1) % n]];
            const Vec2& b = polygon[remaining[i]];
            const Vec2& c = polygon[remaining[(i + 1) % n]];
            if (cross(a, b, c) <= 0) continue;  // reflex or flat corner
            bool empty = true;
            for (size_t j = 0; j < n && empty; ++j) {
                const Vec2& p = polygon[remaining[j]];
                if (&p == &a || &p == &b || &p == &c) continue;
                empty = !insideTriangle(p, a, b, c);
            }
            if (!empty) continue;
            addTriangle(a, b, c, fill);
            remaining.erase(remaining.begin() + std::ptrdiff_t(i));
            clipped = true;
            // Cutting an ear changes its neighbours' corners, so the search starts over. Each pass
            // removes one corner or ends the loop, which is why it terminates.
            break;
        }
        // Self-intersecting or degenerate input has no ear left: fill the rest as a fan.
        if (!clipped) break;
    }
    std::vector<Vec2> rest;
    rest.reserve(remaining.size());
    for (size_t index : remaining) rest.push_back(polygon[index]);
    addFan(rest, fill);
}

void DrawNode::drawPolygon(const Vec2* points, size_t count, const Color4F& fill, float borderWidth,
                           const Color4F& border) {
    if (!points || count < 3) return;
    // The fill goes in first so that the border lies on top of it.
    if (fill.a > 0) drawSolidPolygon(points, count, fill);
    if (borderWidth > 0 && border.a > 0) drawPoly(points, count, true, borderWidth, border);
}

void DrawNode::drawCircle(const Vec2& centre, float radius, float angle, unsigned segments, bool lineToCentre,
                          float width, const Color4F& color) {
    // circlePoints returns at least three points, so points[0] below exists even for segments = 0.
    std::vector<Vec2> points = circlePoints(centre, radius, angle, segments);
    drawPoly(points.data(), points.size(), true, width, color);
    if (lineToCentre) drawLine(centre, points[0], width, color);
}

void DrawNode::drawSolidCircle(const Vec2& centre, float radius, unsigned segments, const Color4F& color) {
    if (!(radius > 0)) return;
    addFan(circlePoints(centre, radius, 0, segments), color);
}

void DrawNode::clear() { vertices_.clear(); }

void DrawNode::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (vertices_.empty()) return;
    const float opacity = getDisplayedOpacity() / 255.0f;
    const Color3B& tint = getDisplayedColor();
    std::vector<Vertex> out;
    out.reserve(vertices_.size());
    for (const ColoredVertex& v : vertices_) {
        // Colours are multiplied by the final alpha to suit the default premultiplied blend. Full
        // red at alpha 0.5, with a white tint and full opacity, becomes red 128 and alpha 128.
        float a = std::clamp(v.color.a * opacity, 0.0f, 1.0f);
        Color4B color{toByte(v.color.r * tint.r / 255.0f * a), toByte(v.color.g * tint.g / 255.0f * a),
                      toByte(v.color.b * tint.b / 255.0f * a), toByte(a)};
        out.push_back({v.position, color, {0.5f, 0.5f}});
    }
    renderer.drawTriangles(nullptr, out.data(), out.size(), nodeToWorld, getGlobalZOrder(), blend_);
}

}  // namespace engine
