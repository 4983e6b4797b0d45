// Node transforms: anchor, scale (also mirrored and non-uniform), clockwise rotation, the
// ignore-anchor rule, world conversion through unattached ancestors and bounding boxes.
#include <gtest/gtest.h>

#include "NodeTestSupport.h"
#include "engine/input/Touch.h"

using namespace engine;
using nodetest::NodeFixture;

namespace {

constexpr float kEps = 1e-4f;

#define EXPECT_VEC_NEAR(actual, ex, ey)              \
    do {                                             \
        const Vec2 v_ = (actual);                    \
        EXPECT_NEAR(v_.x, (ex), kEps) << "x";        \
        EXPECT_NEAR(v_.y, (ey), kEps) << "y";        \
    } while (0)

#define EXPECT_RECT_NEAR(actual, ex, ey, ew, eh)     \
    do {                                             \
        const Rect r_ = (actual);                    \
        EXPECT_NEAR(r_.origin.x, (ex), kEps);        \
        EXPECT_NEAR(r_.origin.y, (ey), kEps);        \
        EXPECT_NEAR(r_.size.width, (ew), kEps);      \
        EXPECT_NEAR(r_.size.height, (eh), kEps);     \
    } while (0)

using NodeTransform = NodeFixture;

struct LocalCase {
    const char* name;
    Vec2 position, anchor;
    Size size;
    float scaleX, scaleY, rotation;
    bool ignoreAnchor;
    Vec2 local, expectedParent;
};

TEST_F(NodeTransform, NodeToParentMapsLocalPoints) {
    const LocalCase cases[] = {
        {"anchor only", {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0, false, {0, 0}, {80, 40}},
        {"scale about anchor", {100, 50}, {0.5f, 0.5f}, {40, 20}, 2, 3, 0, false, {40, 20}, {140, 80}},
        {"mirror x", {0, 0}, {0.5f, 0.5f}, {10, 10}, -1, 1, 0, false, {0, 0}, {5, -5}},
        // Clockwise: +x turns to -y.
        {"rotate 90 cw", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, false, {1, 0}, {0, -1}},
        {"rotate about anchor", {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 90, false, {40, 10}, {100, 30}},
        // Ignoring the anchor: the position places the origin; rotation turns about it.
        {"ignore anchor", {10, 10}, {0.5f, 0.5f}, {100, 100}, 1, 1, 0, true, {0, 0}, {10, 10}},
        {"ignore anchor rotated", {10, 10}, {0.5f, 0.5f}, {100, 100}, 1, 1, 90, true, {100, 0}, {10, -90}},
    };
    for (const LocalCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        n->setPosition(c.position);
        n->setAnchorPoint(c.anchor);
        n->setContentSize(c.size);
        n->setScale(c.scaleX, c.scaleY);
        n->setRotation(c.rotation);
        n->ignoreAnchorPointForPosition(c.ignoreAnchor);
        EXPECT_VEC_NEAR(n->nodeToParentTransform().apply(c.local), c.expectedParent.x,
                        c.expectedParent.y);
        EXPECT_VEC_NEAR(n->parentToNodeTransform().apply(c.expectedParent), c.local.x, c.local.y);
    }
}

TEST_F(NodeTransform, WorldSpaceGoesThroughUnattachedAncestorsWithNonUniformScale) {
    // Nothing here is in a scene or running.
    Node* top = Node::create();
    top->setPosition(1000, 0);
    Node* parent = Node::create();
    parent->setScale(2, 1);
    parent->setRotation(90);
    top->addChild(parent);
    Node* child = Node::create();
    child->setPosition(1, 0);
    parent->addChild(child);

    // Child origin -> (1,0) in parent -> scaled (2,0) -> turned clockwise (0,-2) -> +1000.
    EXPECT_VEC_NEAR(child->convertToWorldSpace({0, 0}), 1000, -2);
    // A point along the parent's y axis is not stretched by its x scale.
    EXPECT_VEC_NEAR(child->convertToWorldSpace({-1, 3}), 1003, 0);
    EXPECT_VEC_NEAR(child->convertToNodeSpace({1003, 0}), -1, 3);

    child->setAnchorPoint({0.5f, 0.5f});
    child->setContentSize({4, 2});
    EXPECT_VEC_NEAR(child->convertToWorldSpaceAR({0, 0}), 1000, -2);
    EXPECT_VEC_NEAR(child->convertToNodeSpaceAR({1000, -2}), 0, 0);

    // A touch at the same world point lands on the same node-space point.
    Touch* touch = Touch::create();
    touch->start(1, Vec2(0, 0), Vec2(1003, 0));
    EXPECT_VEC_NEAR(child->convertTouchToNodeSpace(touch), 1, 4);
    EXPECT_VEC_NEAR(child->convertTouchToNodeSpaceAR(touch), -1, 3);
}

TEST_F(NodeTransform, BoundingBoxIsTheAxisAlignedBoxOfTheTurnedContent) {
    Node* n = Node::create();
    n->setContentSize({40, 20});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(100, 50);
    EXPECT_RECT_NEAR(n->getBoundingBox(), 80, 40, 40, 20);
    n->setRotation(90);
    EXPECT_RECT_NEAR(n->getBoundingBox(), 90, 30, 20, 40);
    n->setRotation(45);
    const float half = (40.0f + 20.0f) / 2 / std::sqrt(2.0f);  // half-diagonal extent per axis
    EXPECT_RECT_NEAR(n->getBoundingBox(), 100 - half, 50 - half, 2 * half, 2 * half);
    n->setRotation(0);
    n->setScale(-2, 0.5f);
    EXPECT_RECT_NEAR(n->getBoundingBox(), 60, 45, 80, 10);
}

// Content size is virtual: the bounding box and anchor follow an overriding class.
struct FixedSizeNode : public Node {
    ENGINE_CREATE_FUNC(FixedSizeNode)
    const Size& getContentSize() const override { return size; }
    Size size{10, 30};
};

TEST_F(NodeTransform, OverriddenContentSizeDrivesAnchorAndBox) {
    Node* n = FixedSizeNode::create();
    n->setAnchorPoint({0.5f, 0.5f});
    EXPECT_VEC_NEAR(n->getAnchorPointInPoints(), 5, 15);
    EXPECT_RECT_NEAR(n->getBoundingBox(), -5, -15, 10, 30);
}

}  // namespace
