/*
 * Checks the geometry that hit testing and drawing rest on: rectangles that include all their
 * edges, and affine transforms that are combined, inverted and applied to points and boxes.
 */
#include <gtest/gtest.h>

#include "engine/core/Geometry.h"

using engine::AffineTransform;
using engine::Rect;
using engine::Vec2;

TEST(Rect, EdgesAreInclusive) {
    Rect r(0, 0, 10, 20);
    struct Case { Vec2 p; bool inside; } cases[] = {
        {{0, 0}, true}, {{10, 20}, true}, {{5, 10}, true},
        {{-0.01f, 5}, false}, {{10.01f, 5}, false}, {{5, 20.01f}, false}};
    for (const auto& c : cases) EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
    EXPECT_TRUE(r.intersectsRect(Rect(10, 20, 5, 5)));   // touching corner
    EXPECT_FALSE(r.intersectsRect(Rect(10.5f, 0, 5, 5)));
    EXPECT_TRUE(r.intersectsRect(Rect(2, 2, 1, 1)));     // contained
}

TEST(AffineTransform, ConcatInvertAndBoundingBox) {
    AffineTransform scale{2, 0, 0, 3, 0, 0};
    AffineTransform move{1, 0, 0, 1, 10, 5};
    // (1, 1) is scaled to (2, 3) and then moved to (12, 8). In the opposite order it would end at
    // (22, 18), so the result shows which one applies first.
    AffineTransform both = scale.concat(move);  // scale first, then move
    Vec2 p = both.apply({1, 1});
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.y, 8);
    Vec2 back = both.inverted().apply(p);
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 1, 1e-5);
    // 90 degrees clockwise: (x, y) -> (y, -x)
    AffineTransform rot{0, -1, 1, 0, 0, 0};
    // The corner (4, 2) goes to (2, -4), so the box spans x 0 to 2 and y -4 to 0. Width and height
    // change places, and the origin must be the new minimum corner, not the old origin
    // transformed.
    Rect box = rot.applyToRect(Rect(0, 0, 4, 2));
    EXPECT_NEAR(box.origin.x, 0, 1e-5);
    EXPECT_NEAR(box.origin.y, -4, 1e-5);
    EXPECT_NEAR(box.size.width, 2, 1e-5);
    EXPECT_NEAR(box.size.height, 4, 1e-5);
}
