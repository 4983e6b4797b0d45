// A named skeleton animation: keyed timelines of bones, slots, constraints, deforms and
// the drawing order, plus event keys, sampled at a time and blended into a skeleton's pose.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Skeleton;
class SkeletonEvent;
struct SkeletonEventData;

namespace detail {
class Timeline;
}

struct EventKey {
    float time = 0;
    const SkeletonEventData* data = nullptr;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

class SkeletonClip {
public:
    SkeletonClip();
    ~SkeletonClip();
    SkeletonClip(const SkeletonClip&) = delete;
    SkeletonClip& operator=(const SkeletonClip&) = delete;

    const std::string& getName() const { return name_; }
    float getDuration() const { return duration_; }

    // Poses `skeleton` at `time` (wrapped into the duration when looping, else clamped),
    // moving each keyed value `alpha` of the way from its current value (1 replaces it).
    // Attachment and draw-order keys apply whenever alpha > 0. Values no timeline keys stay.
    void apply(Skeleton& skeleton, float time, bool loop, float alpha) const;
    // Events in (lastTime, time] of the track's running time, looping as needed, in order.
    void collectEvents(float lastTime, float time, bool loop, std::vector<SkeletonEvent>& out) const;

    std::string name_;
    float duration_ = 0;
    std::vector<std::unique_ptr<detail::Timeline>> timelines_;
    std::vector<EventKey> events_;  // sorted by time
};

}  // namespace engine
