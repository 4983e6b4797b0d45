// Scheduler bookkeeping with many targets: starting a timer on each, asking whether each is
// scheduled, and removing them one by one between frames.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scheduler/Scheduler.h"

namespace {

// Its tick does nothing, so the timings show the scheduler's own cost. Each benchmark here makes
// its targets first, hangs timers for them on the one shared Scheduler, and calls reset() on it
// before the targets go out of scope.
class Target : public engine::Node {
public:
    ENGINE_CREATE_FUNC(Target)
    void tick(float) {}
};

// The returned RefPtrs hold a reference to each target, which lets the benchmarks hand bare
// pointers to the scheduler for as long as they keep the vector.
std::vector<engine::RefPtr<Target>> makeTargets(int count) {
    std::vector<engine::RefPtr<Target>> targets;
    targets.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) targets.emplace_back(Target::create());
    return targets;
}

void BM_ScheduleMany(benchmark::State& state) {
    const auto targets = makeTargets(static_cast<int>(state.range(0)));
    auto& scheduler = engine::Scheduler::instance();
    for (auto _ : state) {
        for (const auto& target : targets) {
            scheduler.schedule(schedule_selector(Target::tick), target.get(), 0, false);
        }
        // Without the reset, every pass after the first would schedule targets that already have
        // this timer, which is a different case from a first start.
        state.PauseTiming();
        scheduler.reset();
        state.ResumeTiming();
    }
}

void BM_IsScheduledMany(benchmark::State& state) {
    const auto targets = makeTargets(static_cast<int>(state.range(0)));
    auto& scheduler = engine::Scheduler::instance();
    for (const auto& target : targets) {
        // A lambda cannot be named again later, so the timer goes under a string key. All targets
        // use the same key, and only the target pointer tells the timers apart.
        scheduler.schedule([](float) {}, target.get(), 0, false, "key");
    }
    for (auto _ : state) {
        for (const auto& target : targets) {
            benchmark::DoNotOptimize(scheduler.isScheduled("key", target.get()));
        }
    }
    scheduler.reset();
}

void BM_UnscheduleMany(benchmark::State& state) {
    const auto targets = makeTargets(static_cast<int>(state.range(0)));
    auto& scheduler = engine::Scheduler::instance();
    for (auto _ : state) {
        // A pass uses up its timers, so they are put back off the clock before the next one.
        state.PauseTiming();
        for (const auto& target : targets) {
            scheduler.schedule(schedule_selector(Target::tick), target.get(), 0, false);
        }
        state.ResumeTiming();
        for (const auto& target : targets) {
            scheduler.unschedule(schedule_selector(Target::tick), target.get());
        }
    }
    scheduler.reset();
}

}  // namespace

// One iteration covers all 10000 targets: a reported 1 ms means 100 ns per target.
BENCHMARK(BM_ScheduleMany)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IsScheduledMany)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnscheduleMany)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
