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

TEST(SkeletonDraw, RegionDrawsAtItsBoneAndDebugBonesOnRequest) {
    ASSERT_TRUE(enginetest::sharedRenderer());
    enginetest::TempDir dir;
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
    auto frame = [&] { return enginetest::drawFrame([&](Renderer& r) { node->visit(r, AffineTransform::identity()); }); };

    Image plain = frame();
    EXPECT_TRUE(enginetest::pixelNear(plain, 30, 30, 0x00FF00FFu)) << "inside the region";
    EXPECT_TRUE(enginetest::pixelNear(plain, 30, 40, 0x000000FFu)) << "above the region";
    EXPECT_TRUE(enginetest::pixelNear(plain, 45, 30, 0x000000FFu)) << "past the bone's end, no debug line";

    node->setDebugBonesEnabled(true);
    Image debug = frame();
    EXPECT_TRUE(enginetest::pixelNear(debug, 45, 30, 0xFF0000FFu)) << "the bone's line along its length";
}
