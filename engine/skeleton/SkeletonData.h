// The shared, read-only description of a skeleton: bones, slots, constraints, skins with
// their attachments, event kinds and animations, as loaded from a skeleton-data file.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/SkeletonClip.h"

namespace engine {

class SkeletonAtlas;

// Which parts of the parent's world transform a bone takes on (its position always follows).
enum class TransformMode { Normal, OnlyTranslation, NoRotationOrReflection, NoScale, NoScaleOrReflection };

enum class BlendMode { Normal, Additive, Multiply, Screen };

struct BoneData {
    std::string name;
    int parent = -1;  // index of an earlier bone, -1 for a root
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    TransformMode transformMode = TransformMode::Normal;
};

struct SlotData {
    std::string name;
    int bone = 0;
    std::string attachment;  // shown in the setup pose; empty for none
    Color4F color;
    bool hasDark = false;    // a second (dark) tint colour is set
    Color4F dark{0, 0, 0, 1};
    BlendMode blend = BlendMode::Normal;
};

// Turns one bone, or a parent and child pair, so the chain's end reaches the target bone.
struct IkConstraintData {
    std::string name;
    int order = 0;
    std::vector<int> bones;  // one bone, or a parent and its direct child
    int target = 0;
    float mix = 1;
    int bendDirection = 1;  // +1 bends the child counter-clockwise from its parent
};

// Moves bones toward the world (or local) transform of a target, plus offsets.
struct TransformConstraintData {
    std::string name;
    int order = 0;
    std::vector<int> bones;
    int target = 0;
    float offsetRotation = 0, offsetX = 0, offsetY = 0, offsetScaleX = 0, offsetScaleY = 0, offsetShearY = 0;
    float mixRotate = 1, mixX = 1, mixY = 1, mixScaleX = 1, mixScaleY = 1, mixShearY = 1;
    bool local = false, relative = false;
};

struct SkeletonEventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

// Attachments by (slot index, the name slots and keys use for them).
class Skin {
public:
    explicit Skin(std::string name) : name_(std::move(name)) {}
    const std::string& getName() const { return name_; }
    const Attachment* getAttachment(int slot, const std::string& name) const;
    Attachment* findAttachment(int slot, const std::string& name);
    void addAttachment(int slot, const std::string& name, std::unique_ptr<Attachment> attachment);
    void addAttachment(int slot, std::unique_ptr<Attachment> attachment);

private:
    std::string name_;
    std::map<std::pair<int, std::string>, std::unique_ptr<Attachment>> attachments_;
};

class SkeletonData {
public:
    std::string version;                          // the editor version in the file's header
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;                  // setup drawing order, back to front
    std::vector<IkConstraintData> ikConstraints;
    std::vector<TransformConstraintData> transformConstraints;
    std::vector<std::unique_ptr<Skin>> skins;     // "default" among them when the file has one
    std::vector<std::unique_ptr<SkeletonEventData>> events;
    std::vector<std::unique_ptr<SkeletonClip>> animations;
    std::shared_ptr<SkeletonAtlas> atlas;         // keeps the regions of the attachments alive

    int findBone(const std::string& name) const;
    int findSlot(const std::string& name) const;
    int findIkConstraint(const std::string& name) const;
    int findTransformConstraint(const std::string& name) const;
    const Skin* findSkin(const std::string& name) const;
    const Skin* getDefaultSkin() const { return findSkin("default"); }
    const SkeletonEventData* findEvent(const std::string& name) const;
    const SkeletonClip* findAnimation(const std::string& name) const;
};

}  // namespace engine
