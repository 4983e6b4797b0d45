// The headless context: a real GL ES 2 context with colour alone, at the requested size.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "RenderTestSupport.h"
#include "engine/core/Log.h"
#include "engine/platform/headless/HeadlessGLContext.h"

using namespace engine;

TEST(HeadlessGLContext, OffersRgba8WithoutDepthOrStencilAtTheRequestedSize) {
    std::unique_ptr<HeadlessGLContext> context = HeadlessGLContext::create(40, 24);
    ASSERT_NE(context, nullptr) << "EGL surfaceless must work on this machine";
    EXPECT_EQ(context->size(), Size(40, 24));
    // The bit queries and the drawing below act on the current context, so this has to come first.
    ASSERT_TRUE(context->makeCurrent());
    GLint bits[6] = {};
    const GLenum names[6] = {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_ALPHA_BITS, GL_DEPTH_BITS, GL_STENCIL_BITS};
    for (int i = 0; i < 6; ++i) glGetIntegerv(names[i], &bits[i]);
    EXPECT_EQ(bits[0], 8);
    EXPECT_EQ(bits[1], 8);
    EXPECT_EQ(bits[2], 8);
    EXPECT_EQ(bits[3], 8);
    EXPECT_EQ(bits[4], 0) << "nothing draws with depth";
    EXPECT_EQ(bits[5], 0) << "nothing draws with stencil";
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    uint8_t corner[4] = {};
    // Pixels count from 0, so (39, 23) is the last one of a 40 x 24 surface. The buffer starts as
    // zeros, so a green of 255 can only come from the clear.
    glReadPixels(39, 23, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner);
    EXPECT_EQ(corner[1], 255) << "the far corner belongs to the drawable";
    // Destroyed while it is the current context, the case most likely to disturb the other one.
    context.reset();
    // The shared context of the other tests stays usable.
    EXPECT_NE(enginetest::sharedRenderer(), nullptr);
}

TEST(HeadlessGLContext, RejectsInvalidSizeWithALogLine) {
    LogCapture log;
    // One zero side is enough for a refusal: the result is null, with a log line and no exception.
    EXPECT_EQ(HeadlessGLContext::create(0, 10), nullptr);
    EXPECT_TRUE(log.contains("HeadlessGLContext"));
}
