// Sampling keyed values and blending them into a skeleton.
#include "engine/skeleton/detail/Timelines.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/detail/Constraints.h"

namespace engine::detail {

namespace {

// Turns keyed animation values into changes on a live skeleton. Each apply() finds the key in
// force at the given time, works out the wanted state and, for numeric values, moves the current
// one towards it by alpha: 0 leaves it alone, 1 replaces it. Curve timelines share one set of
// times, kinds and handles. Attachments, draw order and bend directions cannot be mixed, so they
// switch whole once alpha is above 0. Keys have to be added in ascending time, because the lookups
// are binary searches.
float cubic(float p0, float p1, float p2, float p3, float s) {
    const float r = 1 - s;
    return r * r * r * p0 + 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s * p3;
}

// Index of the last key at or before `time`, or -1 before the first key.
long keyAt(const std::vector<float>& times, float time) {
    // With keys at 0, 1, 1 and 2, time 1 gives upper bound 3 and so index 2: of keys sharing a
    // time, the last wins.
    return long(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
}

float& colorChannel(Slot& slot, ColorChannel channel) {
    switch (channel) {
        case ColorChannel::R: return slot.color.r;
        case ColorChannel::G: return slot.color.g;
        case ColorChannel::B: return slot.color.b;
        case ColorChannel::A: return slot.color.a;
        case ColorChannel::DarkR: return slot.darkColor.r;
        case ColorChannel::DarkG: return slot.darkColor.g;
        case ColorChannel::DarkB: return slot.darkColor.b;
    }
    return slot.color.a;
}

}  // namespace

float bezierValue(float t0, float v0, float cx1, float cy1, float cx2, float cy2, float t1, float v1, float time) {
    if (t1 <= t0) return v1;
    // Handles kept inside [t0, t1] make time rise steadily with the curve parameter, which the
    // bisection relies on. std::clamp itself needs t0 <= t1, ensured by the test above.
    cx1 = std::clamp(cx1, t0, t1);
    cx2 = std::clamp(cx2, t0, t1);
    float low = 0, high = 1;
    // Finds the parameter for the time, halving the range 24 times. From (0, 0) to (1, 10) with
    // handles (0.5, 0) and (0.5, 10), time 0.5 settles at parameter 0.5 and gives 5.
    for (int i = 0; i < 24; ++i) {
        const float mid = (low + high) / 2;
        if (cubic(t0, cx1, cx2, t1, mid) < time) low = mid;
        else high = mid;
    }
    return cubic(v0, cy1, cy2, v1, (low + high) / 2);
}

void CurveTimeline::addKey(float time, const float* values) {
    times_.push_back(time);
    values_.insert(values_.end(), values, values + channels_);
    kinds_.push_back(CurveKind::Linear);
    // Linear and stepped keys get handle slots too, so the offset (key * channels_ + channel) * 4
    // holds for every key.
    handles_.resize(handles_.size() + 4 * channels_, 0.0f);
}

// The kind belongs to the key but the handles to a channel, so a bezier key needs this call for
// each of its channels; handles not set stay zero. With 3 channels, key 2, channel 1 starts at (2
// * 3 + 1) * 4 = 28.
void CurveTimeline::setBezier(size_t key, size_t channel, float cx1, float cy1, float cx2, float cy2) {
    kinds_[key] = CurveKind::Bezier;
    float* h = &handles_[(key * channels_ + channel) * 4];
    h[0] = cx1;
    h[1] = cy1;
    h[2] = cx2;
    h[3] = cy2;
}

long CurveTimeline::keyIndex(float time) const { return keyAt(times_, time); }

// Needs a key after this one. The handles' values are read on the ramp's 0 to 1 scale, and values
// beyond it can push the result outside too.
float CurveTimeline::rampAt(size_t key, float time) const {
    const float* h = &handles_[key * channels_ * 4];
    return bezierValue(times_[key], 0, h[0], h[1], h[2], h[3], times_[key + 1], 1, time);
}

void CurveTimeline::sample(float time, float* out) const {
    const long key = keyAt(times_, time);
    if (key < 0) {
        std::copy(values_.begin(), values_.begin() + long(channels_), out);
        return;
    }
    const size_t k = size_t(key);
    const float* from = &values_[k * channels_];
    // The last key has no successor, so it holds like a stepped one; testing that first keeps the
    // reads of key k + 1 in range.
    if (k + 1 >= times_.size() || kinds_[k] == CurveKind::Stepped) {
        std::copy(from, from + channels_, out);
        return;
    }
    const float* to = from + channels_;
    const float t0 = times_[k], t1 = times_[k + 1];
    if (kinds_[k] == CurveKind::Linear) {
        const float f = t1 > t0 ? (time - t0) / (t1 - t0) : 1.0f;
        for (size_t c = 0; c < channels_; ++c) out[c] = from[c] + (to[c] - from[c]) * f;
        return;
    }
    for (size_t c = 0; c < channels_; ++c) {
        const float* h = &handles_[(k * channels_ + c) * 4];
        out[c] = bezierValue(t0, from[c], h[0], h[1], h[2], h[3], t1, to[c], time);
    }
}

void BoneTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
    if (getKeyCount() == 0) return;
    // sample() writes one float per channel, so the timeline may have at most eight.
    float values[8] = {};
    sample(time, values);
    Bone& bone = *skeleton.getBones()[size_t(bone_)];
    const BoneData& setup = bone.getData();
    // Keys are relative to the setup pose: rotation, position and shear add to it, scale
    // multiplies it. Setup scale 2, key 1.5, current scale 2 and alpha 0.5 give a target of 3 and
    // a result of 2.5.
    for (size_t c = 0; c < targets_.size(); ++c) {
        const float v = values[c];
        switch (targets_[c]) {
            case BoneChannel::Rotate:
                bone.rotation += wrapDegrees(setup.rotation + v - bone.rotation) * alpha;
                break;
            case BoneChannel::X: bone.x += (setup.x + v - bone.x) * alpha; break;
            case BoneChannel::Y: bone.y += (setup.y + v - bone.y) * alpha; break;
            case BoneChannel::ScaleX: bone.scaleX += (setup.scaleX * v - bone.scaleX) * alpha; break;
            case BoneChannel::ScaleY: bone.scaleY += (setup.scaleY * v - bone.scaleY) * alpha; break;
            case BoneChannel::ShearX: bone.shearX += (setup.shearX + v - bone.shearX) * alpha; break;
            case BoneChannel::ShearY: bone.shearY += (setup.shearY + v - bone.shearY) * alpha; break;
        }
    }
}

void SlotColorTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
    if (getKeyCount() == 0) return;
    float values[8] = {};
    sample(time, values);
    Slot& slot = *skeleton.getSlots()[size_t(slot_)];
    for (size_t c = 0; c < targets_.size(); ++c) {
        float& channel = colorChannel(slot, targets_[c]);
        // Color keys are absolute, not offsets from the setup color. A bezier may overshoot its
        // end values, hence the clamp before blending.
        channel += (std::clamp(values[c], 0.0f, 1.0f) - channel) * alpha;
    }
}

void IkTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
    if (getKeyCount() == 0) return;
    float values[2] = {};
    sample(time, values);
    IkConstraint& ik = skeleton.getIkConstraints()[size_t(constraint_)];
    ik.mix += (values[0] - ik.mix) * alpha;
    // bends_ needs one entry per key. Before the first key its bend applies, just as sample()
    // holds the first mix.
    if (alpha > 0 && !bends_.empty()) {
        const long key = keyIndex(time);
        ik.bendDirection = bends_[key < 0 ? 0 : size_t(key)];
    }
}

void TransformMixTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
    if (getKeyCount() == 0) return;
    float v[6] = {};
    sample(time, v);
    TransformConstraint& t = skeleton.getTransformConstraints()[size_t(constraint_)];
    t.mixRotate += (v[0] - t.mixRotate) * alpha;
    t.mixX += (v[1] - t.mixX) * alpha;
    t.mixY += (v[2] - t.mixY) * alpha;
    t.mixScaleX += (v[3] - t.mixScaleX) * alpha;
    t.mixScaleY += (v[4] - t.mixScaleY) * alpha;
    t.mixShearY += (v[5] - t.mixShearY) * alpha;
}

void AttachmentTimeline::addKey(float time, std::string name, bool clear) {
    keys_.push_back({time, std::move(name), clear});
}

void AttachmentTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
    if (alpha <= 0) return;
    auto after = std::upper_bound(keys_.begin(), keys_.end(), time,
                                  [](float t, const Key& key) { return t < key.time; });
    if (after == keys_.begin()) return;
    const Key& key = *(after - 1);
    skeleton.getSlots()[size_t(slot_)]->setAttachment(key.clear ? nullptr : skeleton.getAttachment(slot_, key.name));
}

void DeformTimeline::addKey(float time, std::vector<float> offsets) {
    const float zero = 0;
    // The value is a placeholder; this key supplies the time, kind and handles for the offsets at
    // the same index.
    CurveTimeline::addKey(time, &zero);
    offsets_.push_back(std::move(offsets));
}

void DeformTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
    Slot& slot = *skeleton.getSlots()[size_t(slot_)];
    const Attachment* shown = slot.getAttachment();
    if (!shown || (shown->getType() != AttachmentType::Mesh && shown->getType() != AttachmentType::BoundingBox))
        return;
    // The type test above makes the cast valid. Offsets fit one attachment's vertices, so they are
    // skipped while the slot shows something with another deform source.
    if (static_cast<const VertexAttachment*>(shown)->getDeformSource() != attachment_ || offsets_.empty()) return;
    const size_t count = offsets_.front().size();
    if (slot.deform.size() != count) slot.deform.assign(count, 0.0f);
    const long key = keyIndex(time);
    const size_t k = key < 0 ? 0 : size_t(key);
    const std::vector<float>& from = offsets_[k];
    float fraction = 0;
    // Before the first key and on the last one the fraction stays 0, which holds that key's
    // offsets.
    if (k + 1 < getKeyCount() && time > getTime(k)) {
        const float t0 = getTime(k), t1 = getTime(k + 1);
        switch (getKind(k)) {
            case CurveKind::Stepped: fraction = 0; break;
            case CurveKind::Linear: fraction = t1 > t0 ? (time - t0) / (t1 - t0) : 1; break;
            case CurveKind::Bezier: fraction = rampAt(k, time); break;
        }
    }
    const std::vector<float>& to = offsets_[std::min(k + 1, offsets_.size() - 1)];
    // The first key sets the length, so the other keys' arrays must be at least as long.
    for (size_t i = 0; i < count; ++i) {
        const float wanted = from[i] + (to[i] - from[i]) * fraction;
        slot.deform[i] += (wanted - slot.deform[i]) * alpha;
    }
}

void DrawOrderTimeline::addKey(float time, std::vector<int> order) {
    times_.push_back(time);
    orders_.push_back(std::move(order));
}

void DrawOrderTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
    if (alpha <= 0) return;
    const long key = keyAt(times_, time);
    if (key < 0) return;
    const std::vector<int>& order = orders_[size_t(key)];
    auto& slots = skeleton.getSlots();
    auto& drawOrder = skeleton.getDrawOrder();
    // Order {2, 0, 1} draws slot 2 first, at the back. A non-empty order needs an entry for each
    // slot.
    for (size_t i = 0; i < slots.size(); ++i)
        drawOrder[i] = slots[order.empty() ? i : size_t(order[i])].get();
}

}  // namespace engine::detail
