// Debug primitives drawn headless: filled polygons (concave too), borders, lines and dots.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/core/Ref.h"
#include "engine/director/Director.h"
#include "engine/scene/DrawNode.h"

using namespace engine;
using enginetest::drawFrame;
using enginetest::pixelNear;

namespace {

constexpr uint32_t kBlack = packRgba(0, 0, 0, 255);
constexpr uint32_t kGreen = packRgba(0, 255, 0, 255);
constexpr uint32_t kRed = packRgba(255, 0, 0, 255);
constexpr uint32_t kWhite = packRgba(255, 255, 255, 255);
const Color4F kGreenF(0, 1, 0, 1);
const Color4F kRedF(1, 0, 0, 1);

// Each test records shapes into a DrawNode, draws a frame by visiting it, then samples pixels. No
// scene is run, so the identity transform passed to visit makes the node's parent space the
// frame's own space.
class DrawNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test draws without a
        // renderer.
        ASSERT_NE(enginetest::sharedRenderer(), nullptr);
        Director::instance().reset();
    }
    void TearDown() override { AutoreleasePool::instance().drain(); }
    static Image drawNode(Node* node) {
        return drawFrame([&](Renderer& r) { node->visit(r, AffineTransform::identity()); });
    }
};

}  // namespace

TEST_F(DrawNodeTest, FilledPolygonColoursItsInsideAndNotItsNotch) {
    // An L shape (concave), given clockwise: a fan from the first corner would fill the notch.
    const Vec2 outline[] = {{10, 10}, {10, 50}, {25, 50}, {25, 25}, {50, 25}, {50, 10}};
    RefPtr<DrawNode> node = DrawNode::create();
    node->drawPolygon(outline, 6, kGreenF, 2, kRedF);
    Image frame = drawNode(node);
    // Samples sit well inside the 15-wide bars, at least 7 units from an edge, so the red border
    // cannot reach them.
    EXPECT_TRUE(pixelNear(frame, 17, 40, kGreen));   // upright bar
    EXPECT_TRUE(pixelNear(frame, 40, 17, kGreen));   // foot
    EXPECT_TRUE(pixelNear(frame, 40, 40, kBlack));   // the notch stays empty
    EXPECT_TRUE(pixelNear(frame, 5, 5, kBlack));     // outside
    EXPECT_TRUE(pixelNear(frame, 10, 30, kRed));     // on the border
}

TEST_F(DrawNodeTest, PrimitivesFollowTheNodeTransformAndOpacity) {
    RefPtr<DrawNode> node = DrawNode::create();
    node->drawSolidRect(Vec2(0, 0), Vec2(10, 10), Color4F(1, 1, 1, 1));
    node->drawLine(Vec2(0, 30), Vec2(30, 30), 4, kGreenF);
    node->drawDot(Vec2(40, 10), 5, kRedF);
    const Vec2 points[] = {{40, 40}};
    node->drawPoints(points, 1, 4, kGreenF);
    // Moving the node after the shapes were recorded still shifts them all by (5, 5): the dot
    // centred at (40, 10) is sampled at (45, 15).
    node->setPosition(5, 5);
    Image frame = drawNode(node);
    EXPECT_TRUE(pixelNear(frame, 10, 10, kWhite));
    EXPECT_TRUE(pixelNear(frame, 20, 35, kGreen));  // inside the 4-wide line at y = 35
    // The line is centred on y = 35 and spans 33 to 37, so 39 is clear of it.
    EXPECT_TRUE(pixelNear(frame, 20, 39, kBlack));  // beyond its width
    EXPECT_TRUE(pixelNear(frame, 45, 15, kRed));
    EXPECT_TRUE(pixelNear(frame, 45, 45, kGreen));
    // 7 units above the dot's centre, past its radius of 5.
    EXPECT_TRUE(pixelNear(frame, 45, 22, kBlack));

    // Opacity also applies to shapes already recorded: white at 128/255 over black gives about 128
    // per channel, with 3 allowed for rounding.
    node->setOpacity(128);
    Image faded = drawNode(node);
    EXPECT_TRUE(pixelNear(faded, 10, 10, packRgba(128, 128, 128, 255), 3));

    node->clear();
    EXPECT_EQ(node->getTriangleCount(), 0u);
    Image empty = drawNode(node);
    EXPECT_TRUE(pixelNear(empty, 10, 10, kBlack));
}

TEST_F(DrawNodeTest, DegenerateInputDrawsNothingAndDoesNotCrash) {
    RefPtr<DrawNode> node = DrawNode::create();
    const Vec2 two[] = {{1, 1}, {5, 5}};
    node->drawSolidPolygon(two, 2, kGreenF);
    node->drawSolidPolygon(nullptr, 5, kGreenF);
    node->drawLine(Vec2(3, 3), Vec2(3, 3), 2, kGreenF);
    node->drawPoint(Vec2(3, 3), 0, kGreenF);
    // One count covers all four calls above, so a single stray triangle from any of them fails
    // here.
    EXPECT_EQ(node->getTriangleCount(), 0u);
    // A self-crossing outline still terminates and fills something.
    const Vec2 bow[] = {{10, 10}, {50, 50}, {50, 10}, {10, 50}};
    // Edges (10, 10)-(50, 50) and (50, 10)-(10, 50) cross at (30, 30). The two lobes wind in
    // opposite directions, so the outline's signed area is zero and gives no overall orientation.
    node->drawSolidPolygon(bow, 4, kGreenF);
    EXPECT_GT(node->getTriangleCount(), 0u);
}
