// Labels drawn headless through GL ES 2: tint, placement and nothing outside their box.
#include <gtest/gtest.h>

#include <memory>

#include "LabelTestSupport.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/platform/headless/HeadlessGLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"

using namespace engine;

namespace {

// Draws one label at a time into a 64x64 headless frame and checks the pixels read back. The suite
// shares one GL context and one renderer between its tests. Each test builds a label, passes it to
// drawFrame and samples the returned image through at() and the channel helpers. Positions are
// design units with y up, and they equal pixels because the frame uses the identity transform at
// its own size.
constexpr int kFrame = 64;

class LabelDrawTest : public ::testing::Test {
protected:
    // A renderer exists only if both the context and init() succeeded, so a non-null renderer_
    // stands for the whole setup and SetUp tests just that pointer.
    static void SetUpTestSuite() {
        context_ = HeadlessGLContext::create(kFrame, kFrame);
        if (context_) {
            renderer_ = std::make_unique<Renderer>();
            if (!renderer_->init()) renderer_.reset();
        }
    }
    static void TearDownTestSuite() {
        // The renderer goes first, while the context it was initialised with still exists.
        renderer_.reset();
        context_.reset();
    }
    void SetUp() override {
        ASSERT_TRUE(renderer_) << "no headless GL ES 2 context: EGL surfaceless must work here";
        // GL calls act on the context current on the thread, so it is made current again before
        // each test draws.
        context_->makeCurrent();
    }
    // Labels from create() sit in the autorelease pool. Draining here frees them while the context
    // is still alive and before the fixture's package is destroyed.
    void TearDown() override { AutoreleasePool::instance().drain(); }

    // One frame cleared to opaque black with 1 design unit = 1 pixel; rows top-down.
    Image drawFrame(Node* node) {
        renderer_->setClearColor(Color4F(0, 0, 0, 1));
        renderer_->begin(Size(kFrame, kFrame), AffineTransform::identity());
        node->visit(*renderer_, AffineTransform::identity());
        renderer_->end();
        return renderer_->readPixels(0, 0, kFrame, kFrame);
    }
    // Pixel at design (x, y), y up.
    static uint32_t at(const Image& frame, int x, int y) { return frame.pixelAt(x, kFrame - 1 - y); }

    labeltest::TempPackage package;
    static std::unique_ptr<HeadlessGLContext> context_;
    static std::unique_ptr<Renderer> renderer_;
};

std::unique_ptr<HeadlessGLContext> LabelDrawTest::context_;
std::unique_ptr<Renderer> LabelDrawTest::renderer_;

// Pixels are packed with red in the top byte and alpha in the lowest. The cast cuts off the
// channels above: for 0x11223344, green shifts to 0x1122 and keeps 0x22.
uint8_t red(uint32_t p) { return uint8_t(p >> 24); }
uint8_t green(uint32_t p) { return uint8_t(p >> 16); }
uint8_t blue(uint32_t p) { return uint8_t(p >> 8); }

}  // namespace

TEST_F(LabelDrawTest, WhiteTextTintedRedShowsRedInsideItsBoxAndNothingOutside) {
    LabelTTF* label = LabelTTF::create("WM", "Helvetica-Bold", 20);
    ASSERT_NE(label, nullptr);
    label->setColor(Color3B(255, 0, 0));
    label->setPosition(32, 32);
    Image frame = drawFrame(label);
    ASSERT_FALSE(frame.empty());

    Rect box = label->getBoundingBox();
    int redInside = 0;
    for (int y = 0; y < kFrame; ++y) {
        for (int x = 0; x < kFrame; ++x) {
            uint32_t p = at(frame, x, y);
            // Checked on each pixel of the frame, inside the box or not; black background passes
            // too.
            EXPECT_LE(int(green(p)) + int(blue(p)), 6) << "only red is drawn, at " << x << "," << y;
            // The casts truncate and the low edges get one extra pixel, so a box on half units
            // still owns its edge pixels: x from 10.5 to 53.5 accepts columns 9 to 53.
            bool inside = x >= int(box.minX()) - 1 && x <= int(box.maxX()) && y >= int(box.minY()) - 1 &&
                          y <= int(box.maxY());
            if (inside) {
                // Adds 1 for strong red only; paler edge pixels inside the box are neither counted
                // nor rejected.
                redInside += red(p) > 200;
            } else {
                EXPECT_LT(red(p), 8) << "ink outside the label's box at " << x << "," << y;
            }
        }
    }
    // A blank frame would pass each check in the loop, so this count proves that text was drawn.
    EXPECT_GT(redInside, 40);
}

TEST_F(LabelDrawTest, TextIsUprightNotMirrored) {
    LabelTTF* label = LabelTTF::create("_", "Helvetica", 40);  // ink only near the bottom
    ASSERT_NE(label, nullptr);
    label->setPosition(32, 32);
    Image frame = drawFrame(label);
    Rect box = label->getBoundingBox();
    int lower = 0, upper = 0;
    for (int y = 0; y < kFrame; ++y) {
        for (int x = 0; x < kFrame; ++x) {
            // Dim edge pixels are skipped, so only solid ink votes for a half.
            if (red(at(frame, x, y)) < 128) continue;
            (float(y) < box.midY() ? lower : upper) += 1;
        }
    }
    EXPECT_GT(lower, 10);
    // A picture drawn upside down would move the underscore above the middle and swap the two
    // counts.
    EXPECT_EQ(upper, 0);
}

TEST_F(LabelDrawTest, ARenderedLabelShowsItsNewPictureAfterAChange) {
    // Fixed dimensions keep the picture's size, so the texture is refilled in place.
    LabelTTF* label = LabelTTF::create("\xE2\x96\x88", "Helvetica", 20, Size(60, 30), TextHAlignment::Left,
                                       TextVAlignment::Center);
    ASSERT_NE(label, nullptr);
    label->setPosition(32, 32);  // box x 2..62
    // Taken before the drain, which drops the pool's reference and would otherwise free the label.
    RefPtr<LabelTTF> held(label);
    AutoreleasePool::instance().drain();  // as after a frame: only the label holds its texture
    Texture2D* before = label->getTexture();
    Image first = drawFrame(label);
    // Both samples lie 4 units inside the box, at 2 + 4 and 62 - 4. The block is narrower than the
    // box, so only the side it is aligned to shows ink.
    EXPECT_GT(red(at(first, 6, 32)), 200);
    EXPECT_LT(red(at(first, 58, 32)), 8);
    label->setHorizontalAlignment(TextHAlignment::Right);
    // The pointer is unchanged, so the new pixels below must come from new contents in the same
    // texture.
    EXPECT_EQ(label->getTexture(), before);
    Image second = drawFrame(label);
    EXPECT_LT(red(at(second, 6, 32)), 8);
    EXPECT_GT(red(at(second, 58, 32)), 200);
}

TEST_F(LabelDrawTest, OpacityAndFillColourDimTheText) {
    LabelTTF* label = LabelTTF::create("\xE2\x96\x88", "Helvetica", 30);  // a full block: solid ink
    ASSERT_NE(label, nullptr);
    label->setPosition(32, 32);
    label->setOpacity(128);
    label->setFontFillColor(Color3B(0, 255, 0));
    Image frame = drawFrame(label);
    uint32_t middle = at(frame, 32, 32);
    // Over black, opacity 128 leaves 255 * 128 / 255 = 128 of the green.
    EXPECT_NEAR(green(middle), 128, 4);
    // If the fill colour were ignored, white text would leave red at about 128 as well.
    EXPECT_LE(red(middle), 2);
}

TEST_F(LabelDrawTest, BitmapLabelDrawsItsGlyphCellsTintedAndScaled) {
    package.write("bmfonts/block.fnt",
                  "common lineHeight=8 base=8 scaleW=8 scaleH=8 pages=1\n"
                  "page id=0 file=\"block.png\"\n"
                  "char id=35 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0\n");
    // Opaque in the top half only, so a mirrored glyph would show.
    Image page(8, 8, packRgba(255, 255, 255, 0));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) page.setPixel(x, y, packRgba(255, 255, 255, 255));
    }
    // Saved under the name the page line gives; write() above has already created the bmfonts
    // folder.
    ASSERT_TRUE(page.savePng(package.path() + "/bmfonts/block.png"));
    LabelBMFont* label = LabelBMFont::create("##", "bmfonts/block.fnt");
    ASSERT_NE(label, nullptr);
    label->setColor(Color3B(0, 0, 255));
    label->setScale(2);
    label->setPosition(32, 32);  // 16 wide, 8 high, doubled: x 16..48, y 24..40, ink 32..40
    Image frame = drawFrame(label);
    // Points near two opposite corners of the ink, and at x 31 and 33 on either side of the seam
    // where the first 16-wide cell meets the second.
    for (auto [x, y] : {std::pair{17, 33}, {31, 36}, {33, 36}, {47, 39}}) {
        EXPECT_EQ(at(frame, x, y), packRgba(0, 0, 255, 255)) << x << "," << y;
    }
    // The first four points lie just outside the box. The last two are inside it but in the
    // transparent half, y 24 to 32, where a flipped glyph would put its ink.
    for (auto [x, y] : {std::pair{14, 36}, {50, 36}, {32, 22}, {32, 42}, {17, 25}, {47, 30}}) {
        EXPECT_EQ(at(frame, x, y), packRgba(0, 0, 0, 255)) << x << "," << y;
    }
}
