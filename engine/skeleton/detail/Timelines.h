// The timelines of an animation. A curve timeline holds keys of one or more channels and,
// per key, how the values move to the next key: straight, held (stepped) or along a cubic
// bezier whose handles are stored as absolute (time, value) points per channel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Skeleton;
class VertexAttachment;

namespace detail {

enum class CurveKind : uint8_t { Linear, Stepped, Bezier };

// The value at `time` on the cubic bezier from (t0, v0) to (t1, v1) with handles
// (cx1, cy1) and (cx2, cy2); the handles' times are clamped into [t0, t1].
float bezierValue(float t0, float v0, float cx1, float cy1, float cx2, float cy2, float t1, float v1, float time);

class Timeline {
public:
    virtual ~Timeline() = default;
    virtual void apply(Skeleton& skeleton, float time, float alpha) const = 0;
};

class CurveTimeline : public Timeline {
public:
    explicit CurveTimeline(size_t channels) : channels_(channels) {}
    size_t getChannels() const { return channels_; }
    size_t getKeyCount() const { return times_.size(); }
    float getTime(size_t key) const { return times_[key]; }
    float getValue(size_t key, size_t channel) const { return values_[key * channels_ + channel]; }
    void setValue(size_t key, size_t channel, float value) { values_[key * channels_ + channel] = value; }
    // Appends a linear key; `values` holds one number per channel.
    void addKey(float time, const float* values);
    void setStepped(size_t key) { kinds_[key] = CurveKind::Stepped; }
    void setBezier(size_t key, size_t channel, float cx1, float cy1, float cx2, float cy2);
    CurveKind getKind(size_t key) const { return kinds_[key]; }
    // Every channel at `time` (held before the first and after the last key); needs a key.
    void sample(float time, float* out) const;

protected:
    // The last key at or before `time`, -1 before the first.
    long keyIndex(float time) const;
    // Channel 0's bezier from key to key + 1 read as a ramp from 0 to 1.
    float rampAt(size_t key, float time) const;

private:
    size_t channels_;
    std::vector<float> times_;
    std::vector<float> values_;
    std::vector<CurveKind> kinds_;
    std::vector<float> handles_;  // 4 per key and channel
};

enum class BoneChannel : uint8_t { Rotate, X, Y, ScaleX, ScaleY, ShearX, ShearY };

class BoneTimeline : public CurveTimeline {
public:
    BoneTimeline(int bone, std::vector<BoneChannel> channels)
        : CurveTimeline(channels.size()), bone_(bone), targets_(std::move(channels)) {}
    void apply(Skeleton& skeleton, float time, float alpha) const override;

private:
    int bone_;
    std::vector<BoneChannel> targets_;
};

enum class ColorChannel : uint8_t { R, G, B, A, DarkR, DarkG, DarkB };

class SlotColorTimeline : public CurveTimeline {
public:
    SlotColorTimeline(int slot, std::vector<ColorChannel> channels)
        : CurveTimeline(channels.size()), slot_(slot), targets_(std::move(channels)) {}
    void apply(Skeleton& skeleton, float time, float alpha) const override;

private:
    int slot_;
    std::vector<ColorChannel> targets_;
};

// Channels: mix (and softness, read but not used).
class IkTimeline : public CurveTimeline {
public:
    IkTimeline(int constraint, size_t channels) : CurveTimeline(channels), constraint_(constraint) {}
    void addBend(int bendDirection) { bends_.push_back(bendDirection); }
    void apply(Skeleton& skeleton, float time, float alpha) const override;

private:
    int constraint_;
    std::vector<int> bends_;  // per key, held until the next
};

// Channels: rotate, x, y, scale x, scale y, shear y mixes.
class TransformMixTimeline : public CurveTimeline {
public:
    explicit TransformMixTimeline(int constraint) : CurveTimeline(6), constraint_(constraint) {}
    void apply(Skeleton& skeleton, float time, float alpha) const override;

private:
    int constraint_;
};

class AttachmentTimeline : public Timeline {
public:
    explicit AttachmentTimeline(int slot) : slot_(slot) {}
    void addKey(float time, std::string name, bool clear);
    void apply(Skeleton& skeleton, float time, float alpha) const override;

private:
    struct Key {
        float time;
        std::string name;
        bool clear;
    };
    int slot_;
    std::vector<Key> keys_;
};

// Offsets of one vertex attachment's vertices; the single channel runs 0..1 across each
// pair of keys and weights the blend between their offset arrays.
class DeformTimeline : public CurveTimeline {
public:
    DeformTimeline(int slot, const VertexAttachment* attachment) : CurveTimeline(1), slot_(slot), attachment_(attachment) {}
    void addKey(float time, std::vector<float> offsets);
    void apply(Skeleton& skeleton, float time, float alpha) const override;

private:
    int slot_;
    const VertexAttachment* attachment_;
    std::vector<std::vector<float>> offsets_;
};

class DrawOrderTimeline : public Timeline {
public:
    // `order` lists slot indexes back to front; empty means the setup order.
    void addKey(float time, std::vector<int> order);
    void apply(Skeleton& skeleton, float time, float alpha) const override;

private:
    std::vector<float> times_;
    std::vector<std::vector<int>> orders_;
};

}  // namespace detail
}  // namespace engine
