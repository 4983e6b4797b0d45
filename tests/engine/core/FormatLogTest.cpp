/*
 * Checks printf-style formatting and the capture of log lines. A capture collects what is logged
 * while it is in scope, from other threads too, and nested captures hand over to the innermost
 * one.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Format.h"
#include "engine/core/Log.h"

TEST(Format, FormatsLikePrintfIncludingLongOutput) {
    EXPECT_EQ(engine::format("%s_%02d.png", "door", 3), "door_03.png");
    // 2.25 is exact in binary and lies halfway, so it is rounded to the even digit: 2.2, not 2.3.
    EXPECT_EQ(engine::format("%.1f", 2.25), "2.2");
    std::string longText(5000, 'x');
    EXPECT_EQ(engine::format("[%s]", longText.c_str()).size(), 5002u);
    EXPECT_EQ(engine::format("%s", ""), "");
}

TEST(Log, CaptureSeesLinesFromEveryThreadAndRestoresAfter) {
    {
        engine::LogCapture capture;
        engine::logWarning("missing file %s", "a.png");
        std::thread other([] { engine::logError("from worker %d", 7); });
        // Joining first guarantees that the worker's line has been written before it is looked
        // for.
        other.join();
        EXPECT_TRUE(capture.contains("missing file a.png"));
        EXPECT_TRUE(capture.contains("from worker 7"));
        EXPECT_EQ(capture.lines().size(), 2u);
    }
    engine::LogCapture outer;
    {
        engine::LogCapture inner;
        engine::logInfo("inner only");
        EXPECT_TRUE(inner.contains("inner only"));
    }
    // Logged after the inner capture is destroyed, so it arrives only if the outer one was put
    // back.
    engine::logInfo("outer again");
    EXPECT_FALSE(outer.contains("inner only"));
    EXPECT_TRUE(outer.contains("outer again"));
}
