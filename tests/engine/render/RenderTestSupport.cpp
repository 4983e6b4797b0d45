// Headless context, frame capture and pixel helpers for the drawing tests.
#include "RenderTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/platform/headless/HeadlessGLContext.h"

namespace enginetest {

using namespace engine;

// Context and renderer are attempted once per process: `tried` is set before the work, so after a
// failure later calls return null without retrying, and each adds a failure to the running test.
Renderer* sharedRenderer() {
    // Never destroyed: at exit the GL driver's own clean-up may already have run, and
    // tearing a context down after it is a race with its worker threads.
    static HeadlessGLContext* context = nullptr;
    static Renderer* renderer = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        context = HeadlessGLContext::create(kFrameSize, kFrameSize).release();
        if (context) {
            auto made = std::make_unique<Renderer>();
            // When init() fails, `made` deletes the renderer and the pointer stays null, though
            // the context is kept.
            if (made->init()) renderer = made.release();
        }
    }
    if (context) context->makeCurrent();
    if (!renderer) ADD_FAILURE() << "no headless GL ES 2 context: EGL surfaceless must work here";
    return renderer;
}

Image drawFrame(const std::function<void(Renderer&)>& submit) {
    Renderer* renderer = sharedRenderer();
    // The empty image makes a later pixelNear fail with its own message.
    if (!renderer) return {};
    renderer->setClearColor(Color4F(0, 0, 0, 1));
    renderer->begin(Size(kFrameSize, kFrameSize), AffineTransform::identity());
    submit(*renderer);
    renderer->end();
    return renderer->readPixels(0, 0, kFrameSize, kFrameSize);
}

uint32_t pixelAtDesign(const Image& frame, int x, int y) {
    // Design y points up while rows run top first: in a 64-row frame y = 0 reads row 63 and y = 63
    // reads row 0.
    return frame.pixelAt(x, frame.height() - 1 - y);
}

std::string rgbaText(uint32_t rgba) {
    char text[16];
    std::snprintf(text, sizeof text, "#%08X", rgba);
    return text;
}

::testing::AssertionResult pixelNear(const Image& frame, int x, int y, uint32_t expected, int tolerance) {
    if (frame.empty()) return ::testing::AssertionFailure() << "no frame was captured";
    uint32_t actual = pixelAtDesign(frame, x, y);
    // Each 8-bit channel is compared alone: at tolerance 3, 128 against 125 passes and 128 against
    // 124 fails.
    for (int shift = 0; shift < 32; shift += 8) {
        int a = int((actual >> shift) & 0xff), e = int((expected >> shift) & 0xff);
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << rgbaText(actual)
                                                 << ", expected " << rgbaText(expected);
    }
    return ::testing::AssertionSuccess();
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "engine-render-XXXXXX").string();
    // mkdtemp fills in the X's in place, so it needs a writable buffer. On failure path_ stays
    // empty and the destructor removes nothing.
    if (char* made = mkdtemp(pattern.data())) path_ = made;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // With the error_code overload, a failed removal does not throw out of the destructor.
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace enginetest
