// Reads the "animations" of a skeleton JSON export into timelines. Key times are seconds,
// finite, >= 0 and non-decreasing; an animation lasts until its last key.
#include <algorithm>
#include <cmath>

#include "engine/core/Json.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeleton/detail/Constraints.h"
#include "engine/skeleton/detail/JsonReader.h"
#include "engine/skeleton/detail/Timelines.h"

namespace engine::detail {

// Turns the animations object into clips appended to data_.animations. Control runs from
// readAnimations through readAnimation, which picks a reader by section name, to readers that look
// up bones, slots, skins, constraints and events in data_, so those must be loaded first.
// Interpolated channels share readCurveKeys; attachment, deform, draw-order and event keys have
// loops of their own. A false return stops the read and is passed up through each caller, and a
// clip joins data_ after all of its sections have succeeded.
bool JsonReader::checkTime(const Json& key, float& time, float& last) {
    if (!key.isObject()) return fail("a key is not an object");
    if (!number(key, "time", 0, time)) return false;
    if (time < 0 || time < last) return fail("key times must be >= 0 and non-decreasing");
    // Callers start last at 0 and it moves once a key is accepted, so after a full loop it holds
    // the final key's time, ready to extend the clip's duration.
    last = time;
    return true;
}

// Shapes the span from key index to the one after it. Both keys must already be in the timeline,
// because the older form derives its handles from their times and values. factors needs an entry
// per channel; the newer form alone uses it.
bool JsonReader::readCurve(const Json& key, CurveTimeline& timeline, size_t index, const std::vector<float>& factors) {
    const Json* curve = key.findMember("curve");
    // The final key has no span after it, so a curve written there is ignored unchecked. Comparing
    // index + 1 with the count, not index with count - 1, also avoids unsigned wrap at a count of
    // zero.
    if (!curve || index + 1 >= timeline.getKeyCount()) return true;
    if (curve->isString()) {
        // "linear" needs no call: like a missing curve, it leaves the span as addKey made it.
        if (curve->getString() == "stepped") timeline.setStepped(index);
        else if (curve->getString() != "linear") return fail("unknown curve \"" + curve->getString() + "\"");
        return true;
    }
    const float t0 = timeline.getTime(index), t1 = timeline.getTime(index + 1);
    const size_t channels = timeline.getChannels();
    std::vector<float> numbers;
    if (dialect_ == Dialect::Older) {
        // Handles as fractions of the key span: of its time and of each channel's change.
        if (curve->isNumber()) {
            // The number form spreads the handles over separate members, each with its own
            // default: "curve": 0.25 alone becomes 0.25, 0, 1, 1.
            numbers.resize(4);
            if (!number(key, "curve", 0, numbers[0]) || !number(key, "c2", 0, numbers[1]) ||
                !number(key, "c3", 1, numbers[2]) || !number(key, "c4", 1, numbers[3]))
                return false;
        } else if (!finiteArray(*curve, 4, numbers, "a curve") || numbers.size() != 4) {
            return fail("a curve is \"stepped\" or four numbers");
        }
        for (size_t c = 0; c < channels; ++c) {
            // These values come back from the timeline already multiplied by their factor, and
            // unwrapped for rotations, so the handles need no factor again.
            const float v0 = timeline.getValue(index, c), v1 = timeline.getValue(index + 1, c);
            // With times 1 and 3, values 10 and 20 and numbers 0.25, 0.1, 0.75, 1, the handles
            // land at (1.5, 11) and (2.5, 20).
            timeline.setBezier(index, c, t0 + numbers[0] * (t1 - t0), v0 + numbers[1] * (v1 - v0),
                               t0 + numbers[2] * (t1 - t0), v0 + numbers[3] * (v1 - v0));
        }
        return true;
    }
    // Absolute (time, value) handle pairs, four numbers per channel.
    if (!finiteArray(*curve, 4 * channels, numbers, "a curve") || numbers.size() != 4 * channels)
        return fail("a curve holds " + std::to_string(4 * channels) + " numbers here");
    for (size_t c = 0; c < channels; ++c) {
        // Handle values are in the file's units and must be multiplied like the keys, or the curve
        // would miss them; handle times stay in seconds. With a factor of 0.5 the pair (1.5, 10)
        // becomes (1.5, 5). Channel 1 takes numbers 4 to 7.
        const float f = factors[c];
        timeline.setBezier(index, c, numbers[4 * c], numbers[4 * c + 1] * f, numbers[4 * c + 2],
                           numbers[4 * c + 3] * f);
    }
    return true;
}

// Works in two passes: the first appends each key, the second applies the curves. values runs once
// per key, in order and just before that key is added, so a caller may record extra per-key data
// inside it.
template <class Values>
bool JsonReader::readCurveKeys(const Json& keys, CurveTimeline& timeline, const std::vector<float>& factors,
                               bool wrapAngles, float& duration, Values values) {
    if (!keys.isArray()) return fail("a timeline is not an array");
    if (keys.getArray().size() > SkeletonJson::kMaxKeys) return fail("too many keys");
    float last = 0;
    // One buffer serves all the keys, so values must write each channel every time or a number
    // from the previous key would remain.
    std::vector<float> v(timeline.getChannels());
    for (const Json& key : keys.getArray()) {
        float time = 0;
        if (!checkTime(key, time, last) || !values(key, v.data())) return false;
        for (size_t c = 0; c < v.size(); ++c) v[c] *= factors[c];
        if (wrapAngles && timeline.getKeyCount() > 0) {
            const float previous = timeline.getValue(timeline.getKeyCount() - 1, 0);
            // The step is measured from the stored previous angle, not the one in the file, so
            // turns add up: keys 170, -170, -150 are stored as 170, 190, 210. The first key has no
            // predecessor and stays as written.
            v[0] = previous + wrapDegrees(v[0] - previous);
        }
        timeline.addKey(time, v.data());
    }
    // This waits until all keys are in, since readCurve looks at the key after index.
    for (size_t i = 0; i < keys.getArray().size(); ++i)
        if (!readCurve(keys.getArray()[i], timeline, i, factors)) return false;
    // The clip lasts as long as its longest timeline, so a shorter one must not lower the
    // duration. An empty key array leaves it unchanged.
    duration = std::max(duration, last);
    return true;
}

// A null pointer means there is nothing to read and counts as success. Clips are appended one by
// one, so those finished before a failure remain in data_.
bool JsonReader::readAnimations(const Json* animations) {
    if (!animations) return true;
    if (!animations->isObject()) return fail("\"animations\" is not an object");
    if (animations->getMembers().size() > SkeletonJson::kMaxAnimations) return fail("too many animations");
    for (const auto& [name, json] : animations->getMembers()) {
        if (!json.isObject()) return fail("animation \"" + name + "\" is not an object");
        if (data_.findAnimation(name)) return fail("duplicate animation \"" + name + "\"");
        auto clip = std::make_unique<SkeletonClip>();
        // The name is set before any section is read because the section readers quote clip.name_
        // in their failure messages.
        clip->name_ = name;
        if (!readAnimation(name, json, *clip)) return false;
        // The limit is tested after the whole animation is read, and covers timelines_ alone;
        // event keys go to events_ and are bounded by kMaxKeys per section.
        if (clip->timelines_.size() > SkeletonJson::kMaxTimelines) return fail("animation \"" + name + "\" has too many timelines");
        data_.animations.push_back(std::move(clip));
    }
    return true;
}

bool JsonReader::readAnimation(const std::string& name, const Json& json, SkeletonClip& clip) {
    for (const auto& [kind, section] : json.getMembers()) {
        // Draw order and events are arrays and are checked by their own readers. The other readers
        // call getMembers at once and rely on this test.
        if (!section.isObject() && kind != "drawOrder" && kind != "draworder" && kind != "events")
            return fail("animation \"" + name + "\": \"" + kind.c_str() + "\" is not an object");
        bool ok = true;
        if (kind == "bones") ok = readBoneTimelines(section, clip);
        else if (kind == "slots") ok = readSlotTimelines(section, clip);
        else if (kind == "ik") ok = readIkTimelines(section, clip);
        else if (kind == "transform") ok = readTransformTimelines(section, clip);
        else if (kind == "deform" || kind == "ffd") ok = readDeformSkins(section, clip, false);
        else if (kind == "attachments") ok = readDeformSkins(section, clip, true);
        else if (kind == "drawOrder" || kind == "draworder") ok = readDrawOrder(section, clip);
        else if (kind == "events") ok = readEventKeys(section, clip);
        else leftOut("\"" + kind + "\" timelines");
        if (!ok) return false;
    }
    return true;
}

// Each kind is translated into a set of channels, the members that hold them, a default and a
// factor; one readCurveKeys call then serves them all. Two-axis kinds become a single timeline
// with two channels.
bool JsonReader::readBoneTimelines(const Json& bones, SkeletonClip& clip) {
    const bool older = dialect_ == Dialect::Older;
    for (const auto& [boneName, timelines] : bones.getMembers()) {
        const int bone = data_.findBone(boneName);
        if (bone < 0) return fail("animation \"" + clip.name_ + "\" names an unknown bone \"" + boneName + "\"");
        if (!timelines.isObject()) return fail("a bone's timelines are not an object");
        for (const auto& [kind, keys] : timelines.getMembers()) {
            std::vector<BoneChannel> channels;
            // keysOf[c] names the member that fills channels[c], so the two must stay in the same
            // order.
            const char* keysOf[2] = {"x", "y"};
            // fallback stands in for a missing member: a scale key with just "x": 2 gives 2 and 1,
            // whereas the same translate key gives 2 and 0 before scaling. factor is scale_ for
            // translations alone, as angles and scale ratios do not change with the skeleton's
            // size.
            float fallback = 0, factor = 1;
            bool single = false;
            if (kind == "rotate") {
                channels = {BoneChannel::Rotate};
                single = true;
                keysOf[0] = older ? "angle" : "value";
            } else if (kind == "translate") {
                channels = {BoneChannel::X, BoneChannel::Y};
                factor = scale_;
            } else if (kind == "scale") {
                channels = {BoneChannel::ScaleX, BoneChannel::ScaleY};
                fallback = 1;
            } else if (kind == "shear") {
                channels = {BoneChannel::ShearX, BoneChannel::ShearY};
            } else if (!older && (kind == "translatex" || kind == "translatey")) {
                channels = {kind == "translatex" ? BoneChannel::X : BoneChannel::Y};
                factor = scale_;
                single = true;
            } else if (!older && (kind == "scalex" || kind == "scaley")) {
                channels = {kind == "scalex" ? BoneChannel::ScaleX : BoneChannel::ScaleY};
                fallback = 1;
                single = true;
            } else if (!older && (kind == "shearx" || kind == "sheary")) {
                channels = {kind == "shearx" ? BoneChannel::ShearX : BoneChannel::ShearY};
                single = true;
            } else {
                leftOut("bone \"" + kind + "\" timelines");
                continue;
            }
            // Single-axis kinds have one channel at index 0, so even "translatey" reads its number
            // through keysOf[0]. Rotate is left out because its member was chosen by dialect
            // above.
            if (single && kind != "rotate") keysOf[0] = "value";
            auto timeline = std::make_unique<BoneTimeline>(bone, channels);
            const size_t count = channels.size();
            // Wrapping is limited to older rotations; newer ones are kept as written, so a key
            // pair of 0 and 720 remains two full turns.
            if (!readCurveKeys(keys, *timeline, std::vector<float>(count, factor), older && kind == "rotate",
                               clip.duration_, [&](const Json& key, float* out) {
                                   for (size_t c = 0; c < count; ++c)
                                       if (!number(key, keysOf[c], fallback, out[c])) return false;
                                   return true;
                               }))
                return false;
            clip.timelines_.push_back(std::move(timeline));
        }
    }
    return true;
}

// Attachment keys switch names and have no curves, so they are read in place. The colour kinds
// differ by dialect, and each is reduced to a list of parts and channels that one lambda can read.
bool JsonReader::readSlotTimelines(const Json& slots, SkeletonClip& clip) {
    const bool older = dialect_ == Dialect::Older;
    using C = ColorChannel;
    for (const auto& [slotName, timelines] : slots.getMembers()) {
        const int slot = data_.findSlot(slotName);
        if (slot < 0) return fail("animation \"" + clip.name_ + "\" names an unknown slot \"" + slotName + "\"");
        if (!timelines.isObject()) return fail("a slot's timelines are not an object");
        for (const auto& [kind, keys] : timelines.getMembers()) {
            if (kind == "attachment") {
                if (!keys.isArray() || keys.getArray().size() > SkeletonJson::kMaxKeys)
                    return fail("an attachment timeline is not an array of keys");
                auto timeline = std::make_unique<AttachmentTimeline>(slot);
                float last = 0;
                for (const Json& key : keys.getArray()) {
                    float time = 0;
                    if (!checkTime(key, time, last)) return false;
                    const Json* name = key.findMember("name");
                    // A missing or null name is stored with the flag set, which keeps it distinct
                    // from a key whose name is an empty string.
                    if (!name || name->isNull()) timeline->addKey(time, std::string(), true);
                    else if (name->isString()) timeline->addKey(time, name->getString(), false);
                    else return fail("an attachment key's \"name\" is neither a string nor null");
                }
                clip.duration_ = std::max(clip.duration_, last);
                clip.timelines_.push_back(std::move(timeline));
                continue;
            }
            // Which members hold the colours and which channels they fill.
            struct Part {
                const char* key;
                bool alpha;      // "rrggbbaa" rather than "rrggbb"
                bool dark;
            };
            // parts and channels must agree in order and total: a part yields three numbers, or
            // four with alpha. For "rgba2" light fills out[0] to out[3] and dark out[4] to out[6],
            // matching its seven channels.
            std::vector<Part> parts;
            std::vector<C> channels;
            bool alphaValue = false;
            if ((older && kind == "color") || (!older && kind == "rgba")) {
                parts = {{"color", true, false}};
                channels = {C::R, C::G, C::B, C::A};
            } else if (!older && kind == "rgb") {
                parts = {{"color", false, false}};
                channels = {C::R, C::G, C::B};
            } else if (!older && kind == "alpha") {
                alphaValue = true;
                channels = {C::A};
            } else if ((older && kind == "twoColor") || (!older && kind == "rgba2")) {
                parts = {{"light", true, false}, {"dark", false, true}};
                channels = {C::R, C::G, C::B, C::A, C::DarkR, C::DarkG, C::DarkB};
            } else if (!older && kind == "rgb2") {
                parts = {{"light", false, false}, {"dark", false, true}};
                channels = {C::R, C::G, C::B, C::DarkR, C::DarkG, C::DarkB};
            } else {
                leftOut("slot \"" + kind + "\" timelines");
                continue;
            }
            auto timeline = std::make_unique<SlotColorTimeline>(slot, channels);
            if (!readCurveKeys(keys, *timeline, std::vector<float>(channels.size(), 1.0f), false, clip.duration_,
                               [&](const Json& key, float* out) {
                                   if (alphaValue) return number(key, "value", 1, out[0]);
                                   size_t c = 0;
                                   for (const Part& part : parts) {
                                       Color4F color;
                                       // this-> is required because the local variable color hides
                                       // the method of that name. A missing member falls back to
                                       // white, opaque where it has alpha.
                                       if (!this->color(key, part.key, part.alpha ? "ffffffff" : "ffffff", part.alpha, color))
                                           return false;
                                       out[c++] = color.r;
                                       out[c++] = color.g;
                                       out[c++] = color.b;
                                       // Alpha takes a place only when the part carries it; for
                                       // "rgb2" the dark colour therefore starts at out[3].
                                       if (part.alpha) out[c++] = color.a;
                                   }
                                   return true;
                               }))
                return false;
            clip.timelines_.push_back(std::move(timeline));
        }
    }
    return true;
}

// Mix is channel 0. Softness is channel 1 and exists in the newer dialect only, so an older curve
// is applied to the mix alone.
bool JsonReader::readIkTimelines(const Json& ik, SkeletonClip& clip) {
    for (const auto& [name, keys] : ik.getMembers()) {
        const int constraint = data_.findIkConstraint(name);
        if (constraint < 0) return fail("animation \"" + clip.name_ + "\" names an unknown IK constraint \"" + name + "\"");
        const size_t channels = dialect_ == Dialect::Older ? 1 : 2;
        auto timeline = std::make_unique<IkTimeline>(constraint, channels);
        IkTimeline& t = *timeline;
        if (!readCurveKeys(keys, t, std::vector<float>(channels, 1.0f), false, clip.duration_,
                           [&](const Json& key, float* out) {
                               bool bend = true;
                               if (!number(key, "mix", 1, out[0]) || !boolean(key, "bendPositive", true, bend) ||
                                   (channels > 1 && !number(key, "softness", 0, out[1])))
                                   return false;
                               // The bend direction is a sign and not a curve channel, so it is
                               // stored beside the keys. Adding it after the reads succeed, once
                               // per key, keeps the bends in step with the keys that readCurveKeys
                               // appends.
                               t.addBend(bend ? 1 : -1);
                               return true;
                           }))
            return false;
        clip.timelines_.push_back(std::move(timeline));
    }
    return true;
}

// The six channels are rotate, x, y, scale x, scale y and shear y, in that order for both
// dialects.
bool JsonReader::readTransformTimelines(const Json& transforms, SkeletonClip& clip) {
    for (const auto& [name, keys] : transforms.getMembers()) {
        const int constraint = data_.findTransformConstraint(name);
        if (constraint < 0)
            return fail("animation \"" + clip.name_ + "\" names an unknown transform constraint \"" + name + "\"");
        auto timeline = std::make_unique<TransformMixTimeline>(constraint);
        const bool older = dialect_ == Dialect::Older;
        if (!readCurveKeys(keys, *timeline, std::vector<float>(6, 1.0f), false, clip.duration_,
                           [&](const Json& key, float* out) {
                               if (older) {
                                   float translate = 1, scale = 1;
                                   if (!number(key, "rotateMix", 1, out[0]) || !number(key, "translateMix", 1, translate) ||
                                       !number(key, "scaleMix", 1, scale) || !number(key, "shearMix", 1, out[5]))
                                       return false;
                                   // The older dialect has one mix for both axes, so it is copied
                                   // to x and y; scale is treated likewise.
                                   out[1] = out[2] = translate;
                                   out[3] = out[4] = scale;
                                   return true;
                               }
                               // A missing y mix takes the x mix of the same key: "mixX": 0.5
                               // alone gives 0.5 for both. This relies on && evaluating left to
                               // right, so out[1] and out[3] are filled before they serve as
                               // defaults.
                               return number(key, "mixRotate", 1, out[0]) && number(key, "mixX", 1, out[1]) &&
                                      number(key, "mixY", out[1], out[2]) && number(key, "mixScaleX", 1, out[3]) &&
                                      number(key, "mixScaleY", out[3], out[4]) && number(key, "mixShearY", 1, out[5]);
                           }))
            return false;
        // The older dialect's curve shapes the one change of all mixes alike; readCurve
        // spread it over the six channels already.
        clip.timelines_.push_back(std::move(timeline));
    }
    return true;
}

// Walks skin, slot and attachment names down to the key arrays. With nested set, an attachment
// entry is an object of timeline kinds, of which "deform" is read and the others are noted as left
// out.
bool JsonReader::readDeformSkins(const Json& skins, SkeletonClip& clip, bool nested) {
    for (const auto& [skinName, slots] : skins.getMembers()) {
        const Skin* skin = data_.findSkin(skinName);
        if (!skin) return fail("animation \"" + clip.name_ + "\" deforms in an unknown skin \"" + skinName + "\"");
        if (!slots.isObject()) return fail("a deform skin entry is not an object");
        for (const auto& [slotName, attachments] : slots.getMembers()) {
            const int slot = data_.findSlot(slotName);
            if (slot < 0) return fail("animation \"" + clip.name_ + "\" deforms an unknown slot \"" + slotName + "\"");
            if (!attachments.isObject()) return fail("a deform slot entry is not an object");
            for (const auto& [attachmentName, entry] : attachments.getMembers()) {
                // The lookup needs both slot and name within this skin, so the skins must have
                // been read with their attachments before any animation.
                const Attachment* attachment = skin->getAttachment(slot, attachmentName);
                if (!attachment)
                    return fail("animation \"" + clip.name_ + "\" deforms an unknown attachment \"" + attachmentName + "\"");
                if (!nested) {
                    if (!readDeform(entry, slot, attachment, clip)) return false;
                    continue;
                }
                if (!entry.isObject()) return fail("an attachment timeline entry is not an object");
                for (const auto& [kind, keys] : entry.getMembers()) {
                    if (kind != "deform") {
                        leftOut("attachment \"" + kind + "\" timelines");
                        continue;
                    }
                    if (!readDeform(keys, slot, attachment, clip)) return false;
                }
            }
        }
    }
    return true;
}

// Each key is expanded to a full array of getDeformLength() numbers, though the file may give just
// a run of them starting at "offset".
bool JsonReader::readDeform(const Json& keys, int slot, const Attachment* attachment, SkeletonClip& clip) {
    if (attachment->getType() != AttachmentType::Mesh && attachment->getType() != AttachmentType::BoundingBox)
        return fail("animation \"" + clip.name_ + "\" deforms \"" + attachment->getName() + "\", which has no vertices");
    // The type test above is what permits this cast; another attachment type admitted there would
    // have to derive from VertexAttachment too.
    const auto* vertices = static_cast<const VertexAttachment*>(attachment);
    const size_t length = vertices->getDeformLength();
    if (!keys.isArray() || keys.getArray().size() > SkeletonJson::kMaxKeys)
        return fail("a deform timeline is not an array of keys");
    auto timeline = std::make_unique<DeformTimeline>(slot, vertices);
    float last = 0;
    for (const Json& key : keys.getArray()) {
        float time = 0;
        int offset = 0;
        if (!checkTime(key, time, last) || !integer(key, "offset", 0, offset)) return false;
        // Numbers outside the given run stay 0. With length 8, offset 2, vertices 1, 2 and a scale
        // of 0.5, the key holds 0, 0, 0.5, 1, 0, 0, 0, 0. A key without "vertices" is all zeros.
        std::vector<float> values(length, 0.0f), given;
        if (const Json* array = key.findMember("vertices")) {
            if (!finiteArray(*array, length, given, "deform vertices")) return false;
            // The sign is tested before the cast, which would turn a negative offset into a huge
            // number. Length 8 with offset 6 accepts two numbers and rejects three.
            if (offset < 0 || size_t(offset) + given.size() > length)
                return fail("a deform key of \"" + attachment->getName() + "\" reaches past its vertices");
            for (size_t i = 0; i < given.size(); ++i) values[size_t(offset) + i] = given[i] * scale_;
        }
        timeline->addKey(time, std::move(values));
    }
    // Curves again wait for all keys. readCurve reads one factor per channel, so this single entry
    // serves one channel, and its handle values are not multiplied by scale_ as the vertices are.
    for (size_t i = 0; i < keys.getArray().size(); ++i)
        if (!readCurve(keys.getArray()[i], *timeline, i, {1.0f})) return false;
    clip.duration_ = std::max(clip.duration_, last);
    clip.timelines_.push_back(std::move(timeline));
    return true;
}

// Each key becomes a list where order[position] is a slot index. Example with four slots: moving
// slot 0 by 2 puts it at position 2, leaves 1, 2, 3 unchanged, and gives 1, 2, 0, 3.
bool JsonReader::readDrawOrder(const Json& keys, SkeletonClip& clip) {
    if (!keys.isArray() || keys.getArray().size() > SkeletonJson::kMaxKeys)
        return fail("a draw-order timeline is not an array of keys");
    auto timeline = std::make_unique<DrawOrderTimeline>();
    const size_t count = data_.slots.size();
    float last = 0;
    for (const Json& key : keys.getArray()) {
        float time = 0;
        if (!checkTime(key, time, last)) return false;
        const Json* offsets = key.findMember("offsets");
        if (!offsets || offsets->isNull()) {
            // Missing or null offsets store an empty list, while an empty "offsets" array goes on
            // below and stores every slot in its original order.
            timeline->addKey(time, {});
            continue;
        }
        if (!offsets->isArray() || offsets->getArray().size() > count) return fail("draw-order \"offsets\" is not a list of slots");
        // Listed slots move by their offset; the rest keep their order in the gaps.
        std::vector<int> order(count, -1);
        std::vector<int> unchanged;
        // original is the next slot not yet placed or set aside. It only moves forward, which is
        // why entries must come in slot order.
        size_t original = 0;
        for (const Json& entry : offsets->getArray()) {
            std::string slotName;
            int offset = 0;
            if (!entry.isObject() || !text(entry, "slot", "", slotName) || !integer(entry, "offset", 0, offset))
                return fail("a draw-order offset is not {\"slot\", \"offset\"}");
            const int slot = data_.findSlot(slotName);
            if (slot < 0) return fail("a draw-order key names an unknown slot \"" + slotName + "\"");
            // This also rejects a slot listed twice, since original has already passed it.
            if (size_t(slot) < original) return fail("draw-order offsets are not in slot order");
            while (original < size_t(slot)) unchanged.push_back(int(original++));
            // By now original equals slot, so the target is the slot's own index plus its offset.
            const long target = long(original) + offset;
            // The range tests come first so that order is indexed only with a valid position. The
            // last test stops two slots from claiming the same place.
            if (target < 0 || target >= long(count) || order[size_t(target)] != -1)
                return fail("a draw-order offset moves slot \"" + slotName + "\" out of range or onto another");
            order[size_t(target)] = int(original++);
        }
        while (original < count) unchanged.push_back(int(original++));
        // Each slot is either placed or in unchanged, so the free positions number exactly
        // unchanged.size() and next cannot run past its end.
        size_t next = 0;
        for (int& entry : order)
            if (entry == -1) entry = unchanged[next++];
        timeline->addKey(time, std::move(order));
    }
    clip.duration_ = std::max(clip.duration_, last);
    clip.timelines_.push_back(std::move(timeline));
    return true;
}

// Events go to clip.events_ and not into a timeline. Their times need not ascend in the file, so
// checkTime is not used and the keys are sorted at the end.
bool JsonReader::readEventKeys(const Json& events, SkeletonClip& clip) {
    if (!events.isArray()) return fail("an animation's \"events\" is not an array");
    if (events.getArray().size() > SkeletonJson::kMaxKeys) return fail("too many event keys");
    for (const Json& key : events.getArray()) {
        if (!key.isObject()) return fail("an event key is not an object");
        EventKey out;
        std::string name;
        if (!number(key, "time", 0, out.time) || !text(key, "name", "", name)) return false;
        if (out.time < 0) return fail("event times must be >= 0");
        out.data = data_.findEvent(name);
        // This check must precede the reads below, which take their defaults through out.data.
        if (!out.data) return fail("animation \"" + clip.name_ + "\" fires an unknown event \"" + name + "\"");
        // Members the key omits take the event's own values, so a key can override just one of the
        // three.
        if (!integer(key, "int", out.data->intValue, out.intValue) ||
            !number(key, "float", out.data->floatValue, out.floatValue) ||
            !text(key, "string", out.data->stringValue, out.stringValue))
            return false;
        // The time is read before out is moved from on the next line.
        clip.duration_ = std::max(clip.duration_, out.time);
        clip.events_.push_back(std::move(out));
    }
    // A stable sort keeps events with equal times in file order: a at 0.5, b at 0.2 and c at 0.5
    // become b, a, c.
    std::stable_sort(clip.events_.begin(), clip.events_.end(),
                     [](const EventKey& a, const EventKey& b) { return a.time < b.time; });
    return true;
}

}  // namespace engine::detail
