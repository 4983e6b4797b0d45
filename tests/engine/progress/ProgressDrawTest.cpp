// Progress displays drawn headless: which part of the picture shows, checked at chosen pixels.
#include <gtest/gtest.h>

#include <vector>

#include "RenderTestSupport.h"
#include "engine/director/Director.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using enginetest::drawFrame;
using enginetest::pixelNear;

namespace {

// Also the colour of the frame where nothing was drawn, so a check for kBlack below means "not
// covered".
constexpr uint32_t kBlack = packRgba(0, 0, 0, 255);
constexpr uint32_t kRed = packRgba(255, 0, 0, 255);
constexpr uint32_t kGreen = packRgba(0, 255, 0, 255);
constexpr uint32_t kBlue = packRgba(0, 0, 255, 255);
constexpr uint32_t kWhite = packRgba(255, 255, 255, 255);

// 32 x 32 in four upright stripes of 8 pixels: red, green, blue, white from the left.
Texture2D* stripes() {
    Image image(32, 32, 0u);
    // Integer division picks the stripe: x = 15 gives 1, green. Drawn by centred(), the picture
    // starts at frame x = 16, so frame pixel 21 shows picture pixel 5 (red) and frame pixel 44
    // shows pixel 28 (white).
    const uint32_t colours[] = {kRed, kGreen, kBlue, kWhite};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) image.setPixel(x, y, colours[x / 8]);
    return Texture2D::createWithImage(image);
}

Texture2D* white() { return Texture2D::createWithImage(Image(32, 32, kWhite)); }

class ProgressDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes the test framework skip the test body, so no test draws
        // without a renderer.
        ASSERT_NE(enginetest::sharedRenderer(), nullptr);
        Director::instance().reset();
    }
    void TearDown() override { Director::instance().reset(); }

    // A timer over `texture`, centred in the 64 x 64 frame: it covers 16..48 on both axes.
    static RefPtr<ProgressTimer> centred(Texture2D* texture, ProgressTimer::Type type) {
        RefPtr<ProgressTimer> timer = ProgressTimer::create(Sprite::createWithTexture(texture));
        timer->setType(type);
        timer->setPosition(32, 32);
        return timer;
    }
    static Image draw(Node* node) {
        // Visits the node directly, with no scene around it. The identity transform makes the
        // node's position a position in the frame.
        return drawFrame([&](Renderer& r) { node->visit(r, AffineTransform::identity()); });
    }
};

TEST_F(ProgressDrawTest, LeftToRightBarAtHalfShowsTheLeftHalfOfThePictureUncompressed) {
    RefPtr<ProgressTimer> bar = centred(stripes(), ProgressTimer::Type::Bar);
    // Midpoint x = 0 pins the bar to its left edge, and the change rate (1, 0) lets the percentage
    // alter the width only. Half of 32 pixels leaves frame x 16..32 covered.
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(50);
    Image frame = draw(bar);
    // The left two stripes at their own width: a squeezed picture would show green and white here.
    EXPECT_TRUE(pixelNear(frame, 21, 32, kRed));
    EXPECT_TRUE(pixelNear(frame, 29, 32, kGreen));
    // Row 47 is the last one the picture covers, so the height is untouched by the percentage.
    EXPECT_TRUE(pixelNear(frame, 29, 47, kGreen)) << "full height";
    EXPECT_TRUE(pixelNear(frame, 35, 32, kBlack));
    EXPECT_TRUE(pixelNear(frame, 44, 32, kBlack));

    // Reversing keeps the 50 percent but shows the other half, x 32..48. Blue and white appear in
    // their normal places, so the picture is neither moved nor mirrored.
    bar->setReverseDirection(true);
    frame = draw(bar);
    EXPECT_TRUE(pixelNear(frame, 21, 32, kBlack));
    EXPECT_TRUE(pixelNear(frame, 36, 32, kBlue));
    EXPECT_TRUE(pixelNear(frame, 44, 32, kWhite));

    // The bar is still reversed here: zero percent shows nothing in either direction, and does not
    // turn into a full bar.
    bar->setPercentage(0);
    frame = draw(bar);
    EXPECT_TRUE(pixelNear(frame, 44, 32, kBlack));
}

TEST_F(ProgressDrawTest, BarFillingDownFromTheTopShowsTheTopPart) {
    RefPtr<ProgressTimer> bar = centred(stripes(), ProgressTimer::Type::Bar);
    // Midpoint y = 1 is the top edge, as y grows upwards. A quarter of 32 is 8 pixels, so rows
    // 40..48 are covered: 45 lies inside and 37 just below.
    bar->setMidpoint(Vec2(0.5f, 1));
    bar->setBarChangeRate(Vec2(0, 1));
    bar->setPercentage(25);
    Image frame = draw(bar);
    EXPECT_TRUE(pixelNear(frame, 20, 45, kRed));
    EXPECT_TRUE(pixelNear(frame, 44, 45, kWhite)) << "full width";
    EXPECT_TRUE(pixelNear(frame, 20, 37, kBlack));
    EXPECT_TRUE(pixelNear(frame, 20, 20, kBlack));
}

TEST_F(ProgressDrawTest, BarUsesTheSpritesRectangleColourAndOpacity) {
    // The right half of the stripes (blue, white) as a 16 x 32 picture.
    Sprite* sprite = Sprite::createWithTexture(stripes(), Rect(16, 0, 16, 32));
    RefPtr<ProgressTimer> bar = ProgressTimer::create(sprite);
    bar->setType(ProgressTimer::Type::Bar);
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(50);
    bar->setPosition(32, 32);  // covers x 24..40
    // Half of the 16-pixel width covers x 24..32. Frame pixel 28 is then pixel 4 of the rectangle
    // and 20 of the texture, which is blue. Ignoring the rectangle would show red or green
    // instead.
    Image frame = draw(bar);
    EXPECT_TRUE(pixelNear(frame, 28, 32, kBlue));
    EXPECT_TRUE(pixelNear(frame, 36, 32, kBlack));

    RefPtr<ProgressTimer> tinted = centred(white(), ProgressTimer::Type::Bar);
    tinted->setPercentage(100);
    // The colour is set on the sprite and the opacity on the timer, and both must reach the pixel:
    // white tinted red, at 128 of 255 over black, gives a red of 128.
    tinted->getSprite()->setColor(Color3B(255, 0, 0));
    tinted->setOpacity(128);
    frame = draw(tinted);
    EXPECT_TRUE(pixelNear(frame, 32, 32, packRgba(128, 0, 0, 255)));
}

// Points are frame pixels around the centre (32, 32), with y upwards. `covered` must be white and
// `uncovered` black.
struct RadialCase {
    const char* name;
    float percent;
    bool reverse;
    std::vector<std::pair<int, int>> covered, uncovered;
};

TEST_F(ProgressDrawTest, RadialSweepsClockwiseFromTwelveOClock) {
    // Many points lie close to an edge of the sweep. For a quarter, (33, 46) is just right of the
    // twelve o'clock line and (46, 33) just above three o'clock. An eighth ends on the diagonal to
    // the corner, so (36, 46) is inside and its mirror (46, 36) is not.
    const std::vector<RadialCase> cases = {
        {"a quarter covers the top-right quadrant", 25, false,
         {{40, 40}, {33, 46}, {46, 33}},
         {{24, 40}, {24, 24}, {40, 24}, {30, 46}, {46, 30}}},
        {"reversed, the top-left quadrant", 25, true,
         {{24, 40}, {30, 46}, {18, 33}},
         {{40, 40}, {24, 24}, {40, 24}, {34, 46}}},
        {"a half covers the right half", 50, false,
         {{40, 40}, {40, 24}, {34, 18}},
         {{24, 40}, {24, 24}, {30, 18}}},
        {"an eighth stops at the top-right corner", 12.5f, false,
         {{36, 46}, {44, 47}},
         {{46, 36}, {24, 40}}},
        {"the whole turn covers everything", 100, false,
         {{40, 40}, {24, 40}, {24, 24}, {40, 24}, {31, 46}},
         {}},
    };
    for (const RadialCase& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<ProgressTimer> radial = centred(white(), ProgressTimer::Type::Radial);
        radial->setReverseDirection(c.reverse);
        radial->setPercentage(c.percent);
        Image frame = draw(radial);
        for (auto [x, y] : c.covered) EXPECT_TRUE(pixelNear(frame, x, y, kWhite));
        for (auto [x, y] : c.uncovered) EXPECT_TRUE(pixelNear(frame, x, y, kBlack));
    }
}

}  // namespace
