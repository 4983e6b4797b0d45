// Skeleton cost: 100 animated skeletons of 30 bones and 10 weighted meshes each (with an IK
// constraint and bezier keys), their per-frame update (animation, constraints, world
// transforms) and their drawing (mesh vertices, batching, the GL draw, headless).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Format.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "bench/BenchGl.h"
#include "engine/platform/headless/HeadlessGLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonJson.h"

namespace {

using bench::kFrameHeight;
using bench::kFrameWidth;
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kSkeletons = 100;
constexpr int kLimbs = 5;          // 5 chains of 5 bones and an IK goal below the root: 31 bones
constexpr int kBonesPerLimb = 5;
// Keep this a multiple of kLimbs, because the division per limb is in integers: 12 would still
// make 10. A third mesh on a limb would be weighted to its goal bone.
constexpr int kMeshes = 10;        // two per limb, each a 4 x 4 grid weighted over two bones

using bench::gl;

// Bones, timelines and the IK constraints all refer to a bone by this name, so each of them has to
// get it from here.
std::string boneName(int limb, int i) { return engine::format("l%d_%d", limb, i); }

// Builds the skeleton's JSON in one pass over the limbs, adding to separate lists that the last
// statement joins. Mesh vertices refer to bones by their place in the bone list, so the order of
// the appends matters.
std::string skeletonJson() {
    // The root takes index 0, and being there already it lets every later bone start with a comma.
    std::string bones = R"({"name": "root"})";
    std::string slots, skins, timelines, ik;
    for (int limb = 0; limb < kLimbs; ++limb) {
        for (int i = 0; i < kBonesPerLimb; ++i) {
            const std::string parent = i == 0 ? "root" : boneName(limb, i - 1);
            // A limb's first bone sits on the root, turned by 72 degrees per limb, so limb 2
            // points to 144. The others start 20 along their parent, at its tip, bent by 8.
            bones += engine::format(R"(, {"name": "%s", "parent": "%s", "length": 20, "x": %d, "rotation": %d})",
                                    boneName(limb, i).c_str(), parent.c_str(), i == 0 ? 0 : 20, i == 0 ? limb * 72 : 8);
            // Curve numbers are control points in absolute time and value. The rotation goes from
            // 0 to 20 at 0.5 s and is back at 0 at 1 s, where the loop starts again.
            timelines += engine::format(R"(%s"%s": {"rotate": [{"curve": [0.3, 0, 0.7, 20]}, {"time": 0.5, "value": 20,
                "curve": [0.8, 20, 0.9, 0]}, {"time": 1}], "translate": [{}, {"time": 1, "x": 2, "y": 1}]})",
                                        timelines.empty() ? "" : ", ", boneName(limb, i).c_str());
        }
        // The goal follows its limb's five bones, so a limb fills six places in the list: limb 1
        // has bones 7 to 11 and its goal at 12.
        bones += engine::format(R"(, {"name": "goal%d", "parent": "root", "x": %d, "y": %d})", limb, 30 + limb * 5, 40);
        // Bones 3 and 4 are the last two of the chain, parent and child, as a two-bone constraint
        // needs. The numbers are tied to kBonesPerLimb being 5.
        ik += engine::format(R"(%s{"name": "reach%d", "bones": ["%s", "%s"], "target": "goal%d"})", ik.empty() ? "" : ", ",
                             limb, boneName(limb, 3).c_str(), boneName(limb, 4).c_str(), limb);
        for (int m = 0; m < kMeshes / kLimbs; ++m) {
            const std::string slot = engine::format("s%d_%d", limb, m);
            std::string uvs, vertices, triangles;
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) {
                    // The second bone's share runs from 0 in the left column to 1 in the right,
                    // and the first bone gets the rest, so the two always add up to 1.
                    const float w = float(x) / 3;
                    uvs += engine::format("%s%g, %g", uvs.empty() ? "" : ", ", double(x) / 3, double(y) / 3);
                    // A vertex is its bone count, then index, x, y and weight for each bone. Mesh
                    // 1 of limb 1 uses bones 9 and 10. Positions are local to each bone, hence the
                    // 20 taken off x for the second, which starts 20 along the first.
                    vertices += engine::format("%s2, %d, %g, %g, %g, %d, %g, %g, %g", vertices.empty() ? "" : ", ",
                                               1 + limb * (kBonesPerLimb + 1) + m * 2, double(x * 13), double(y * 4 - 6),
                                               double(1 - w), 2 + limb * (kBonesPerLimb + 1) + m * 2, double(x * 13 - 20),
                                               double(y * 4 - 6), double(w));
                    // The last column and row start no cell. Cell 0 gives triangles 0, 1, 5 and 0,
                    // 5, 4; the nine cells make 18 triangles.
                    if (x < 3 && y < 3) {
                        const int i = y * 4 + x;
                        triangles += engine::format("%s%d, %d, %d, %d, %d, %d", triangles.empty() ? "" : ", ", i, i + 1,
                                                    i + 5, i, i + 5, i + 4);
                    }
                }
            slots += engine::format(R"(%s{"name": "%s", "bone": "root", "attachment": "skin"})", slots.empty() ? "" : ", ",
                                    slot.c_str());
            // The key "skin" must match the slot's attachment name, and "paint" the region name in
            // the atlas text.
            skins += engine::format(R"(%s"%s": {"skin": {"type": "mesh", "path": "paint", "uvs": [%s], "triangles": [%s],
                "vertices": [%s], "hull": 4}})",
                                    skins.empty() ? "" : ", ", slot.c_str(), uvs.c_str(), triangles.c_str(),
                                    vertices.c_str());
        }
    }
    return engine::format(R"({"skeleton": {"spine": "4.1.23"}, "bones": [%s], "slots": [%s], "ik": [%s],
        "skins": [{"name": "default", "attachments": {%s}}], "animations": {"wave": {"bones": {%s}}}})",
                          bones.c_str(), slots.c_str(), ik.c_str(), skins.c_str(), timelines.c_str());
}

// All nodes are made from the same data. An empty node list means that loading failed.
struct Scene {
    std::shared_ptr<engine::SkeletonData> data;
    std::vector<engine::RefPtr<engine::SkeletonAnimation>> nodes;
};

// Built on the first call and kept until exit, so the benchmarks share the nodes and each goes on
// from the pose the last one left. A failed load is kept too, not tried again.
Scene& scene() {
    static Scene made = [] {
        Scene s;
        const std::string dir = "/tmp/morvane-skeleton-bench";
        std::system(("mkdir -p " + dir).c_str());
        engine::Image(64, 64, engine::packRgba(200, 120, 90, 255)).savePng(dir + "/paint.png");
        auto atlas = engine::SkeletonAtlas::createFromText("paint.png\nsize: 64, 64\npaint\nbounds: 0, 0, 64, 64\n",
                                                           dir + "/", "bench.atlas");
        s.data = engine::SkeletonJson::readText(skeletonJson(), atlas, 1, "bench.json");
        if (!s.data) return s;
        for (int i = 0; i < kSkeletons; ++i) {
            engine::RefPtr<engine::SkeletonAnimation> node = engine::SkeletonAnimation::createWithData(s.data);
            // Ten to a row: skeleton 37 is in column 7, row 3, at 522, 440. The last stands at
            // 654, 1160, still inside the 720 x 1280 frame.
            const int column = i % 10, row = i / 10;
            node->setPosition(float(60 + column * 66), float(80 + row * 120));
            node->setAnimation(0, "wave", true);
            // Starts each skeleton 10 ms further into the one-second animation, the last at 0.99
            // s, so that they don't all share one pose.
            node->update(float(i) * 0.01f);
            s.nodes.push_back(node);
        }
        return s;
    }();
    return made;
}

// SkipWithError does not leave the benchmark function, so the caller has to return when this gives
// false.
bool ready(benchmark::State& state) {
    if (!gl().renderer) {
        state.SkipWithError("no headless GL ES 2 context");
        return false;
    }
    // Comes before the first scene() call, so that the context is current while the skeletons are
    // made.
    gl().context->makeCurrent();
    if (scene().nodes.empty()) {
        state.SkipWithError("the benchmark skeleton did not load");
        return false;
    }
    return true;
}

void counters(benchmark::State& state) {
    state.counters["skeletons"] = kSkeletons;
    state.counters["bones"] = double(scene().data->bones.size());
    // The inverted rate gives time per skeleton: a 5 ms iteration over 100 skeletons shows as 50
    // microseconds.
    state.counters["per_skeleton"] = benchmark::Counter(double(kSkeletons), benchmark::Counter::kIsIterationInvariantRate |
                                                                              benchmark::Counter::kInvert);
}

// Animation state, timelines, IK and world transforms of every skeleton for one frame.
void BM_SkeletonUpdate(benchmark::State& state) {
    if (!ready(state)) return;
    for (auto _ : state)
        for (auto& node : scene().nodes) node->update(kFrameSeconds);
    counters(state);
}

// The visit alone: weighted mesh vertices and triangles queued into the renderer's batches
// (its sort, merge and GL draw in end() are left out of the timing).
void BM_SkeletonVisit(benchmark::State& state) {
    if (!ready(state)) return;
    engine::Renderer& renderer = *gl().renderer;
    for (auto _ : state) {
        renderer.begin(engine::Size(kFrameWidth, kFrameHeight), engine::AffineTransform::identity());
        for (auto& node : scene().nodes) node->visit(renderer, engine::AffineTransform::identity());
        // Each begin() still needs its end(), so that runs with the clock stopped.
        state.PauseTiming();
        renderer.end();
        state.ResumeTiming();
    }
    counters(state);
}

// Drawing every skeleton: weighted mesh vertices, batches, the GL draw and its finish.
void BM_SkeletonDraw(benchmark::State& state) {
    if (!ready(state)) return;
    engine::Renderer& renderer = *gl().renderer;
    auto frame = [&] {
        renderer.begin(engine::Size(kFrameWidth, kFrameHeight), engine::AffineTransform::identity());
        for (auto& node : scene().nodes) node->visit(renderer, engine::AffineTransform::identity());
        renderer.end();
        gl().context->swapBuffers();
    };
    // The first draws carry one-off costs such as shader and texture set-up, so three frames go by
    // untimed.
    for (int i = 0; i < 3; ++i) frame();
    for (auto _ : state) frame();
    // Read after the loop, this is the count of the last frame drawn.
    state.counters["draw_calls"] = double(renderer.getLastDrawCallCount());
    counters(state);
}

// Both, as a frame spends them.
void BM_SkeletonFrame(benchmark::State& state) {
    if (!ready(state)) return;
    engine::Renderer& renderer = *gl().renderer;
    for (auto _ : state) {
        // Updating first means each frame is built from a new pose, while BM_SkeletonDraw repeats
        // the same one.
        for (auto& node : scene().nodes) node->update(kFrameSeconds);
        renderer.begin(engine::Size(kFrameWidth, kFrameHeight), engine::AffineTransform::identity());
        for (auto& node : scene().nodes) node->visit(renderer, engine::AffineTransform::identity());
        renderer.end();
        gl().context->swapBuffers();
    }
    counters(state);
}

// Wall time is measured because work on a driver's own threads would not show in this thread's
// processor time.
BENCHMARK(BM_SkeletonUpdate)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkeletonVisit)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkeletonDraw)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkeletonFrame)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
