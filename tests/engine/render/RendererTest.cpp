// Drawing through real GL ES 2 (Mesa, headless): colours, blending, ordering, batching,
// clipping, transforms, repeat tiling and render targets, checked at chosen pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "RenderTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

using namespace engine;
using enginetest::drawFrame;
using enginetest::pixelNear;

namespace {

constexpr uint32_t kBlack = packRgba(0, 0, 0, 255);
constexpr uint32_t kRed = packRgba(255, 0, 0, 255);
constexpr uint32_t kGreen = packRgba(0, 255, 0, 255);
constexpr uint32_t kBlue = packRgba(0, 0, 255, 255);
constexpr uint32_t kWhite = packRgba(255, 255, 255, 255);

const AffineTransform kIdentity = AffineTransform::identity();

Quad texturedQuad(const Rect& rect, Color4B color = {255, 255, 255, 255}, float u1 = 1, float v1 = 1) {
    Quad q;
    q.bl = {{rect.minX(), rect.minY()}, color, {0, v1}};
    q.br = {{rect.maxX(), rect.minY()}, color, {u1, v1}};
    q.tl = {{rect.minX(), rect.maxY()}, color, {0, 0}};
    q.tr = {{rect.maxX(), rect.maxY()}, color, {u1, 0}};
    return q;
}

// A 2 x 2 picture: red, green on the top row; blue, white (half transparent) below.
RefPtr<Texture2D> quadrantTexture() {
    Image image(2, 2, 0u);
    image.setPixel(0, 0, kRed);
    image.setPixel(1, 0, kGreen);
    image.setPixel(0, 1, kBlue);
    image.setPixel(1, 1, packRgba(255, 255, 255, 128));
    return Texture2D::createWithImage(image);
}

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(enginetest::sharedRenderer(), nullptr); }
    void TearDown() override { AutoreleasePool::instance().drain(); }
};

}  // namespace

TEST_F(RendererTest, SolidRectsWithOpacityBlendPremultiplied) {
    Image frame = drawFrame([](Renderer& r) {
        r.drawSolidRect(Rect(0, 0, 32, 64), premultipliedColor({0, 255, 0}, 255), kIdentity, 0);
        r.drawSolidRect(Rect(10, 10, 40, 20), premultipliedColor({255, 0, 0}, 128), kIdentity, 0);
        r.drawSolidRect(Rect(10, 40, 10, 10), premultipliedColor({255, 255, 255}, 0), kIdentity, 0);
    });
    EXPECT_TRUE(pixelNear(frame, 5, 5, kGreen));
    EXPECT_TRUE(pixelNear(frame, 40, 5, kBlack));
    // Half-transparent red over green and over black.
    EXPECT_TRUE(pixelNear(frame, 20, 20, packRgba(128, 127, 0, 255)));
    EXPECT_TRUE(pixelNear(frame, 45, 20, packRgba(128, 0, 0, 255)));
    // Fully transparent draws nothing.
    EXPECT_TRUE(pixelNear(frame, 15, 45, kGreen));
}

TEST_F(RendererTest, TextureKeepsOrientationAndVertexColourTints) {
    RefPtr<Texture2D> texture = quadrantTexture();
    Image frame = drawFrame([&](Renderer& r) {
        r.drawQuad(texture.get(), texturedQuad(Rect(0, 0, 32, 32)), kIdentity, 0);
        // Tinted yellow at full opacity: the texture's colours are multiplied.
        r.drawQuad(texture.get(), texturedQuad(Rect(32, 32, 32, 32), premultipliedColor({255, 255, 0}, 255)),
                   kIdentity, 0);
    });
    // Picture row 0 is at the top of the quad. Sample away from the linear-filter seams.
    EXPECT_TRUE(pixelNear(frame, 3, 28, kRed));
    EXPECT_TRUE(pixelNear(frame, 28, 28, kGreen));
    EXPECT_TRUE(pixelNear(frame, 3, 3, kBlue));
    // Half-transparent white over black, premultiplied on upload.
    EXPECT_TRUE(pixelNear(frame, 28, 3, packRgba(128, 128, 128, 255)));
    EXPECT_TRUE(pixelNear(frame, 35, 60, kRed));
    EXPECT_TRUE(pixelNear(frame, 60, 60, kGreen));
    EXPECT_TRUE(pixelNear(frame, 35, 35, kBlack)) << "blue times yellow is black";
}

// A big picture goes up in bands over frames; drawn before its last band, the rest goes at
// once. Either way it draws as if uploaded whole.
TEST_F(RendererTest, APictureUploadedInBandsDrawsWhole) {
    const uint32_t rows[] = {kRed, kGreen, kBlue, kWhite};
    for (int bandsFirst : {0, 1, 3, 4}) {
        SCOPED_TRACE(bandsFirst);
        Image image(2, 4, 0u);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 2; ++x) image.setPixel(x, y, rows[y]);
        RefPtr<Texture2D> texture = Texture2D::createWithImage(image);
        ASSERT_NE(texture, nullptr);
        bool done = false;
        for (int band = 0; band < bandsFirst; ++band) done = texture->uploadRows(1);
        EXPECT_EQ(done, bandsFirst == 4);
        EXPECT_EQ(texture->isUploaded(), bandsFirst == 4);
        Image frame = drawFrame([&](Renderer& r) { r.drawQuad(texture.get(), texturedQuad(Rect(0, 0, 64, 64)), kIdentity, 0); });
        EXPECT_TRUE(texture->isUploaded());
        // Picture row 0 at the top; sampled mid-band (the filter still mixes a little in).
        for (int y = 0; y < 4; ++y) EXPECT_TRUE(pixelNear(frame, 32, 56 - 16 * y, rows[y], 12)) << y;
    }
}

TEST_F(RendererTest, OpacityScalesTexturedQuads) {
    Image white(1, 1, kWhite);
    RefPtr<Texture2D> texture = Texture2D::createWithImage(white);
    Image frame = drawFrame([&](Renderer& r) {
        r.drawQuad(texture.get(), texturedQuad(Rect(0, 0, 64, 64), premultipliedColor({255, 128, 0}, 64)),
                   kIdentity, 0);
    });
    EXPECT_TRUE(pixelNear(frame, 32, 32, packRgba(64, 32, 0, 255)));
}

// Batches of one colour take it as a uniform, mixed ones per vertex: every batch must show
// its own colours, whichever program drew the batch before it.
TEST_F(RendererTest, EveryBatchKeepsItsOwnColours) {
    Image white(1, 1, kWhite);
    RefPtr<Texture2D> a = Texture2D::createWithImage(white);
    RefPtr<Texture2D> b = Texture2D::createWithImage(white);
    struct Case {
        Texture2D* texture;
        Rect rect;
        Color4B color;
        uint32_t expected;
    };
    const Case cases[] = {
        {a.get(), Rect(0, 0, 8, 8), premultipliedColor({255, 0, 0}, 255), kRed},
        {b.get(), Rect(8, 0, 8, 8), premultipliedColor({0, 255, 0}, 128), packRgba(0, 128, 0, 255)},
        {a.get(), Rect(16, 0, 8, 8), premultipliedColor({0, 0, 255}, 255), kBlue},
        // One batch of two colours, then one of a single colour again.
        {b.get(), Rect(24, 0, 8, 8), premultipliedColor({255, 255, 0}, 255), packRgba(255, 255, 0, 255)},
        {b.get(), Rect(32, 0, 8, 8), premultipliedColor({0, 255, 255}, 255), packRgba(0, 255, 255, 255)},
        {a.get(), Rect(40, 0, 8, 8), premultipliedColor({255, 255, 255}, 64), packRgba(64, 64, 64, 255)},
    };
    Image frame = drawFrame([&](Renderer& r) {
        for (const Case& c : cases) r.drawQuad(c.texture, texturedQuad(c.rect, c.color), kIdentity, 0);
    });
    EXPECT_EQ(enginetest::sharedRenderer()->getLastDrawCallCount(), 5u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rect.minX());
        EXPECT_TRUE(pixelNear(frame, int(c.rect.midX()), 4, c.expected));
    }
}

TEST_F(RendererTest, GlobalZSortsStablyAcrossSubmissionOrder) {
    Image frame = drawFrame([](Renderer& r) {
        r.drawSolidRect(Rect(0, 0, 40, 40), premultipliedColor({255, 0, 0}, 255), kIdentity, 1);
        r.drawSolidRect(Rect(0, 0, 40, 40), premultipliedColor({0, 0, 255}, 255), kIdentity, 0);
        // Equal z keeps submission order: green then white, white wins.
        r.drawSolidRect(Rect(30, 30, 30, 30), premultipliedColor({0, 255, 0}, 255), kIdentity, -1);
        r.drawSolidRect(Rect(30, 30, 30, 30), premultipliedColor({255, 255, 255}, 255), kIdentity, -1);
    });
    EXPECT_TRUE(pixelNear(frame, 10, 10, kRed)) << "higher global z draws on top though submitted first";
    EXPECT_TRUE(pixelNear(frame, 35, 35, kRed)) << "negative global z draws below z 0 and 1";
    EXPECT_TRUE(pixelNear(frame, 50, 50, kWhite));
}

TEST_F(RendererTest, BatchesConsecutiveCommandsWithSameTextureAndBlend) {
    RefPtr<Texture2D> a = quadrantTexture();
    RefPtr<Texture2D> b = quadrantTexture();
    Renderer* renderer = enginetest::sharedRenderer();
    struct Case {
        const char* name;
        std::function<void(Renderer&)> submit;
        size_t drawCalls;
    };
    const Case cases[] = {
        {"same texture", [&](Renderer& r) {
             for (int i = 0; i < 5; ++i) r.drawQuad(a.get(), texturedQuad(Rect(float(i), 0, 4, 4)), kIdentity, 0);
         }, 1},
        {"alternating textures", [&](Renderer& r) {
             for (int i = 0; i < 4; ++i)
                 r.drawQuad(i % 2 ? a.get() : b.get(), texturedQuad(Rect(float(i), 0, 4, 4)), kIdentity, 0);
         }, 4},
        {"regrouped by global z", [&](Renderer& r) {
             for (int i = 0; i < 4; ++i)
                 r.drawQuad(i % 2 ? a.get() : b.get(), texturedQuad(Rect(float(i), 0, 4, 4)), kIdentity, float(i % 2));
         }, 2},
        {"blend change splits", [&](Renderer& r) {
             r.drawQuad(a.get(), texturedQuad(Rect(0, 0, 4, 4)), kIdentity, 0);
             r.drawQuad(a.get(), texturedQuad(Rect(0, 0, 4, 4)), kIdentity, 0, BlendFunc::additive());
         }, 2},
        {"solid colours share one batch", [&](Renderer& r) {
             r.drawSolidRect(Rect(0, 0, 4, 4), {255, 0, 0, 255}, kIdentity, 0);
             r.drawSolidRect(Rect(8, 0, 4, 4), {0, 255, 0, 255}, kIdentity, 0);
         }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drawFrame(c.submit);
        EXPECT_EQ(renderer->getLastDrawCallCount(), c.drawCalls);
    }
}

TEST_F(RendererTest, CustomBlendFuncIsApplied) {
    Image frame = drawFrame([](Renderer& r) {
        r.drawSolidRect(Rect(0, 0, 64, 64), {100, 0, 0, 255}, kIdentity, 0);
        // Additive (source alpha, one): adds half of the source on top.
        r.drawSolidRect(Rect(0, 0, 64, 64), {100, 200, 0, 128}, kIdentity, 0, BlendFunc::additive());
    });
    EXPECT_TRUE(pixelNear(frame, 32, 32, packRgba(150, 100, 0, 255)));
}

TEST_F(RendererTest, ScissorsClipAndNestedScissorsIntersect) {
    Image frame = drawFrame([](Renderer& r) {
        r.pushScissor(Rect(10, 10, 30, 30));
        r.drawSolidRect(Rect(0, 0, 64, 64), {255, 0, 0, 255}, kIdentity, 0);
        r.pushScissor(Rect(30, 30, 30, 30));
        r.drawSolidRect(Rect(0, 0, 64, 64), {0, 255, 0, 255}, kIdentity, 0);
        r.popScissor();
        r.popScissor();
        r.drawSolidRect(Rect(60, 0, 4, 4), {0, 0, 255, 255}, kIdentity, 0);
    });
    EXPECT_TRUE(pixelNear(frame, 5, 5, kBlack));
    EXPECT_TRUE(pixelNear(frame, 15, 15, kRed));
    EXPECT_TRUE(pixelNear(frame, 35, 35, kGreen)) << "inside both scissors";
    EXPECT_TRUE(pixelNear(frame, 45, 45, kBlack)) << "inside the inner one only";
    EXPECT_TRUE(pixelNear(frame, 62, 2, kBlue)) << "popped scissors clip nothing";
}

TEST_F(RendererTest, ScissorFollowsTheDesignToPixelScale) {
    Renderer* r = enginetest::sharedRenderer();
    // Design units of 2 pixels, shifted by 4 pixels (a letterboxed view).
    AffineTransform designToPixels{2, 0, 0, 2, 4, 0};
    r->begin(Size(64, 64), designToPixels);
    r->pushScissor(Rect(0, 0, 10, 10));
    r->drawSolidRect(Rect(0, 0, 30, 30), {255, 0, 0, 255}, kIdentity, 0);
    r->popScissor();
    r->end();
    Image frame = r->readPixels(0, 0, 64, 64);
    EXPECT_TRUE(pixelNear(frame, 2, 10, kBlack));
    EXPECT_TRUE(pixelNear(frame, 5, 10, kRed));
    EXPECT_TRUE(pixelNear(frame, 23, 19, kRed));
    EXPECT_TRUE(pixelNear(frame, 25, 10, kBlack));
    EXPECT_TRUE(pixelNear(frame, 10, 21, kBlack));
}

TEST_F(RendererTest, NodeTransformRotatesQuads) {
    // A 40 x 8 bar centred on (32, 32), rotated 90 degrees: it becomes vertical.
    float radians = float(M_PI) / 2;
    AffineTransform rotate{std::cos(radians), -std::sin(radians), std::sin(radians), std::cos(radians), 32, 32};
    Image frame = drawFrame([&](Renderer& r) {
        r.drawSolidRect(Rect(-20, -4, 40, 8), {255, 0, 0, 255}, rotate, 0);
    });
    EXPECT_TRUE(pixelNear(frame, 32, 50, kRed));
    EXPECT_TRUE(pixelNear(frame, 32, 14, kRed));
    EXPECT_TRUE(pixelNear(frame, 50, 32, kBlack));
    EXPECT_TRUE(pixelNear(frame, 14, 32, kBlack));
}

TEST_F(RendererTest, RepeatTilesAPictureOfAnySize) {
    // 3 x 1 (not a power of two): red, green, blue columns.
    Image stripes(3, 1, 0u);
    stripes.setPixel(0, 0, kRed);
    stripes.setPixel(1, 0, kGreen);
    stripes.setPixel(2, 0, kBlue);
    RefPtr<Texture2D> texture = Texture2D::createWithImage(stripes);
    texture->setWrap(TextureWrap::Repeat);
    // 60 pixels showing the picture twice: each column 10 pixels wide (linear filtering
    // mixes a little of the neighbour in at column centres).
    Image frame = drawFrame([&](Renderer& r) {
        r.drawQuad(texture.get(), texturedQuad(Rect(0, 0, 60, 10), {255, 255, 255, 255}, 2, 1), kIdentity, 0);
    });
    const int centres[] = {5, 15, 25, 35, 45, 55};
    const uint32_t expected[] = {kRed, kGreen, kBlue, kRed, kGreen, kBlue};
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(pixelNear(frame, centres[i], 5, expected[i], 16)) << "column " << i;

    // Clamped, the same coordinates stretch the last column over the second half.
    texture->setWrap(TextureWrap::Clamp);
    Image clamped = drawFrame([&](Renderer& r) {
        r.drawQuad(texture.get(), texturedQuad(Rect(0, 0, 60, 10), {255, 255, 255, 255}, 2, 1), kIdentity, 0);
    });
    EXPECT_TRUE(pixelNear(clamped, 45, 5, kBlue));
}

// A 6 x 2 page holding two 2 x 2 regions with one-pixel gaps: the left region red over
// green, the right one blue over white; the gaps are magenta so leaks show.
RefPtr<Texture2D> twoRegionPage() {
    Image page(7, 2, packRgba(255, 0, 255, 255));
    page.setPixel(1, 0, kRed);
    page.setPixel(2, 0, kRed);
    page.setPixel(1, 1, kGreen);
    page.setPixel(2, 1, kGreen);
    page.setPixel(4, 0, kBlue);
    page.setPixel(5, 0, kBlue);
    page.setPixel(4, 1, kWhite);
    page.setPixel(5, 1, kWhite);
    return Texture2D::createWithImage(page);
}

TEST_F(RendererTest, RegionsOfOnePageDrawTheirOwnPixelsInOneCall) {
    RefPtr<Texture2D> page = twoRegionPage();
    RefPtr<Texture2D> left = Texture2D::createRegion(page.get(), Rect(1, 0, 2, 2));
    RefPtr<Texture2D> right = Texture2D::createRegion(page.get(), Rect(4, 0, 2, 2));
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->getPixelsWide(), 2);
    EXPECT_EQ(left->getPixelsHigh(), 2);
    Image frame = drawFrame([&](Renderer& r) {
        r.drawQuad(left.get(), texturedQuad(Rect(0, 0, 20, 20)), kIdentity, 0);
        r.drawQuad(right.get(), texturedQuad(Rect(30, 0, 20, 20)), kIdentity, 0);
        r.drawQuad(left.get(), texturedQuad(Rect(0, 30, 20, 20)), kIdentity, 0);
    });
    EXPECT_EQ(enginetest::sharedRenderer()->getLastDrawCallCount(), 1u);
    // Top rows are the upper halves (a picture's edge is only as clean as its page's border,
    // which the art generator makes a copy of the edge).
    EXPECT_TRUE(pixelNear(frame, 10, 18, kRed, 8));
    EXPECT_TRUE(pixelNear(frame, 10, 2, kGreen, 8));
    EXPECT_TRUE(pixelNear(frame, 40, 18, kBlue, 8));
    EXPECT_TRUE(pixelNear(frame, 40, 2, kWhite, 8));
    EXPECT_TRUE(pixelNear(frame, 10, 48, kRed, 8));

    // Outside the page: no region.
    LogCapture log;
    EXPECT_EQ(Texture2D::createRegion(page.get(), Rect(6, 0, 2, 2)), nullptr);
    EXPECT_TRUE(log.contains("outside"));
}

TEST_F(RendererTest, RegionsRepeatAndClampWithinThemselves) {
    RefPtr<Texture2D> page = twoRegionPage();
    RefPtr<Texture2D> left = Texture2D::createRegion(page.get(), Rect(1, 0, 2, 2));
    // Twice across: red over green, twice, never the gap's magenta.
    left->setWrap(TextureWrap::Repeat, TextureWrap::Clamp);
    Image tiled = drawFrame([&](Renderer& r) {
        r.drawQuad(left.get(), texturedQuad(Rect(0, 0, 40, 20), {255, 255, 255, 255}, 2, 1), kIdentity, 0);
    });
    for (int x : {6, 13, 26, 33}) {
        EXPECT_TRUE(pixelNear(tiled, x, 17, kRed, 8)) << x;
        EXPECT_TRUE(pixelNear(tiled, x, 3, kGreen, 8)) << x;
    }
    // Clamped past its edge, it stretches its own last column, not its neighbour's pixels.
    left->setWrap(TextureWrap::Clamp);
    Image clamped = drawFrame([&](Renderer& r) {
        r.drawQuad(left.get(), texturedQuad(Rect(0, 0, 40, 20), {255, 255, 255, 255}, 2, 1), kIdentity, 0);
    });
    EXPECT_TRUE(pixelNear(clamped, 35, 17, kRed, 8));
    EXPECT_TRUE(pixelNear(clamped, 35, 3, kGreen, 8));
}

TEST_F(RendererTest, UnturnedQuadsLandOnWholePixels) {
    // A 2 x 1 picture, red then green, drawn at a fractional position texel for pixel: both
    // pixels come out pure rather than mixed.
    Image picture(2, 1, 0u);
    picture.setPixel(0, 0, kRed);
    picture.setPixel(1, 0, kGreen);
    RefPtr<Texture2D> texture = Texture2D::createWithImage(picture);
    for (float shift : {0.3f, 0.5f, 0.7f}) {
        Image frame = drawFrame([&](Renderer& r) {
            r.drawQuad(texture.get(), texturedQuad(Rect(10 + shift, 10 + shift, 2, 1)), kIdentity, 0);
        });
        const int x = shift < 0.5f ? 10 : 11;
        EXPECT_TRUE(pixelNear(frame, x, 10 + (shift < 0.5f ? 0 : 1), kRed, 2)) << shift;
        EXPECT_TRUE(pixelNear(frame, x + 1, 10 + (shift < 0.5f ? 0 : 1), kGreen, 2)) << shift;
    }
}

TEST_F(RendererTest, ManySpritesSplitIntoChunksDrawEveryOne) {
    // More quads than one chunk of 16-bit indices holds, in one texture: every one is drawn.
    RefPtr<Texture2D> texture = Texture2D::createWithImage(Image(1, 1, kGreen));
    Image frame = drawFrame([&](Renderer& r) {
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                r.drawQuad(texture.get(), texturedQuad(Rect(float(x), float(y), 1, 1)), kIdentity, 0);
    });
    for (int y = 0; y < 64; y += 7)
        for (int x = 0; x < 64; x += 5) ASSERT_TRUE(pixelNear(frame, x, y, kGreen, 2)) << x << "," << y;
    EXPECT_GT(enginetest::sharedRenderer()->getLastDrawCallCount(), 1u);
}

TEST_F(RendererTest, TriangleFanFillsARadialSector) {
    // Quarter disc of radius 30 around (32, 32), from 12 o'clock clockwise to 3 o'clock.
    std::vector<Vertex> fan;
    Color4B red{255, 0, 0, 255};
    fan.push_back({{32, 32}, red, {0.5f, 0.5f}});
    for (int i = 0; i <= 8; ++i) {
        float angle = float(M_PI) / 2 - float(i) * float(M_PI) / 16;
        fan.push_back({{32 + 30 * std::cos(angle), 32 + 30 * std::sin(angle)}, red, {0.5f, 0.5f}});
    }
    Image frame = drawFrame([&](Renderer& r) { r.drawTriangleFan(nullptr, fan.data(), fan.size(), kIdentity, 0); });
    EXPECT_TRUE(pixelNear(frame, 45, 45, kRed));
    EXPECT_TRUE(pixelNear(frame, 20, 45, kBlack));
    EXPECT_TRUE(pixelNear(frame, 45, 20, kBlack));
    EXPECT_TRUE(pixelNear(frame, 60, 60, kBlack)) << "outside the radius";
}

TEST_F(RendererTest, RenderTargetKeepsContentsAcrossPassesAndFeedsATexture) {
    Renderer* r = enginetest::sharedRenderer();
    RefPtr<RenderTarget> target = RenderTarget::create(16, 16);
    ASSERT_TRUE(target);
    ASSERT_TRUE(target->clear(Color4F(0, 0, 0, 0)));

    // Outside a frame, as a touch handler would draw: two passes, the second does not clear.
    r->beginRenderTarget(target.get(), kIdentity);
    r->drawSolidRect(Rect(0, 0, 8, 16), {255, 0, 0, 255}, kIdentity, 0);
    r->endRenderTarget();
    r->beginRenderTarget(target.get(), kIdentity);
    r->drawSolidRect(Rect(0, 8, 16, 8), {0, 0, 128, 128}, kIdentity, 0);
    r->endRenderTarget();

    Image contents = target->readPixels();
    ASSERT_EQ(contents.width(), 16);
    // Rows are top-down: the bottom-left quarter is red only.
    EXPECT_EQ(contents.pixelAt(2, 13), kRed);
    EXPECT_EQ(contents.pixelAt(12, 13), 0u) << "untouched stays transparent";
    EXPECT_EQ(contents.pixelAt(12, 2), packRgba(0, 0, 128, 128));
    EXPECT_EQ(contents.pixelAt(2, 2), packRgba(127, 0, 128, 255)) << "blended over the first pass";

    // Inside a frame, a nested pass, then the target's texture shown on screen (flipped).
    Image frame = drawFrame([&](Renderer& rr) {
        rr.drawSolidRect(Rect(0, 0, 64, 64), {0, 255, 0, 255}, kIdentity, 0);
        rr.beginRenderTarget(target.get(), kIdentity);
        rr.drawSolidRect(Rect(8, 0, 8, 8), {255, 255, 255, 255}, kIdentity, 0);
        rr.endRenderTarget();
        Quad q = texturedQuad(Rect(0, 0, 32, 32));
        std::swap(q.bl.texCoord, q.tl.texCoord);
        std::swap(q.br.texCoord, q.tr.texCoord);
        rr.drawQuad(target->getTexture(), q, kIdentity, 0);
    });
    EXPECT_TRUE(pixelNear(frame, 4, 4, kRed));
    EXPECT_TRUE(pixelNear(frame, 28, 4, kWhite)) << "drawn in the nested pass";
    EXPECT_TRUE(pixelNear(frame, 28, 28, packRgba(0, 127, 128, 255))) << "half-transparent blue over green";
    EXPECT_TRUE(pixelNear(frame, 40, 40, kGreen));
}

TEST_F(RendererTest, ACopyOfARenderTargetDrawsTheSamePixelsAsItsTexture) {
    const int side = enginetest::kFrameSize;
    RefPtr<RenderTarget> target = RenderTarget::createColorOnly(side, side);
    ASSERT_TRUE(target);
    ASSERT_TRUE(target->clear(Color4F(0, 0, 0, 0)));
    // Opaque, half-transparent, faint and untouched parts, placed unevenly so that a flip or
    // an offset would show.
    Renderer* r = enginetest::sharedRenderer();
    r->beginRenderTarget(target.get(), kIdentity);
    r->drawSolidRect(Rect(0, 0, float(side) / 2, float(side)), {200, 30, 0, 255}, kIdentity, 0);
    r->drawSolidRect(Rect(5, 40, 50, 13), {0, 60, 90, 128}, kIdentity, 0);
    r->drawSolidRect(Rect(37, 3, 9, 20), {3, 2, 1, 7}, kIdentity, 0);
    r->endRenderTarget();

    RefPtr<Texture2D> copy = Texture2D::createEmpty(side, side);
    ASSERT_TRUE(copy);
    ASSERT_TRUE(target->copyInto(copy.get()));
    // Both shown the way a cross-fade shows its picture: rows bottom-up, at an opacity, over
    // another colour.
    auto shown = [&](Texture2D* texture) {
        return drawFrame([&](Renderer& rr) {
            rr.drawSolidRect(Rect(0, 0, float(side), float(side)), {10, 250, 40, 255}, kIdentity, 0);
            Quad q = texturedQuad(Rect(0, 0, float(side), float(side)), {181, 181, 181, 181});
            std::swap(q.bl.texCoord, q.tl.texCoord);
            std::swap(q.br.texCoord, q.tr.texCoord);
            rr.drawQuad(texture, q, kIdentity, 0);
        });
    };
    const Image fromTarget = shown(target->getTexture());
    const Image fromCopy = shown(copy.get());
    ASSERT_EQ(fromCopy.width(), fromTarget.width());
    EXPECT_TRUE(fromCopy.pixels() == fromTarget.pixels()) << "every pixel the same";
    EXPECT_TRUE(pixelNear(fromCopy, 2, 2, packRgba(145, 94, 12, 255), 2)) << "the target is drawn, blended";

    RefPtr<Texture2D> smaller = Texture2D::createEmpty(side / 2, side);
    EXPECT_FALSE(target->copyInto(smaller.get())) << "a texture of another size is refused";
}

TEST_F(RendererTest, CommandsOutsideAFrameAreDroppedWithOneLogLine) {
    Renderer* r = enginetest::sharedRenderer();
    LogCapture log;
    r->drawSolidRect(Rect(0, 0, 4, 4), {255, 0, 0, 255}, kIdentity, 0);
    r->drawSolidRect(Rect(0, 0, 4, 4), {255, 0, 0, 255}, kIdentity, 0);
    Image frame = drawFrame([](Renderer&) {});
    EXPECT_TRUE(pixelNear(frame, 1, 1, kBlack));
    EXPECT_LE(log.lines().size(), 1u);
}

TEST(RendererWithoutContext, DrawsNothingAndSaysSo) {
    Renderer renderer;
    LogCapture log;
    renderer.begin(Size(8, 8), AffineTransform::identity());
    renderer.drawSolidRect(Rect(0, 0, 4, 4), {255, 0, 0, 255}, AffineTransform::identity(), 0);
    renderer.end();
    EXPECT_FALSE(renderer.isReady());
    EXPECT_TRUE(log.contains("Renderer"));
}
