// Reads the skeleton JSON export: the "skeleton" header (its "spine" version picks the
// dialect), "bones", "slots", "ik", "transform", "skins", "events" and "animations".
// References by name must resolve, numbers must be finite, indexes in range and vertex
// weights must add up to one; otherwise the file is refused with one log line. Clipping
// and path attachments and path constraints are left out with a log line naming them.
#include "engine/skeleton/SkeletonJson.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/detail/JsonReader.h"

namespace engine {

namespace detail {

namespace {
// Builds a SkeletonData from the JSON export. readFile fetches the text, readText checks size and
// scale, parses it and runs JsonReader, which fills the data section by section. The sections go
// in order of dependence, because names are turned into indexes by searching what was already
// read. Small typed getters supply defaults and refuse wrong types, and the first false ends the
// read. Linked meshes are collected in linked_ while skins are read and completed once all skins
// exist. Lengths and positions are multiplied by scale_ on the way in; angles, scale factors and
// weights are not.
constexpr float kMaxMagnitude = 1e9f;
// Absorbs rounding in exported weights: three times 0.333 sums to 0.999 and passes, while a sum of
// 0.98 is refused.
constexpr float kWeightTolerance = 0.01f;

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

// Returns false so that a check can end with "return fail(...)". Callers that get false from a
// getter just pass it on, since the log line is already written.
bool JsonReader::fail(const std::string& why) {
    logWarning("SkeletonJson: \"%s\": %s", source_.c_str(), why.c_str());
    return false;
}

// The set of texts already reported keeps the log short: a feature used by a hundred constraints
// is named once.
void JsonReader::leftOut(const std::string& what) {
    if (leftOut_.insert(what).second)
        logWarning("SkeletonJson: \"%s\": %s left out (not supported)", source_.c_str(), what.c_str());
}

// An absent key gives the fallback and counts as success, but a present key of another type, null
// included, refuses the file. Callers chain these getters with ||, so reading stops at the first
// bad value.
bool JsonReader::number(const Json& object, const char* key, float fallback, float& out) {
    const Json* value = object.findMember(key);
    if (!value) {
        out = fallback;
        return true;
    }
    // The range is checked on the double, before it is narrowed to float.
    if (!value->isNumber() || !std::isfinite(value->getDouble()) || std::fabs(value->getDouble()) > kMaxMagnitude)
        return fail(std::string("\"") + key + "\" is not a finite number");
    out = float(value->getDouble());
    return true;
}

bool JsonReader::integer(const Json& object, const char* key, int fallback, int& out) {
    const Json* value = object.findMember(key);
    if (!value) {
        out = fallback;
        return true;
    }
    if (!value->isInt()) return fail(std::string("\"") + key + "\" is not an integer");
    out = value->getInt();
    return true;
}

bool JsonReader::boolean(const Json& object, const char* key, bool fallback, bool& out) {
    const Json* value = object.findMember(key);
    if (!value) {
        out = fallback;
        return true;
    }
    if (!value->isBool()) return fail(std::string("\"") + key + "\" is not true or false");
    out = value->getBool();
    return true;
}

// Unlike the other getters this one treats null like an absent key. The fallback may be the same
// string as out, which readBones makes use of.
bool JsonReader::text(const Json& object, const char* key, const std::string& fallback, std::string& out) {
    const Json* value = object.findMember(key);
    if (!value || value->isNull()) {
        out = fallback;
        return true;
    }
    if (!value->isString()) return fail(std::string("\"") + key + "\" is not a string");
    out = value->getString();
    return true;
}

// The fallback is written as hex too and takes the same path as a value from the file. "ff8000"
// without alpha gives 255/255 = 1, 128/255 = about 0.502 and 0.
bool JsonReader::color(const Json& object, const char* key, const char* fallback, bool withAlpha, Color4F& out) {
    std::string hex;
    if (!text(object, key, fallback, hex)) return false;
    const size_t digits = withAlpha ? 8 : 6;
    // Starts at 1 so that alpha stays opaque when six digits are read.
    float channel[4] = {1, 1, 1, 1};
    bool ok = hex.size() == digits;
    // ok is tested before each pair, so a text of the wrong length is not indexed at all and a bad
    // digit ends the loop.
    for (size_t i = 0; ok && i < digits / 2; ++i) {
        const int hi = hexDigit(hex[2 * i]), lo = hexDigit(hex[2 * i + 1]);
        ok = hi >= 0 && lo >= 0;
        channel[i] = float(hi * 16 + lo) / 255.0f;
    }
    if (!ok) return fail(std::string("\"") + key + "\" is a colour written " + (withAlpha ? "\"rrggbbaa\"" : "\"rrggbb\""));
    out = Color4F(channel[0], channel[1], channel[2], channel[3]);
    return true;
}

// The length is checked before reserve, so an overlong list costs no further memory. Replaces what
// out held.
bool JsonReader::finiteArray(const Json& array, size_t maxSize, std::vector<float>& out, const std::string& what) {
    if (!array.isArray()) return fail(what + " is not an array");
    if (array.getArray().size() > maxSize) return fail(what + " is too long");
    out.clear();
    out.reserve(array.getArray().size());
    for (const Json& v : array.getArray()) {
        if (!v.isNumber() || !std::isfinite(v.getDouble()) || std::fabs(v.getDouble()) > kMaxMagnitude)
            return fail(what + " holds a value that is not a finite number");
        out.push_back(float(v.getDouble()));
    }
    return true;
}

// The && chain fixes the order: slots look up bones, constraints look up bones, skins look up
// slots, and linked meshes need the skins. Path and physics constraints are reported through a
// comma expression that yields true, so their presence does not refuse the file.
bool JsonReader::read(const Json& root) {
    if (!root.isObject()) return fail("the document is not an object");
    return readHeader(root) && readBones(root.findMember("bones")) && readSlots(root.findMember("slots")) &&
           readIk(root.findMember("ik")) && readTransforms(root.findMember("transform")) &&
           (!root.findMember("path") || (leftOut("path constraints"), true)) &&
           (!root.findMember("physics") || (leftOut("physics constraints"), true)) &&
           readSkins(root.findMember("skins")) && resolveLinkedMeshes() && readEvents(root.findMember("events")) &&
           readAnimations(root.findMember("animations"));
}

bool JsonReader::readHeader(const Json& root) {
    const Json* header = root.findMember("skeleton");
    std::string version;
    if (!header || !header->isObject() || !text(*header, "spine", "", version) || version.empty())
        return fail("no editor version (\"skeleton\": {\"spine\": ...}); the dialect cannot be chosen");
    int major = 0, minor = 0;
    // Two numbers are enough and whatever follows is ignored: "3.8.99" gives major 3 and minor 8.
    // "4" alone is refused.
    if (std::sscanf(version.c_str(), "%d.%d", &major, &minor) != 2)
        return fail("editor version \"" + version + "\" is not major.minor[.patch]");
    // The minor number counts only when the major one equals the limit; otherwise the major number
    // decides alone.
    const bool tooOld = major < SkeletonJson::kOldestMajor ||
                        (major == SkeletonJson::kOldestMajor && minor < SkeletonJson::kOldestMinor);
    const bool tooNew = major > SkeletonJson::kNewestMajor ||
                        (major == SkeletonJson::kNewestMajor && minor > SkeletonJson::kNewestMinor);
    if (tooOld || tooNew)
        return fail("editor version " + version + " is outside the versions read (3.5 to 4.2)");
    // The dialect selects key names later on: the mixes of transform constraints and the
    // inheritance flag of linked meshes.
    dialect_ = major >= 4 ? Dialect::Newer : Dialect::Older;
    data_.version = version;
    return true;
}

// Keeps the rule that a parent stands before its children in data_.bones, so a single forward pass
// over the list meets parents first and cycles cannot occur.
bool JsonReader::readBones(const Json* bones) {
    if (!bones || !bones->isArray() || bones->getArray().empty()) return fail("\"bones\" must be a non-empty array");
    if (bones->getArray().size() > SkeletonJson::kMaxBones) return fail("too many bones");
    for (const Json& bone : bones->getArray()) {
        if (!bone.isObject()) return fail("a bone is not an object");
        BoneData out;
        std::string parent, mode;
        if (!text(bone, "name", "", out.name) || !text(bone, "parent", "", parent)) return false;
        if (out.name.empty()) return fail("a bone without a name");
        if (data_.findBone(out.name) >= 0) return fail("duplicate bone \"" + out.name + "\"");
        if (!parent.empty()) {
            // The bone itself is not in the list yet, so naming itself as parent fails like a
            // later or unknown one.
            out.parent = data_.findBone(parent);
            if (out.parent < 0) return fail("bone \"" + out.name + "\" names an unknown or later parent");
        }
        // "transform" is read into mode first, then "inherit" with mode as its fallback. When both
        // keys are present "inherit" wins; when neither is, the mode is "normal".
        if (!number(bone, "length", 0, out.length) || !number(bone, "x", 0, out.x) || !number(bone, "y", 0, out.y) ||
            !number(bone, "rotation", 0, out.rotation) || !number(bone, "scaleX", 1, out.scaleX) ||
            !number(bone, "scaleY", 1, out.scaleY) || !number(bone, "shearX", 0, out.shearX) ||
            !number(bone, "shearY", 0, out.shearY) || !text(bone, "transform", "normal", mode) ||
            !text(bone, "inherit", mode, mode))
            return false;
        static const std::pair<const char*, TransformMode> kModes[] = {
            {"normal", TransformMode::Normal},
            {"onlyTranslation", TransformMode::OnlyTranslation},
            {"noRotationOrReflection", TransformMode::NoRotationOrReflection},
            {"noScale", TransformMode::NoScale},
            {"noScaleOrReflection", TransformMode::NoScaleOrReflection}};
        bool known = false;
        for (const auto& [name, value] : kModes)
            if (mode == name) {
                out.transformMode = value;
                known = true;
            }
        if (!known) return fail("bone \"" + out.name + "\" has an unknown transform mode \"" + mode + "\"");
        bool inheritRotation = true, inheritScale = true;
        if (!boolean(bone, "inheritRotation", true, inheritRotation) || !boolean(bone, "inheritScale", true, inheritScale))
            return false;
        // The two flags override the mode read above, but only when one of them is false. Without
        // either key both stay true and the named mode remains.
        if (!inheritRotation && !inheritScale) out.transformMode = TransformMode::OnlyTranslation;
        else if (!inheritRotation) out.transformMode = TransformMode::NoRotationOrReflection;
        else if (!inheritScale) out.transformMode = TransformMode::NoScale;
        // Scaled after all keys are read, so the defaults and the values from the file are treated
        // alike.
        out.length *= scale_;
        out.x *= scale_;
        out.y *= scale_;
        data_.bones.push_back(std::move(out));
    }
    return true;
}

// A missing "slots" is accepted as an empty list. The setup attachment is kept as a bare name,
// because the skins that could resolve it are read later.
bool JsonReader::readSlots(const Json* slots) {
    if (!slots) return true;
    if (!slots->isArray()) return fail("\"slots\" is not an array");
    if (slots->getArray().size() > SkeletonJson::kMaxSlots) return fail("too many slots");
    for (const Json& slot : slots->getArray()) {
        if (!slot.isObject()) return fail("a slot is not an object");
        SlotData out;
        std::string bone, blend;
        if (!text(slot, "name", "", out.name) || !text(slot, "bone", "", bone) ||
            !text(slot, "attachment", "", out.attachment) || !color(slot, "color", "ffffffff", true, out.color) ||
            !text(slot, "blend", "normal", blend))
            return false;
        if (slot.findMember("dark")) {
            if (!color(slot, "dark", "000000", false, out.dark)) return false;
            out.hasDark = true;
        }
        if (out.name.empty()) return fail("a slot without a name");
        if (data_.findSlot(out.name) >= 0) return fail("duplicate slot \"" + out.name + "\"");
        // A missing "bone" key leaves an empty name. No bone has one, as readBones refuses it, so
        // this gives -1 and the slot is refused.
        out.bone = data_.findBone(bone);
        if (out.bone < 0) return fail("slot \"" + out.name + "\" names an unknown bone");
        if (blend == "normal") out.blend = BlendMode::Normal;
        else if (blend == "additive") out.blend = BlendMode::Additive;
        else if (blend == "multiply") out.blend = BlendMode::Multiply;
        else if (blend == "screen") out.blend = BlendMode::Screen;
        else return fail("slot \"" + out.name + "\" has an unknown blend mode \"" + blend + "\"");
        data_.slots.push_back(std::move(out));
    }
    return true;
}

// Appends indexes into data_.bones in file order, which readIk needs to tell parent from child. An
// entry that is not a string gets -1 and is refused like an unknown name.
bool JsonReader::boneList(const Json& constraint, const std::string& name, std::vector<int>& out) {
    const Json* bones = constraint.findMember("bones");
    if (!bones || !bones->isArray() || bones->getArray().empty() || bones->getArray().size() > SkeletonJson::kMaxBones)
        return fail("constraint \"" + name + "\" needs a non-empty \"bones\" array");
    for (const Json& bone : bones->getArray()) {
        const int index = bone.isString() ? data_.findBone(bone.getString()) : -1;
        if (index < 0) return fail("constraint \"" + name + "\" names an unknown bone");
        out.push_back(index);
    }
    return true;
}

// Accepts one bone or a direct parent and child pair. Names must be unique among the IK
// constraints; a transform constraint may have the same name.
bool JsonReader::readIk(const Json* ik) {
    if (!ik) return true;
    if (!ik->isArray() || ik->getArray().size() > SkeletonJson::kMaxConstraints)
        return fail("\"ik\" is not an array of at most " + std::to_string(SkeletonJson::kMaxConstraints));
    for (const Json& json : ik->getArray()) {
        if (!json.isObject()) return fail("an IK constraint is not an object");
        IkConstraintData out;
        std::string target;
        bool bendPositive = true, stretch = false, compress = false;
        float softness = 0;
        if (!text(json, "name", "", out.name) || !integer(json, "order", 0, out.order) ||
            !text(json, "target", "", target) || !number(json, "mix", 1, out.mix) ||
            !boolean(json, "bendPositive", true, bendPositive) || !boolean(json, "stretch", false, stretch) ||
            !boolean(json, "compress", false, compress) || !number(json, "softness", 0, softness) ||
            !boneList(json, out.name, out.bones))
            return false;
        if (out.name.empty() || data_.findIkConstraint(out.name) >= 0)
            return fail("an IK constraint without a name or with a duplicate one");
        out.target = data_.findBone(target);
        if (out.target < 0) return fail("IK constraint \"" + out.name + "\" names an unknown target");
        if (out.bones.size() > 2) return fail("IK constraint \"" + out.name + "\" has more than two bones");
        // The pair must be listed parent first. With bones [3, 4], bone 4 must have 3 as its
        // parent; [4, 3] is refused.
        if (out.bones.size() == 2 && data_.bones[size_t(out.bones[1])].parent != out.bones[0])
            return fail("IK constraint \"" + out.name + "\": the second bone is not the first one's child");
        for (int bone : out.bones)
            if (bone == out.target) return fail("IK constraint \"" + out.name + "\" targets its own bone");
        // These settings are still read with their types checked, so a malformed one refuses the
        // file, while a valid one is reported and dropped.
        if (stretch || compress || softness != 0) leftOut("IK stretch, compress and softness");
        out.bendDirection = bendPositive ? 1 : -1;
        data_.ikConstraints.push_back(std::move(out));
    }
    return true;
}

bool JsonReader::readTransforms(const Json* transforms) {
    if (!transforms) return true;
    if (!transforms->isArray() || transforms->getArray().size() > SkeletonJson::kMaxConstraints)
        return fail("\"transform\" is not an array of at most " + std::to_string(SkeletonJson::kMaxConstraints));
    for (const Json& json : transforms->getArray()) {
        if (!json.isObject()) return fail("a transform constraint is not an object");
        TransformConstraintData out;
        std::string target;
        // The name is read first because boneList puts it into its messages.
        if (!text(json, "name", "", out.name) || !integer(json, "order", 0, out.order) ||
            !text(json, "target", "", target) || !boneList(json, out.name, out.bones) ||
            !number(json, "rotation", 0, out.offsetRotation) || !number(json, "x", 0, out.offsetX) ||
            !number(json, "y", 0, out.offsetY) || !number(json, "scaleX", 0, out.offsetScaleX) ||
            !number(json, "scaleY", 0, out.offsetScaleY) || !number(json, "shearY", 0, out.offsetShearY) ||
            !boolean(json, "local", false, out.local) || !boolean(json, "relative", false, out.relative))
            return false;
        // The older dialect has one mix for both axes, which is copied to x and y. The newer one
        // has a key per axis, with y falling back to x: "mixX": 0.5 without "mixY" gives 0.5 for
        // both. This relies on || evaluating left to right, so out.mixX is filled before it is
        // passed as the fallback.
        if (dialect_ == Dialect::Older) {
            float rotate = 1, translate = 1, scale = 1, shear = 1;
            if (!number(json, "rotateMix", 1, rotate) || !number(json, "translateMix", 1, translate) ||
                !number(json, "scaleMix", 1, scale) || !number(json, "shearMix", 1, shear))
                return false;
            out.mixRotate = rotate;
            out.mixX = out.mixY = translate;
            out.mixScaleX = out.mixScaleY = scale;
            out.mixShearY = shear;
        } else if (!number(json, "mixRotate", 1, out.mixRotate) || !number(json, "mixX", 1, out.mixX) ||
                   !number(json, "mixY", out.mixX, out.mixY) || !number(json, "mixScaleX", 1, out.mixScaleX) ||
                   !number(json, "mixScaleY", out.mixScaleX, out.mixScaleY) ||
                   !number(json, "mixShearY", 1, out.mixShearY)) {
            return false;
        }
        if (out.name.empty() || data_.findTransformConstraint(out.name) >= 0)
            return fail("a transform constraint without a name or with a duplicate one");
        out.target = data_.findBone(target);
        if (out.target < 0) return fail("transform constraint \"" + out.name + "\" names an unknown target");
        for (int bone : out.bones)
            if (bone == out.target) return fail("transform constraint \"" + out.name + "\" targets its own bone");
        // Only the position offsets are lengths; the rotation, scale and shear offsets keep their
        // values.
        out.offsetX *= scale_;
        out.offsetY *= scale_;
        data_.transformConstraints.push_back(std::move(out));
    }
    return true;
}

// Both layouts end in readSkin, which takes a name and an object of slots. A missing "skins" is
// accepted.
bool JsonReader::readSkins(const Json* skins) {
    if (!skins) return true;
    // Exports before 3.8 write an object of skins by name; later ones an array.
    if (skins->isObject()) {
        if (skins->getMembers().size() > SkeletonJson::kMaxSkins) return fail("too many skins");
        for (const auto& [name, slots] : skins->getMembers())
            if (!readSkin(name, slots)) return false;
        return true;
    }
    if (!skins->isArray()) return fail("\"skins\" is neither an object nor an array");
    if (skins->getArray().size() > SkeletonJson::kMaxSkins) return fail("too many skins");
    for (const Json& skin : skins->getArray()) {
        std::string name;
        if (!skin.isObject() || !text(skin, "name", "", name) || name.empty())
            return fail("a skin is not an object with a \"name\"");
        if (skin.findMember("bones") || skin.findMember("ik") || skin.findMember("transform") || skin.findMember("path"))
            leftOut("skin-only bones and constraints (they stay active in every skin)");
        // Stands in for a missing "attachments", so such a skin still exists by name but is empty.
        // It is static because readSkin takes a reference, and it is parsed once.
        static const Json kEmpty = [] {
            Json empty;
            Json::parse("{}", empty);
            return empty;
        }();
        const Json* attachments = skin.findMember("attachments");
        if (!readSkin(name, attachments ? *attachments : kEmpty)) return false;
    }
    return true;
}

// The skin joins data_.skins after all its attachments are read, so a failure halfway adds nothing
// to the list.
bool JsonReader::readSkin(const std::string& name, const Json& slots) {
    if (data_.findSkin(name)) return fail("duplicate skin \"" + name + "\"");
    if (!slots.isObject()) return fail("skin \"" + name + "\" is not an object");
    auto skin = std::make_unique<Skin>(name);
    for (const auto& [slotName, entries] : slots.getMembers()) {
        const int slot = data_.findSlot(slotName);
        if (slot < 0) return fail("skin \"" + name + "\" names an unknown slot \"" + slotName.c_str() + "\"");
        if (!entries.isObject()) return fail("a skin's slot entry is not an object");
        for (const auto& [key, attachment] : entries.getMembers()) {
            // Counts across all skins, not per skin, and includes attachments that are then left
            // out.
            if (++attachments_ > SkeletonJson::kMaxAttachments) return fail("too many attachments");
            bool skipped = false;
            // A null result has two meanings, which skipped tells apart: an unsupported kind,
            // passed over, or a failure that has already been logged.
            std::unique_ptr<Attachment> made = readAttachment(key, attachment, *skin, slot, skipped);
            if (skipped) continue;
            if (!made) return false;
            // Stored under the key from the file, not under the attachment's own name, because
            // slots and animation keys refer to it by this key.
            skin->addAttachment(slot, key, std::move(made));
        }
    }
    data_.skins.push_back(std::move(skin));
    return true;
}

// Reads plain or weighted vertices, told apart by length alone. Plain ones leave bones empty.
// Weighted ones put the influence count and bone indexes of each vertex into bones, and x, y,
// weight per influence into vertices. Both outputs are expected to be empty on entry.
bool JsonReader::readVertices(const Json& json, size_t vertexCount, const std::string& name,
                              std::vector<int>& bones, std::vector<float>& vertices) {
    const Json* array = json.findMember("vertices");
    std::vector<float> raw;
    // When the array exists, finiteArray has already logged the reason, so fail is called just for
    // a missing array and one line is written either way.
    if (!array || !finiteArray(*array, 4 * SkeletonJson::kMaxPolygonVertices * 8, raw, "\"" + name + "\" vertices"))
        return array ? false : fail("attachment \"" + name + "\" has no \"vertices\"");
    // The two forms cannot be confused: a weighted vertex takes at least 1 + 4 = 5 numbers, so a
    // complete weighted list is longer than two per vertex.
    if (raw.size() == vertexCount * 2) {
        vertices = std::move(raw);
        for (float& v : vertices) v *= scale_;
        return true;
    }
    // Weighted: per vertex the influence count, then bone index, x, y, weight per influence.
    size_t i = 0;
    const size_t boneCount = data_.bones.size();
    for (size_t v = 0; v < vertexCount; ++v) {
        if (i >= raw.size()) return fail("attachment \"" + name + "\" has fewer weighted vertices than it says");
        // For example 2, 3, 10, 0, 0.25, 5, -4, 2, 0.75 is one vertex with two influences: bone 3
        // at (10, 0) with weight 0.25 and bone 5 at (-4, 2) with 0.75. At scale 1, bones receives
        // 2, 3, 5 and vertices 10, 0, 0.25, -4, 2, 0.75.
        const float countValue = raw[i++];
        if (countValue < 1 || countValue > float(boneCount) || countValue != std::floor(countValue))
            return fail("attachment \"" + name + "\" has a vertex with an influence count out of range");
        const size_t count = size_t(countValue);
        // Checked once per vertex, before the loop below reads four numbers for each influence
        // without further tests. count is at most the number of bones, so the product stays small.
        if (i + count * 4 > raw.size()) return fail("attachment \"" + name + "\" ends inside a weighted vertex");
        bones.push_back(int(count));
        float sum = 0;
        for (size_t k = 0; k < count; ++k, i += 4) {
            const float boneValue = raw[i];
            if (boneValue < 0 || boneValue >= float(boneCount) || boneValue != std::floor(boneValue))
                return fail("attachment \"" + name + "\" weights a bone index out of range");
            bones.push_back(int(boneValue));
            vertices.push_back(raw[i + 1] * scale_);
            vertices.push_back(raw[i + 2] * scale_);
            vertices.push_back(raw[i + 3]);
            sum += raw[i + 3];
        }
        // Weights are checked but stored as they are, not rescaled to an exact sum of 1.
        if (std::fabs(sum - 1) > kWeightTolerance)
            return fail("attachment \"" + name + "\" has a vertex whose weights do not add up to 1");
    }
    // Left-over numbers mean that the stated vertex count and the list disagree, so the file is
    // refused instead of dropping the rest.
    if (i != raw.size()) return fail("attachment \"" + name + "\" has more vertex numbers than vertices");
    return true;
}

// Makes one attachment according to its "type". Null with skipped set means that it was left out
// on purpose; null without it means a logged failure. The skin is used just for its name in the
// log, and storing the result is left to readSkin.
std::unique_ptr<Attachment> JsonReader::readAttachment(const std::string& key, const Json& json, const Skin& skin,
                                                       int slot, bool& skipped) {
    if (!json.isObject()) {
        fail("attachment \"" + key + "\" is not an object");
        return nullptr;
    }
    std::string type, name, path;
    // The defaults build on each other: name falls back to the key and path to the name. An entry
    // under "head" with neither looks for the atlas region "head".
    if (!text(json, "type", "region", type) || !text(json, "name", key, name) || !text(json, "path", name, path))
        return nullptr;
    if (type == "clipping" || type == "path") {
        leftOut(type + " attachments (\"" + key + "\" in skin \"" + skin.getName() + "\")");
        skipped = true;
        return nullptr;
    }
    if (json.findMember("sequence")) leftOut("attachment sequences");
    if (type == "region") {
        auto region = std::make_unique<RegionAttachment>(name);
        region->path = path;
        region->atlas = atlas_;
        // A missing atlas or region is logged but does not refuse the file. The pointer leads into
        // the atlas, which data_.atlas keeps alive.
        region->region = atlas_ ? atlas_->findRegion(path) : nullptr;
        if (!region->region)
            logWarning("SkeletonJson: \"%s\": no atlas region \"%s\"; attachment \"%s\" draws nothing",
                       source_.c_str(), path.c_str(), name.c_str());
        // The default size is the region's size before trimming. An original width of 32 with no
        // "width" key gives 32 here and 16 after a scale of 0.5.
        const float w = region->region ? float(region->region->originalWidth) : 0;
        const float h = region->region ? float(region->region->originalHeight) : 0;
        if (!color(json, "color", "ffffffff", true, region->color) || !number(json, "x", 0, region->x) ||
            !number(json, "y", 0, region->y) || !number(json, "rotation", 0, region->rotation) ||
            !number(json, "scaleX", 1, region->scaleX) || !number(json, "scaleY", 1, region->scaleY) ||
            !number(json, "width", w, region->width) || !number(json, "height", h, region->height))
            return nullptr;
        region->x *= scale_;
        region->y *= scale_;
        region->width *= scale_;
        region->height *= scale_;
        return region;
    }
    if (type == "boundingbox") {
        auto box = std::make_unique<BoundingBoxAttachment>(name);
        int count = 0;
        const Json* vertices = json.findMember("vertices");
        // Without "vertexCount" the list is taken as x, y pairs, so 8 numbers make 4 vertices.
        const int plain = vertices && vertices->isArray() ? int(vertices->getArray().size() / 2) : 0;
        if (!integer(json, "vertexCount", plain, count)) return nullptr;
        // The negative case is caught by count < 3 before the cast to size_t, which would turn it
        // into a huge number.
        if (count < 3 || size_t(count) > SkeletonJson::kMaxPolygonVertices) {
            fail("bounding box \"" + name + "\" needs 3 or more vertices");
            return nullptr;
        }
        box->vertexCount = size_t(count);
        if (!readVertices(json, box->vertexCount, name, box->bones, box->vertices)) return nullptr;
        return box;
    }
    if (type == "point") {
        auto point = std::make_unique<PointAttachment>(name);
        if (!number(json, "x", 0, point->x) || !number(json, "y", 0, point->y) ||
            !number(json, "rotation", 0, point->rotation))
            return nullptr;
        point->x *= scale_;
        point->y *= scale_;
        return point;
    }
    // The names for skinned and weighted meshes need no code of their own, since readVertices
    // finds out from the list's length whether weights are present.
    if (type == "mesh" || type == "linkedmesh" || type == "skinnedmesh" || type == "weightedmesh") {
        auto mesh = std::make_unique<MeshAttachment>(name);
        mesh->path = path;
        mesh->atlas = atlas_;
        mesh->region = atlas_ ? atlas_->findRegion(path) : nullptr;
        if (!mesh->region)
            logWarning("SkeletonJson: \"%s\": no atlas region \"%s\"; mesh \"%s\" draws nothing", source_.c_str(),
                       path.c_str(), name.c_str());
        if (!color(json, "color", "ffffffff", true, mesh->color) || !number(json, "width", 0, mesh->width) ||
            !number(json, "height", 0, mesh->height))
            return nullptr;
        mesh->width *= scale_;
        mesh->height *= scale_;
        // A linked mesh has its own region, colour and size but takes its geometry from another
        // mesh. That one may be in a skin not read yet, so the link is noted and resolved later.
        // Until then vertexCount stays at its initial value.
        if (type == "linkedmesh") {
            std::string parent, skinName;
            bool inherit = true;
            if (!text(json, "parent", "", parent) || !text(json, "skin", "default", skinName) ||
                !boolean(json, dialect_ == Dialect::Older ? "deform" : "timelines", true, inherit))
                return nullptr;
            if (parent.empty()) {
                fail("linked mesh \"" + name + "\" names no parent");
                return nullptr;
            }
            // Handing the unique_ptr to the skin does not change the mesh's address, so the raw
            // pointer kept here still leads to it. The slot is kept because the parent is looked
            // up in the same slot.
            linked_.push_back({mesh.get(), skinName, parent, slot, inherit});
            return mesh;
        }
        const Json* uvs = json.findMember("uvs");
        const Json* triangles = json.findMember("triangles");
        if (!uvs || !triangles) {
            fail("mesh \"" + name + "\" needs \"uvs\" and \"triangles\"");
            return nullptr;
        }
        if (!finiteArray(*uvs, 2 * SkeletonJson::kMaxPolygonVertices, mesh->regionUVs, "mesh \"" + name + "\" uvs"))
            return nullptr;
        // Three pairs are the least that form a triangle. The number of pairs sets vertexCount,
        // which the triangle indexes, the hull and the vertex list are checked against.
        if (mesh->regionUVs.size() % 2 != 0 || mesh->regionUVs.size() < 6) {
            fail("mesh \"" + name + "\" needs three or more u, v pairs");
            return nullptr;
        }
        mesh->vertexCount = mesh->regionUVs.size() / 2;
        // Indexes are read as floats through finiteArray and tested for being whole below; 2.5 is
        // refused, not rounded.
        std::vector<float> indexes;
        if (!finiteArray(*triangles, 6 * SkeletonJson::kMaxPolygonVertices, indexes, "mesh \"" + name + "\" triangles"))
            return nullptr;
        if (indexes.empty() || indexes.size() % 3 != 0) {
            fail("mesh \"" + name + "\" has a triangle list that is not whole triangles");
            return nullptr;
        }
        for (float index : indexes) {
            if (index < 0 || index >= float(mesh->vertexCount) || index != std::floor(index)) {
                fail("mesh \"" + name + "\" has a triangle index out of range");
                return nullptr;
            }
            // The range test comes first, because converting a negative or oversized float to
            // uint16_t is undefined. It also relies on kMaxPolygonVertices being no more than
            // 65536.
            mesh->triangles.push_back(uint16_t(index));
        }
        int hull = 0;
        if (!integer(json, "hull", 0, hull)) return nullptr;
        if (hull < 0 || size_t(hull) > mesh->vertexCount) {
            fail("mesh \"" + name + "\" has a hull longer than its vertices");
            return nullptr;
        }
        mesh->hullLength = size_t(hull);
        // Needs vertexCount, since the comparison with twice that count decides between plain and
        // weighted.
        if (!readVertices(json, mesh->vertexCount, name, mesh->bones, mesh->vertices)) return nullptr;
        mesh->updateUVs();
        return mesh;
    }
    fail("attachment \"" + key + "\" has an unknown type \"" + type + "\"");
    return nullptr;
}

// Runs after all skins are read, so a link may point to a skin that stands later in the file.
// Geometry is copied, so each linked mesh has its own arrays, while its region, colour and size
// stay its own.
bool JsonReader::resolveLinkedMeshes() {
    for (const LinkedMesh& link : linked_) {
        const Skin* skin = data_.findSkin(link.skin);
        const Attachment* found = skin ? skin->getAttachment(link.slot, link.parent) : nullptr;
        // The type is checked before the static_cast below, as a region or bounding box may be
        // stored under the same name.
        if (!found || found->getType() != AttachmentType::Mesh)
            return fail("linked mesh \"" + link.mesh->getName() + "\" names no mesh \"" + link.parent + "\" in skin \"" +
                        link.skin + "\"");
        const auto* parent = static_cast<const MeshAttachment*>(found);
        // A parent that was itself linked and is already resolved is replaced by its own source,
        // so parentMesh leads straight to a mesh with geometry of its own.
        if (parent->parentMesh) parent = parent->parentMesh;
        // Catches a mesh that names itself, and a linked parent that has not been resolved yet,
        // recognised by having no vertices.
        if (parent == link.mesh || parent->vertexCount == 0)
            return fail("linked mesh \"" + link.mesh->getName() + "\" links to another linked mesh");
        MeshAttachment& mesh = *link.mesh;
        mesh.parentMesh = parent;
        mesh.bones = parent->bones;
        mesh.vertices = parent->vertices;
        mesh.vertexCount = parent->vertexCount;
        mesh.regionUVs = parent->regionUVs;
        mesh.triangles = parent->triangles;
        mesh.hullLength = parent->hullLength;
        // Set only when the link inherits deforms; otherwise the mesh shares the starting geometry
        // but not the parent's deform keys.
        if (link.inheritDeform) mesh.deformSource = parent;
        // Comes after regionUVs is copied, because the mesh has its own region and cannot take
        // over the parent's finished coordinates.
        mesh.updateUVs();
    }
    linked_.clear();
    return true;
}

// Must run before readAnimations, whose event keys refer to these entries. The number of events is
// limited by kMaxAnimations as well.
bool JsonReader::readEvents(const Json* events) {
    if (!events) return true;
    if (!events->isObject()) return fail("\"events\" is not an object");
    if (events->getMembers().size() > SkeletonJson::kMaxAnimations) return fail("too many events");
    for (const auto& [name, json] : events->getMembers()) {
        if (!json.isObject()) return fail("event \"" + name + "\" is not an object");
        if (data_.findEvent(name)) return fail("duplicate event \"" + name + "\"");
        // Allocated one by one, so an entry's address stays the same when the list grows; EventKey
        // holds a plain pointer to it.
        auto event = std::make_unique<SkeletonEventData>();
        event->name = name;
        if (!integer(json, "int", 0, event->intValue) || !number(json, "float", 0, event->floatValue) ||
            !text(json, "string", "", event->stringValue))
            return false;
        data_.events.push_back(std::move(event));
    }
    return true;
}

}  // namespace detail

std::shared_ptr<SkeletonData> SkeletonJson::readFile(const std::string& file, std::shared_ptr<SkeletonAtlas> atlas,
                                                     float scale) {
    FileUtils& files = FileUtils::instance();
    if (!files.isFileExist(file)) {
        logWarning("SkeletonJson: no skeleton-data file \"%s\"", file.c_str());
        return nullptr;
    }
    return readText(files.getStringFromFile(file), std::move(atlas), scale, file);
}

// Returns complete data or null. The cheap checks of size and scale come before the parse. A null
// atlas is allowed: regions and meshes are then read without a picture.
std::shared_ptr<SkeletonData> SkeletonJson::readText(const std::string& text, std::shared_ptr<SkeletonAtlas> atlas,
                                                     float scale, const std::string& sourceName) {
    if (text.size() > kMaxFileBytes) {
        logWarning("SkeletonJson: \"%s\" is larger than %zu bytes", sourceName.c_str(), kMaxFileBytes);
        return nullptr;
    }
    // The finite test is needed too: scale <= 0 is false for NaN and for infinity, and either
    // would spread into the scaled lengths.
    if (!std::isfinite(scale) || scale <= 0) {
        logWarning("SkeletonJson: \"%s\": scale %g is not positive", sourceName.c_str(), double(scale));
        return nullptr;
    }
    Json root;
    if (!Json::parse(text, root)) {
        logWarning("SkeletonJson: \"%s\" is not well-formed JSON (or nests deeper than %d)", sourceName.c_str(),
                   Json::kMaxDepth);
        return nullptr;
    }
    auto data = std::make_shared<SkeletonData>();
    // The atlas is moved into the data first, which leaves the parameter empty; the reader
    // therefore gets its pointer from data->atlas. The data shares ownership, so the region
    // pointers in the attachments last as long as it does.
    data->atlas = std::move(atlas);
    // On failure the half-filled data is dropped with the local pointer, so the caller does not
    // see it.
    if (!detail::JsonReader(*data, data->atlas.get(), scale, sourceName).read(root)) return nullptr;
    return data;
}

}  // namespace engine
