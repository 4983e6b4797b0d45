// The shared, read-only description of a skeleton: bones, slots, skins with their
// attachments, event kinds and animations, as loaded from a skeleton-data file.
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

struct BoneData {
    std::string name;
    int parent = -1;  // index of an earlier bone, -1 for a root
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotData {
    std::string name;
    int bone = 0;
    std::string attachment;  // shown in the setup pose; empty for none
    Color4F color;
};

struct SkeletonEventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

// Attachments by (slot index, attachment name).
class Skin {
public:
    explicit Skin(std::string name) : name_(std::move(name)) {}
    const std::string& getName() const { return name_; }
    const Attachment* getAttachment(int slot, const std::string& name) const;
    void addAttachment(int slot, std::unique_ptr<Attachment> attachment);

private:
    std::string name_;
    std::map<std::pair<int, std::string>, std::unique_ptr<Attachment>> attachments_;
};

class SkeletonData {
public:
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;                 // in drawing order
    std::vector<std::unique_ptr<Skin>> skins;    // "default" among them when the file has one
    std::vector<std::unique_ptr<SkeletonEventData>> events;
    std::vector<std::unique_ptr<SkeletonClip>> animations;
    std::shared_ptr<SkeletonAtlas> atlas;        // keeps the regions of the attachments alive

    int findBone(const std::string& name) const;
    int findSlot(const std::string& name) const;
    const Skin* findSkin(const std::string& name) const;
    const Skin* getDefaultSkin() const { return findSkin("default"); }
    const SkeletonEventData* findEvent(const std::string& name) const;
    const SkeletonClip* findAnimation(const std::string& name) const;
};

}  // namespace engine
