// The headless GL context and renderer a drawing benchmark shares across its cases, made
// once on first use; the renderer is null when the context or its set-up failed.
#pragma once

#include <memory>

#include "engine/platform/headless/HeadlessGLContext.h"
#include "engine/render/Renderer.h"

namespace bench {

constexpr int kFrameWidth = 720;
constexpr int kFrameHeight = 1280;

struct Gl {
    std::unique_ptr<engine::HeadlessGLContext> context;
    std::unique_ptr<engine::Renderer> renderer;
};

inline Gl& gl() {
    static Gl instance = [] {
        Gl made;
        made.context = engine::HeadlessGLContext::create(kFrameWidth, kFrameHeight);
        if (made.context) {
            made.renderer = std::make_unique<engine::Renderer>();
            if (!made.renderer->init()) made.renderer.reset();
        }
        return made;
    }();
    return instance;
}

}  // namespace bench
