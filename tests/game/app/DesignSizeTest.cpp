// The design size fitted to the frame: the portrait 640 x 960 design widened or lengthened
// to the screen's aspect ratio, never cut.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "game/app/AppGlobals.h"

namespace {

struct FrameCase {
    float frameWidth, frameHeight;
    float designWidth, designHeight;
};

class DesignSizeRule : public ::testing::TestWithParam<FrameCase> {};

TEST_P(DesignSizeRule, KeepsTheScreensAspectWithAtLeast640By960) {
    const FrameCase c = GetParam();
    const engine::Size design = designSizeForFrame({c.frameWidth, c.frameHeight});
    EXPECT_NEAR(design.width, c.designWidth, 0.01f);
    EXPECT_NEAR(design.height, c.designHeight, 0.01f);
    EXPECT_GE(design.width, 640.0f);
    EXPECT_GE(design.height, 960.0f);
    EXPECT_NEAR(design.width / design.height, c.frameWidth / c.frameHeight, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, DesignSizeRule,
    ::testing::Values(FrameCase{1080, 1920, 640, 1137.78f}, FrameCase{720, 1280, 640, 1137.78f},
                      FrameCase{800, 1280, 640, 1024}, FrameCase{1536, 2048, 720, 960},
                      FrameCase{320, 480, 640, 960},
                      // Landscape frames keep the height and grow wide.
                      FrameCase{1920, 1080, 1706.67f, 960}));

TEST(DesignSizeRule, ExactTwoThirdsTakesTheWidthBranchAndStaysExact) {
    // 640/960 is not exact in binary; both sides of the test round the same way, so the
    // width branch is taken and 960 * (640/960) lands back on 640 exactly.
    const engine::Size design = designSizeForFrame({640, 960});
    EXPECT_EQ(design.width, 640.0f);
    EXPECT_EQ(design.height, 960.0f);
}

TEST(DesignSizeRule, UnusableFramesKeepTheBaseDesignAndLog) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (engine::Size frame : {engine::Size{0, 0}, engine::Size{0, 960}, engine::Size{640, 0},
                               engine::Size{-640, 960}, engine::Size{inf, 960},
                               engine::Size{640, nan}}) {
        engine::LogCapture log;
        const engine::Size design = designSizeForFrame(frame);
        EXPECT_EQ(design, engine::Size(640, 960)) << frame.width << " x " << frame.height;
        EXPECT_TRUE(log.contains("unusable frame"));
    }
}

}  // namespace
