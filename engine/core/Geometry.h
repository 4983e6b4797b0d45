// Points, sizes, rectangles and 2D affine transforms in design units (y up).
#pragma once

#include <cmath>

namespace engine {

// A plain value type: the operators return new vectors, and only += and -= change the object they
// are called on.
struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    // Compares floats exactly, so two points that differ only by rounding are unequal.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
    float dot(Vec2 o) const { return x * o.x + y * o.y; }
    // A zero vector has no direction and gives (0, 0) instead of dividing by zero; (3, 4) has
    // length 5 and gives (0.6, 0.8).
    Vec2 normalized() const { float l = length(); return l > 0 ? *this / l : Vec2{}; }
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
};

// Stored as one corner plus extents, with the far edges computed on demand. Nothing normalises a
// negative extent, and a negative width puts maxX() below minX().
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr float minX() const { return origin.x; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float minY() const { return origin.y; }
    constexpr float maxY() const { return origin.y + size.height; }
    constexpr float midX() const { return origin.x + size.width / 2; }
    constexpr float midY() const { return origin.y + size.height / 2; }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    // Edges are inclusive.
    constexpr bool containsPoint(Vec2 p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    // Touching edges count as intersecting.
    constexpr bool intersectsRect(const Rect& r) const {
        // Looks for a gap on either axis and negates the answer: x ranges 0..10 and 10..20 have no
        // gap, because 10 < 10 is false.
        return !(maxX() < r.minX() || r.maxX() < minX() || maxY() < r.minY() || r.maxY() < minY());
    }
};

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct AffineTransform {
    // The order of these fields matters: concat() and inverted() fill them by position. The
    // defaults form the identity, which is why identity() can return an empty initialiser.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Returns this followed by `then` (apply this first).
    constexpr AffineTransform concat(const AffineTransform& then) const {
        // Order counts. Scaling by 2 and then moving by 5 in x gives tx = 5, so x = 1 lands on 7;
        // moving first gives tx = 10 and lands on 12.
        return {a * then.a + b * then.c, a * then.b + b * then.d,
                c * then.a + d * then.c, c * then.b + d * then.d,
                tx * then.a + ty * then.c + then.tx, tx * then.b + ty * then.d + then.ty};
    }
    AffineTransform inverted() const {
        float det = a * d - b * c;
        // A singular matrix has no inverse, so the result is all zeros and sends each point to the
        // origin; callers that care must test for it.
        if (det == 0) return {0, 0, 0, 0, 0, 0};
        float inv = 1.0f / det;
        // With a = d = 2 and tx = 6, det is 4 and the inverse has a = 0.5 and tx = -12 * 0.25 =
        // -3, so 1 maps to 8 and back to 1.
        return {d * inv, -b * inv, -c * inv, a * inv,
                (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }
    // Axis-aligned box of the transformed rectangle.
    Rect applyToRect(const Rect& r) const {
        // Rotation or shear can make any corner the extreme one, so all four are needed. A quarter
        // turn (a 0, b 1, c -1, d 0) takes a 4 by 2 rectangle at the origin to x -2..0 and y 0..4.
        Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
                     apply({r.minX(), r.maxY()}), apply({r.maxX(), r.maxY()})};
        float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
        for (const Vec2& q : p) {
            minX = std::fmin(minX, q.x); maxX = std::fmax(maxX, q.x);
            minY = std::fmin(minY, q.y); maxY = std::fmax(maxY, q.y);
        }
        return {minX, minY, maxX - minX, maxY - minY};
    }
};

}  // namespace engine
