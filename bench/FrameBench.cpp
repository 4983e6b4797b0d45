// Frame cost with many animated sprites: the update alone, the visit that fills the
// renderer's batches alone, and the whole frame drawn headless. Counters give the time per
// node next to the time per frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "engine/actions/Actions.h"
#include "engine/core/Random.h"
#include "engine/director/Director.h"
#include "bench/BenchGl.h"
#include "engine/platform/headless/HeadlessGLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

using bench::kFrameHeight;
using bench::kFrameWidth;
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 3;

using bench::gl;

// A fresh running scene of `count` sprites, each moving, turning and fading for ever.
engine::Scene* buildScene(int count) {
    engine::Director& director = engine::Director::instance();
    director.reset();
    director.setFrameSize(engine::Size(kFrameWidth, kFrameHeight));
    director.setDesignResolutionSize(kFrameWidth, kFrameHeight, engine::ResolutionPolicy::ShowAll);
    engine::seedRandom(1);
    engine::Texture2D* texture =
        engine::TextureCache::instance().addImage(engine::Image(32, 32, engine::packRgba(230, 80, 60, 255)), "bench-ball");
    engine::Scene* scene = engine::Scene::create();
    for (int i = 0; i < count; ++i) {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
        sprite->setPosition(engine::random01() * kFrameWidth, engine::random01() * kFrameHeight);
        sprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::MoveBy::create(1.0f, engine::Vec2(20, 10)), engine::RotateBy::create(0.5f, 90),
            engine::FadeOut::create(0.25f), engine::FadeIn::create(0.25f))));
        scene->addChild(sprite);
    }
    director.runWithScene(scene);
    director.step(kFrameSeconds);  // the scene switch: it enters and its actions start
    return scene;
}

void setCounters(benchmark::State& state, int count) {
    state.counters["nodes"] = count;
    state.counters["per_node"] = benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate |
                                                                      benchmark::Counter::kInvert);
}

bool ready(benchmark::State& state) {
    if (gl().renderer) return true;
    state.SkipWithError("no headless GL ES 2 context");
    return false;
}

// Actions, timers and the frame's bookkeeping, with drawing off.
void BM_FrameUpdate(benchmark::State& state) {
    if (!ready(state)) return;
    const int count = int(state.range(0));
    gl().context->makeCurrent();
    buildScene(count);
    engine::Director& director = engine::Director::instance();
    director.setRenderer(nullptr);
    for (auto _ : state) director.step(kFrameSeconds);
    setCounters(state, count);
    director.reset();
}

// The visit: transforms and quads queued into the renderer's batches. The renderer's own
// sort, merge and draw in end() are left out of the timing.
void BM_FrameVisit(benchmark::State& state) {
    if (!ready(state)) return;
    const int count = int(state.range(0));
    gl().context->makeCurrent();
    engine::Scene* scene = buildScene(count);
    engine::Renderer& renderer = *gl().renderer;
    for (int i = 0; i < kWarmUpFrames; ++i) {
        renderer.begin(engine::Size(kFrameWidth, kFrameHeight), engine::AffineTransform::identity());
        scene->visit(renderer, engine::AffineTransform::identity());
        renderer.end();
    }
    for (auto _ : state) {
        renderer.begin(engine::Size(kFrameWidth, kFrameHeight), engine::AffineTransform::identity());
        scene->visit(renderer, engine::AffineTransform::identity());
        state.PauseTiming();
        renderer.end();
        state.ResumeTiming();
    }
    setCounters(state, count);
    engine::Director::instance().reset();
}

// One whole frame: update, visit, batching, drawing and waiting for the GPU to finish.
void BM_FrameDrawn(benchmark::State& state) {
    if (!ready(state)) return;
    const int count = int(state.range(0));
    gl().context->makeCurrent();
    buildScene(count);
    engine::Director& director = engine::Director::instance();
    director.setRenderer(gl().renderer.get());
    // The first draws compile and upload (shaders, the texture); frames after them are the cost.
    for (int i = 0; i < kWarmUpFrames; ++i) {
        director.step(kFrameSeconds);
        gl().context->swapBuffers();
    }
    for (auto _ : state) {
        director.step(kFrameSeconds);
        gl().context->swapBuffers();
    }
    state.counters["draw_calls"] = double(gl().renderer->getLastDrawCallCount());
    setCounters(state, count);
    director.reset();
}

BENCHMARK(BM_FrameUpdate)->Arg(1000)->Arg(10000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameVisit)->Arg(1000)->Arg(10000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameDrawn)->Arg(1000)->Arg(10000)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
