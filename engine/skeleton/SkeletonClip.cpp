// Applying an animation's timelines at a time and collecting its events.
#include "engine/skeleton/SkeletonClip.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/detail/Timelines.h"

namespace engine {

namespace {
// Loops above this many per step are skipped for events: a hostile step cannot stall us.
constexpr double kMaxEventLoops = 1000;
}  // namespace

SkeletonClip::SkeletonClip() = default;
SkeletonClip::~SkeletonClip() = default;

void SkeletonClip::apply(Skeleton& skeleton, float time, bool loop, float alpha) const {
    float t = std::isfinite(time) ? std::max(time, 0.0f) : 0.0f;
    if (loop && duration_ > 0) t = std::fmod(t, duration_);
    else t = std::min(t, duration_);
    for (const auto& timeline : timelines_) timeline->apply(skeleton, t, alpha);
}

void SkeletonClip::collectEvents(float lastTime, float time, bool loop, std::vector<SkeletonEvent>& out) const {
    if (events_.empty() || !(time > lastTime) || !std::isfinite(time)) return;
    auto emit = [&](const EventKey& key) {
        SkeletonEvent event(*key.data, key.time);
        event.intValue = key.intValue;
        event.floatValue = key.floatValue;
        event.stringValue = key.stringValue;
        out.push_back(std::move(event));
    };
    if (!loop || duration_ <= 0) {
        const float end = std::min(time, duration_);
        for (const EventKey& key : events_)
            if (key.time > lastTime && key.time <= end) emit(key);
        return;
    }
    // In double and bounded before any conversion: a tiny duration makes the loop numbers
    // far larger than any integer type holds.
    const double duration = duration_;
    double first = lastTime < 0 ? 0 : std::floor(double(lastTime) / duration);
    const double last = std::floor(double(time) / duration);
    if (!std::isfinite(first) || !std::isfinite(last)) return;
    first = std::max(first, last - kMaxEventLoops);
    const int loops = int(std::min(last - first, kMaxEventLoops));
    for (int n = 0; n <= loops; ++n) {
        const double k = first + n;
        for (const EventKey& key : events_) {
            const double at = k * duration + double(key.time);
            if (at > double(lastTime) && at <= double(time)) emit(key);
        }
    }
}

}  // namespace engine
