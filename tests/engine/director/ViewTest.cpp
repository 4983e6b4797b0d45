// Design size policies, the letterbox, view-to-design conversion and the platform queries.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/director/Director.h"

using namespace engine;

namespace {

// Gives the Director a design size and a frame size, then checks the scale, viewport, visible area
// and point conversion it derives from them. View points count y downwards from the top left,
// design points upwards from the bottom left, so a conversion removes the bars, divides by the
// scale and flips y. The Director is shared, so the fixture resets it before and after each test;
// sizes, platform and language would otherwise carry over.
class ViewTest : public ::testing::Test {
protected:
    void SetUp() override { director.reset(); }
    void TearDown() override { director.reset(); }
    Director& director = Director::instance();
};

// One frame size with the scale expected on both axes and the viewport expected in frame pixels.
struct ShowAllCase {
    Size frame;
    float scale;
    Rect viewport;
};

// ShowAll takes the smaller of the two ratios. For 768x1024 these are 768/720 = 1.067 and
// 1024/1280 = 0.8, so the area is 576 wide and each bar is (768 - 576) / 2 = 96. For 1280x720 the
// scale is 0.5625, the width 405 and the bar 437.5.
TEST_F(ViewTest, ShowAllScalesUniformlyAndCentresTheDesignArea) {
    const ShowAllCase cases[] = {
        {{720, 1280}, 1.0f, {0, 0, 720, 1280}},
        {{1080, 1920}, 1.5f, {0, 0, 1080, 1920}},
        {{768, 1024}, 0.8f, {96, 0, 576, 1024}},          // wider than 9:16: bars left and right
        {{720, 1440}, 1.0f, {0, 80, 720, 1280}},          // taller: bars above and below
        {{1280, 720}, 0.5625f, {437.5f, 0, 405, 720}},    // landscape frame
    };
    for (const ShowAllCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height);
        // The Director is not reset between rows, so each row sets both sizes again.
        director.setDesignResolutionSize(720, 1280, ResolutionPolicy::ShowAll);
        director.setFrameSize(c.frame);
        EXPECT_FLOAT_EQ(director.getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(director.getScaleY(), c.scale);
        const Rect& v = director.getViewportRect();
        EXPECT_FLOAT_EQ(v.origin.x, c.viewport.origin.x);
        EXPECT_FLOAT_EQ(v.origin.y, c.viewport.origin.y);
        EXPECT_FLOAT_EQ(v.size.width, c.viewport.size.width);
        EXPECT_FLOAT_EQ(v.size.height, c.viewport.size.height);
        // Nothing is cut off: the whole design area is visible.
        EXPECT_EQ(director.getVisibleSize(), Size(720, 1280));
        EXPECT_EQ(director.getVisibleOrigin(), Vec2(0, 0));
        EXPECT_EQ(director.getWinSize(), Size(720, 1280));
    }
}

// For the centre, x = (384 - 96) / 0.8 = 360 and y = 1280 - 512 / 0.8 = 640. Points in a bar are
// not clamped: (0 - 96) / 0.8 = -120.
TEST_F(ViewTest, ConvertToGLRemovesTheLetterboxAndFlipsY) {
    director.setDesignResolutionSize(720, 1280, ResolutionPolicy::ShowAll);
    director.setFrameSize(Size(768, 1024));  // scale 0.8, 96 px bars left and right
    const struct {
        Vec2 view, design;
    } cases[] = {
        {{96, 0}, {0, 1280}},       // top-left corner of the design area
        {{672, 1024}, {720, 0}},    // bottom-right corner
        {{384, 512}, {360, 640}},   // centre
        {{0, 0}, {-120, 1280}},     // inside the left bar: outside the design area
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.view.x << "," << c.view.y);
        Vec2 gl = director.convertToGL(c.view);
        EXPECT_FLOAT_EQ(gl.x, c.design.x);
        EXPECT_FLOAT_EQ(gl.y, c.design.y);
        // The way back must also hold for the point in the bar; the tolerance covers float
        // rounding at scale 0.8.
        Vec2 back = director.convertToUI(gl);
        EXPECT_NEAR(back.x, c.view.x, 1e-3);
        EXPECT_NEAR(back.y, c.view.y, 1e-3);
    }
}

TEST_F(ViewTest, ConvertToGLWithBarsAboveAndBelow) {
    director.setDesignResolutionSize(720, 1280, ResolutionPolicy::ShowAll);
    director.setFrameSize(Size(720, 1440));  // 80 px bars top and bottom
    // The scale is 1 here, so exact comparison works: view y 80 is the design's top edge, and 1360
    // gives 1280 - (1360 - 80) = 0.
    EXPECT_EQ(director.convertToGL(Vec2(0, 80)), Vec2(0, 1280));
    EXPECT_EQ(director.convertToGL(Vec2(720, 1360)), Vec2(720, 0));
}

// The other mapping tests set the design size first; the result may not depend on which call comes
// last.
TEST_F(ViewTest, FrameSizeSetBeforeTheDesignSizeGivesTheSameMapping) {
    director.setFrameSize(Size(768, 1024));
    director.setDesignResolutionSize(720, 1280, ResolutionPolicy::ShowAll);
    EXPECT_FLOAT_EQ(director.getScaleX(), 0.8f);
    EXPECT_FLOAT_EQ(director.getViewportRect().origin.x, 96);
}

// NoBorder takes the larger ratio, so the width fits and the height is cropped. 1024 / 1.0667 =
// 960 design units stay visible, (1280 - 960) / 2 = 160 are cut at each end, and the view's top
// edge lies at 160 + 960 = 1120.
TEST_F(ViewTest, NoBorderCropsAndReportsTheVisiblePart) {
    director.setDesignResolutionSize(720, 1280, ResolutionPolicy::NoBorder);
    director.setFrameSize(Size(768, 1024));  // scale 1.0667 by width
    EXPECT_FLOAT_EQ(director.getScaleX(), 768.0f / 720);
    Size visible = director.getVisibleSize();
    EXPECT_FLOAT_EQ(visible.width, 720);
    EXPECT_FLOAT_EQ(visible.height, 960);
    EXPECT_FLOAT_EQ(director.getVisibleOrigin().y, 160);
    EXPECT_FLOAT_EQ(director.convertToGL(Vec2(0, 0)).y, 1120);
}

TEST_F(ViewTest, InvalidSizesAreIgnoredWithALogLine) {
    LogCapture capture;
    // One bad dimension is enough to reject the whole size, even though the height is valid.
    director.setFrameSize(Size(0, 100));
    director.setDesignResolutionSize(-1, 100, ResolutionPolicy::ShowAll);
    // Both sizes keep their values from the reset, and each rejected call logs one line.
    EXPECT_EQ(director.getFrameSize(), Size(720, 1280));
    EXPECT_EQ(director.getWinSize(), Size(720, 1280));
    EXPECT_EQ(capture.lines().size(), 2u);
}

// The casts pin the numeric values of the enum, so reordering its entries fails here.
TEST_F(ViewTest, PlatformAndLanguageAreInjectable) {
    EXPECT_EQ(static_cast<int>(director.getTargetPlatform()), 3);
    director.setTargetPlatform(TargetPlatform::iPhone);
    EXPECT_EQ(static_cast<int>(director.getTargetPlatform()), 4);
    director.setTargetPlatform(TargetPlatform::iPad);
    EXPECT_EQ(static_cast<int>(director.getTargetPlatform()), 5);
    director.setCurrentLanguage("zh");
    EXPECT_EQ(director.getCurrentLanguage(), "zh");
}

}  // namespace
