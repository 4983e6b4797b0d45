// Shared pieces of the drawing tests: one headless GL context for the process, a renderer,
// frame capture and pixel comparison.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace enginetest {

constexpr int kFrameSize = 64;

// The process-wide context and renderer; fails the current test loudly when EGL is missing.
engine::Renderer* sharedRenderer();

// Draws one frame of kFrameSize square (1 design unit = 1 pixel, y up) cleared to opaque
// black and returns its pixels, top row first.
engine::Image drawFrame(const std::function<void(engine::Renderer&)>& submit);

// The pixel at design point (x, y) of a frame captured by drawFrame.
uint32_t pixelAtDesign(const engine::Image& frame, int x, int y);

// "#RRGGBBAA" for readable failure messages.
std::string rgbaText(uint32_t rgba);

::testing::AssertionResult pixelNear(const engine::Image& frame, int x, int y, uint32_t expected,
                                     int tolerance = 3);

// A directory removed with its contents when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace enginetest
