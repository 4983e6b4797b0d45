// Headless drawing: a region attachment appears as its atlas picture, tinted by its slot,
// at the bone's place; the bone debug lines draw only when switched on.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonJson.h"

using namespace engine;

// Draws small skeletons headlessly and checks single pixels of the resulting image. Each test
// writes its pictures into a temporary directory, describes them in atlas text, resolves skeleton
// JSON against that atlas, wraps the data in a node and visits it inside drawFrame. No animation
// is played, so what appears is the setup pose. Frame coordinates have y pointing up on a black
// background, whereas rows in the page images count down from the top.
TEST(SkeletonDraw, RegionDrawsAtItsBoneAndDebugBonesOnRequest) {
    ASSERT_TRUE(enginetest::sharedRenderer());
    enginetest::TempDir dir;
    // Saved before the atlas that names it is built. The directory object is declared first, so it
    // outlives the atlas and the node.
    ASSERT_TRUE(Image(8, 8, 0xFFFFFFFFu).savePng(dir.file("white.png")));
    auto atlas = SkeletonAtlas::createFromText("white.png\nsize: 8, 8\nwhite\n  bounds: 0, 0, 8, 8\n", dir.path() + "/", "draw.atlas");
    ASSERT_TRUE(atlas);
    // A 20 x 10 region, tinted green by its slot, 10 to the right of a bone at (0, 20).
    auto data = SkeletonJson::readText(R"({
      "skeleton": {"spine": "4.1.23"},
      "bones": [{"name": "root"}, {"name": "b", "parent": "root", "y": 20, "length": 30}],
      "slots": [{"name": "s", "bone": "b", "attachment": "white", "color": "00ff00ff"}],
      "skins": [{"name": "default", "attachments": {"s": {"white": {"x": 10, "width": 20, "height": 10}}}}]
    })", atlas, 1, "draw.json");
    ASSERT_TRUE(data);
    RefPtr<SkeletonAnimation> node = SkeletonAnimation::createWithData(data);
    ASSERT_TRUE(node);
    node->setPosition(20, 10);
    // Captures the node by reference, so a later call draws it with whatever debug switches are
    // set by then.
    auto frame = [&] { return enginetest::drawFrame([&](Renderer& r) { node->visit(r, AffineTransform::identity()); }); };

    Image plain = frame();
    // Node (20, 10), bone (0, 20) and region offset 10 add up to a centre of (30, 30). The 20 x 10
    // region thus covers x 20 to 40 and y 25 to 35.
    EXPECT_TRUE(enginetest::pixelNear(plain, 30, 30, 0x00FF00FFu)) << "inside the region";
    EXPECT_TRUE(enginetest::pixelNear(plain, 30, 40, 0x000000FFu)) << "above the region";
    // x 45 is beyond the region's right edge at 40 but within the bone's span from 20 to 50, so
    // nothing but the debug line can colour it.
    EXPECT_TRUE(enginetest::pixelNear(plain, 45, 30, 0x000000FFu)) << "past the bone's end, no debug line";

    node->setDebugBonesEnabled(true);
    Image debug = frame();
    EXPECT_TRUE(enginetest::pixelNear(debug, 45, 30, 0xFF0000FFu)) << "the bone's line along its length";
}

namespace {

// Writes a solid rectangle in image rows, with the highest byte of rgba going to the first
// channel. There is no clipping, so the rectangle must lie inside the image.
void fill(Image& image, int x0, int y0, int w, int h, uint32_t rgba) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            // Four bytes per pixel, row by row: on a 16 wide page, pixel (8, 1) starts at byte (16
            // + 8) * 4 = 96.
            uint8_t* p = &image.pixels()[size_t(y * image.width() + x) * 4];
            p[0] = uint8_t(rgba >> 24);
            p[1] = uint8_t(rgba >> 16);
            p[2] = uint8_t(rgba >> 8);
            p[3] = uint8_t(rgba);
        }
}

}  // namespace

TEST(SkeletonDraw, RotatedTrimmedRegionsAndAMeshLandOnTheirPixelsInOneBatch) {
    ASSERT_TRUE(enginetest::sharedRenderer());
    enginetest::TempDir dir;
    // "rot" is a 4 x 2 picture, red on its left half, green on its right, stored turned 90
    // degrees counter-clockwise: its right half is the top of the 2 x 4 rectangle. "trim"
    // kept only the bottom-right quarter of an 8 x 8 picture. "paint" fills the mesh.
    Image page(16, 16, 0);
    // Turned counter-clockwise, the picture's right end points up, so green takes rows 0 and 1 and
    // red rows 2 and 3.
    fill(page, 0, 0, 2, 2, 0x00FF00FFu);
    fill(page, 0, 2, 2, 2, 0xFF0000FFu);
    fill(page, 8, 0, 4, 4, 0x0000FFFFu);
    fill(page, 0, 8, 4, 4, 0xFFFF00FFu);
    ASSERT_TRUE(page.savePng(dir.file("page.png")));
    // Bounds give the size before turning, so the 4 x 2 picture covers 2 x 4 page pixels. The
    // offsets of trim place its 4 x 4 remainder 4 from the left and 0 from the bottom of the
    // original 8 x 8.
    auto atlas = SkeletonAtlas::createFromText("page.png\nsize: 16, 16\nfilter: Linear, Linear\n"
                                               "rot\nbounds: 0, 0, 4, 2\nrotate: 90\n"
                                               "trim\nbounds: 8, 0, 4, 4\noffsets: 4, 0, 8, 8\n"
                                               "paint\nbounds: 0, 8, 4, 4\n",
                                               dir.path() + "/", "page.atlas");
    ASSERT_TRUE(atlas);
    // The mesh hangs on the unmoved root, so its vertices are already frame positions. Its v
    // coordinate runs downwards, which is why the lower vertices carry v = 1.
    auto data = SkeletonJson::readText(R"({"skeleton": {"spine": "4.2.11"},
      "bones": [{"name": "root"}, {"name": "top", "parent": "root", "x": 32, "y": 50},
                {"name": "low", "parent": "root", "x": 32, "y": 20}],
      "slots": [{"name": "a", "bone": "top", "attachment": "rot"}, {"name": "b", "bone": "low", "attachment": "trim"},
                {"name": "c", "bone": "root", "attachment": "paint"}],
      "skins": [{"name": "default", "attachments": {
        "a": {"rot": {"width": 40, "height": 20}},
        "b": {"trim": {"width": 40, "height": 40}},
        "c": {"paint": {"type": "mesh", "uvs": [0, 1, 1, 1, 1, 0, 0, 0], "triangles": [0, 1, 2, 0, 2, 3],
                        "vertices": [2, 2, 10, 2, 10, 10, 2, 10], "hull": 4}}}}]})",
                                       atlas, 1, "page.json");
    ASSERT_TRUE(data);
    RefPtr<SkeletonAnimation> node = SkeletonAnimation::createWithData(data);
    ASSERT_TRUE(node);
    Image frame = enginetest::drawFrame([&](Renderer& r) { node->visit(r, AffineTransform::identity()); });
    // Read before the outlined frame is drawn, because the count describes the latest frame.
    EXPECT_EQ(enginetest::sharedRenderer()->getLastDrawCallCount(), 1u) << "one texture, one blend mode";
    // The region spans x 12 to 52, 10 units per picture pixel. Linear filtering mixes the colours
    // around x = 32, so the samples at 20 and 44 keep well away from the seam.
    EXPECT_TRUE(enginetest::pixelNear(frame, 20, 50, 0xFF0000FFu)) << "left half of the rotated region";
    EXPECT_TRUE(enginetest::pixelNear(frame, 44, 50, 0x00FF00FFu)) << "right half of the rotated region";
    // The full 40 x 40 square covers x 12 to 52 and y 0 to 40, and the kept quarter is x 32 to 52,
    // y 0 to 20. This point is its centre.
    EXPECT_TRUE(enginetest::pixelNear(frame, 42, 10, 0x0000FFFFu)) << "the kept quarter";
    // Centres of the other three quarters. The trimmed region must not be stretched over them.
    for (Vec2 p : {Vec2(22, 30), Vec2(42, 30), Vec2(22, 10)})
        EXPECT_TRUE(enginetest::pixelNear(frame, int(p.x), int(p.y), 0x000000FFu)) << "trimmed away " << p.x << "," << p.y;
    EXPECT_TRUE(enginetest::pixelNear(frame, 6, 6, 0xFFFF00FFu)) << "inside the mesh";
    EXPECT_TRUE(enginetest::pixelNear(frame, 14, 6, 0x000000FFu)) << "beside the mesh";

    // Slot outlines: the mesh's hull too (its right edge runs up x = 10, over the pixel column 9..10).
    node->setDebugSlotsEnabled(true);
    Image outlined = enginetest::drawFrame([&](Renderer& r) { node->visit(r, AffineTransform::identity()); });
    // This pixel also lies within the yellow mesh, so blue here shows that the outline is drawn
    // over it.
    EXPECT_TRUE(enginetest::pixelNear(outlined, 9, 6, 0x0000FFFFu, 60)) << "the mesh hull outline";
}

TEST(SkeletonDraw, PremultipliedPagesAndAdditiveSlotsBlendRight) {
    ASSERT_TRUE(enginetest::sharedRenderer());
    enginetest::TempDir dir;
    // Half-transparent red, stored already multiplied by its alpha.
    ASSERT_TRUE(Image(4, 4, 0x80000080u).savePng(dir.file("pma.png")));
    ASSERT_TRUE(Image(4, 4, 0xFFFFFFFFu).savePng(dir.file("white.png")));
    // The pma line marks the first page's colours as already multiplied. The second page has no
    // such line, so one skeleton mixes both kinds.
    auto atlas = SkeletonAtlas::createFromText("pma.png\nsize: 4, 4\npma: true\nhalf\nbounds: 0, 0, 4, 4\n\n"
                                               "white.png\nsize: 4, 4\nwhite\nbounds: 0, 0, 4, 4\n",
                                               dir.path() + "/", "blend.atlas");
    ASSERT_TRUE(atlas);
    // Slots draw in list order, so glow lands on top of base at the same place. Normal blending
    // would leave plain green there.
    auto data = SkeletonJson::readText(R"({"skeleton": {"spine": "3.8.99"},
      "bones": [{"name": "root"}, {"name": "left", "parent": "root", "x": 16, "y": 32},
                {"name": "right", "parent": "root", "x": 48, "y": 32}],
      "slots": [{"name": "glass", "bone": "left", "attachment": "half"},
                {"name": "base", "bone": "right", "attachment": "white", "color": "ff0000ff"},
                {"name": "glow", "bone": "right", "attachment": "white", "color": "00ff00ff", "blend": "additive"}],
      "skins": [{"name": "default", "attachments": {"glass": {"half": {"width": 20, "height": 20}},
        "base": {"white": {"width": 20, "height": 20}}, "glow": {"white": {"width": 20, "height": 20}}}}]})",
                                       atlas, 1, "blend.json");
    ASSERT_TRUE(data);
    RefPtr<SkeletonAnimation> node = SkeletonAnimation::createWithData(data);
    ASSERT_TRUE(node);
    Image frame = enginetest::drawFrame([&](Renderer& r) { node->visit(r, AffineTransform::identity()); });
    // Over black, the stored red of 0x80 must come through unchanged. A second multiplication by
    // the half alpha would bring it down to about 0x40.
    EXPECT_TRUE(enginetest::pixelNear(frame, 16, 32, 0x800000FFu, 4)) << "not multiplied by alpha twice";
    EXPECT_TRUE(enginetest::pixelNear(frame, 48, 32, 0xFFFF00FFu)) << "green added onto red";
}
