// A named skeleton animation: keyed timelines of bone rotation, translation and scale, slot
// attachments and events, sampled at a time and blended into a skeleton's pose.
#pragma once

#include <string>
#include <vector>

namespace engine {

class Skeleton;
class SkeletonEvent;
struct SkeletonEventData;

struct RotateKey { float time = 0, angle = 0; };
struct PairKey { float time = 0, x = 0, y = 0; };
struct AttachmentKey { float time = 0; std::string name; bool clear = false; };

struct BoneTimeline {
    int bone = 0;
    std::vector<RotateKey> rotate;     // degrees added to the setup rotation
    std::vector<PairKey> translate;    // added to the setup position
    std::vector<PairKey> scale;        // multiplies the setup scale
};

struct SlotTimeline {
    int slot = 0;
    std::vector<AttachmentKey> attachment;  // steps: each key holds until the next
};

struct EventKey {
    float time = 0;
    const SkeletonEventData* data = nullptr;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

class SkeletonClip {
public:
    const std::string& getName() const { return name_; }
    float getDuration() const { return duration_; }

    // Poses `skeleton` at `time` (wrapped into the duration when looping, else clamped),
    // moving each keyed value `alpha` of the way from its current value (1 replaces it).
    // Attachment keys apply whenever alpha > 0. Values no timeline keys stay as they are.
    void apply(Skeleton& skeleton, float time, bool loop, float alpha) const;
    // Events in (lastTime, time] of the track's running time, looping as needed, in order.
    void collectEvents(float lastTime, float time, bool loop, std::vector<SkeletonEvent>& out) const;

    std::string name_;
    float duration_ = 0;
    std::vector<BoneTimeline> bones_;
    std::vector<SlotTimeline> slots_;
    std::vector<EventKey> events_;  // sorted by time
};

}  // namespace engine
