// The floor the runner is measured against: a process that only makes the headless EGL
// context and the renderer, draws one empty frame and reports it, as the runner does with
// --report-first-frame. Its start-up time and peak memory are what any program of ours pays.
#include <cstdio>
#include <memory>

#include "engine/core/Geometry.h"
#include "engine/platform/headless/HeadlessGLContext.h"
#include "engine/render/Renderer.h"

int main() {
    constexpr int kWidth = 720;
    constexpr int kHeight = 1280;
    std::unique_ptr<engine::HeadlessGLContext> context = engine::HeadlessGLContext::create(kWidth, kHeight);
    if (!context) return 1;
    engine::Renderer renderer;
    if (!renderer.init()) return 1;
    renderer.begin(engine::Size(kWidth, kHeight), engine::AffineTransform::identity());
    renderer.end();
    context->swapBuffers();
    std::printf("first-frame\n");
    std::fflush(stdout);
    return 0;
}
