// Sampling of keyed timelines (linear between keys, held before the first and after the
// last) and blending of the sampled values into a skeleton.
#include "engine/skeleton/SkeletonClip.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {

namespace {

// Index of the first key later than t (keys are sorted by time).
template <class Key>
size_t firstKeyAfter(const std::vector<Key>& keys, float t) {
    return size_t(std::upper_bound(keys.begin(), keys.end(), t,
                                   [](float time, const Key& key) { return time < key.time; }) -
                  keys.begin());
}

// The blend position between the keys around t: (index of the earlier key, fraction).
template <class Key>
std::pair<size_t, float> locate(const std::vector<Key>& keys, float t) {
    size_t after = firstKeyAfter(keys, t);
    if (after == 0) return {0, 0.0f};
    if (after == keys.size()) return {keys.size() - 1, 0.0f};
    const Key& a = keys[after - 1];
    const Key& b = keys[after];
    float span = b.time - a.time;
    return {after - 1, span > 0 ? (t - a.time) / span : 0.0f};
}

float wrapDegrees(float angle) {
    angle = std::fmod(angle, 360.0f);
    if (angle > 180) angle -= 360;
    if (angle < -180) angle += 360;
    return angle;
}

// Loops above this many per step are skipped for events: a hostile step cannot stall us.
constexpr long kMaxEventLoops = 1000;

}  // namespace

void SkeletonClip::apply(Skeleton& skeleton, float time, bool loop, float alpha) const {
    float t = std::max(time, 0.0f);
    if (loop && duration_ > 0) t = std::fmod(t, duration_);
    else t = std::min(t, duration_);
    auto& bones = skeleton.getBones();
    for (const BoneTimeline& timeline : bones_) {
        Bone& bone = *bones[size_t(timeline.bone)];
        const BoneData& setup = bone.getData();
        if (!timeline.rotate.empty()) {
            auto [i, f] = locate(timeline.rotate, t);
            float angle = timeline.rotate[i].angle;
            if (f > 0) angle += (timeline.rotate[i + 1].angle - angle) * f;
            bone.rotation += wrapDegrees(setup.rotation + angle - bone.rotation) * alpha;
        }
        if (!timeline.translate.empty()) {
            auto [i, f] = locate(timeline.translate, t);
            float x = timeline.translate[i].x, y = timeline.translate[i].y;
            if (f > 0) {
                x += (timeline.translate[i + 1].x - x) * f;
                y += (timeline.translate[i + 1].y - y) * f;
            }
            bone.x += (setup.x + x - bone.x) * alpha;
            bone.y += (setup.y + y - bone.y) * alpha;
        }
        if (!timeline.scale.empty()) {
            auto [i, f] = locate(timeline.scale, t);
            float x = timeline.scale[i].x, y = timeline.scale[i].y;
            if (f > 0) {
                x += (timeline.scale[i + 1].x - x) * f;
                y += (timeline.scale[i + 1].y - y) * f;
            }
            bone.scaleX += (setup.scaleX * x - bone.scaleX) * alpha;
            bone.scaleY += (setup.scaleY * y - bone.scaleY) * alpha;
        }
    }
    if (alpha <= 0) return;
    auto& slots = skeleton.getSlots();
    for (const SlotTimeline& timeline : slots_) {
        size_t after = firstKeyAfter(timeline.attachment, t);
        if (after == 0) continue;
        const AttachmentKey& key = timeline.attachment[after - 1];
        slots[size_t(timeline.slot)]->setAttachment(
            key.clear ? nullptr : skeleton.getAttachment(timeline.slot, key.name));
    }
}

void SkeletonClip::collectEvents(float lastTime, float time, bool loop,
                                 std::vector<SkeletonEvent>& out) const {
    if (events_.empty() || time <= lastTime) return;
    auto emit = [&](const EventKey& key, float at) {
        SkeletonEvent event(*key.data, at);
        event.intValue = key.intValue;
        event.floatValue = key.floatValue;
        event.stringValue = key.stringValue;
        out.push_back(std::move(event));
    };
    if (!loop || duration_ <= 0) {
        float end = std::min(time, duration_);
        for (const EventKey& key : events_)
            if (key.time > lastTime && key.time <= end) emit(key, key.time);
        return;
    }
    long first = lastTime < 0 ? 0 : long(std::floor(lastTime / duration_));
    long last = long(std::floor(time / duration_));
    first = std::max(first, last - kMaxEventLoops);
    for (long k = first; k <= last; ++k) {
        for (const EventKey& key : events_) {
            float at = float(k) * duration_ + key.time;
            if (at > lastTime && at <= time) emit(key, key.time);
        }
    }
}

}  // namespace engine
