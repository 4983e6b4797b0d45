// A posable instance of skeleton data: bones with local values and world transforms, slots
// with their shown attachment and colour, and the current skin.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

// Local values are relative to the parent bone (the skeleton's space for a root); angles in
// degrees, counter-clockwise, y up. World values are in the skeleton's space, which is the
// skeleton node's own space.
class Bone {
public:
    Bone(const BoneData& data, Bone* parent) : data_(&data), parent_(parent) { setToSetupPose(); }

    const BoneData& getData() const { return *data_; }
    const std::string& getName() const { return data_->name; }
    Bone* getParent() const { return parent_; }
    void setToSetupPose();

    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;

    // Valid after Skeleton::updateWorldTransform.
    float getWorldX() const { return world_.tx; }
    float getWorldY() const { return world_.ty; }
    // The direction of the bone's x axis in the skeleton's space, degrees counter-clockwise.
    float getWorldRotation() const;
    float getWorldScaleX() const;
    float getWorldScaleY() const;
    // Bone space to skeleton space.
    const AffineTransform& getWorldTransform() const { return world_; }
    Vec2 localToWorld(const Vec2& local) const { return world_.apply(local); }
    void updateWorldTransform();

private:
    const BoneData* data_;
    Bone* parent_;
    AffineTransform world_;
};

class Slot {
public:
    Slot(const SlotData& data, Bone& bone) : data_(&data), bone_(&bone) {}

    const SlotData& getData() const { return *data_; }
    const std::string& getName() const { return data_->name; }
    Bone& getBone() const { return *bone_; }
    // Null when the slot shows nothing.
    const Attachment* getAttachment() const { return attachment_; }
    void setAttachment(const Attachment* attachment) { attachment_ = attachment; }
    // The shown attachment's outline in the skeleton's space; empty when nothing is shown.
    std::vector<Vec2> computeWorldVertices() const;

    Color4F color;

private:
    const SlotData* data_;
    Bone* bone_;
    const Attachment* attachment_ = nullptr;
};

class Skeleton {
public:
    // `data` must hold at least one bone (the loader guarantees it).
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& getData() const { return *data_; }
    std::vector<std::unique_ptr<Bone>>& getBones() { return bones_; }
    std::vector<std::unique_ptr<Slot>>& getSlots() { return slots_; }
    Bone* findBone(const std::string& name) const;
    Slot* findSlot(const std::string& name) const;
    int findSlotIndex(const std::string& name) const { return data_->findSlot(name); }

    // Null for the default skin only.
    const Skin* getSkin() const { return skin_; }
    // Attachments are looked up in this skin first, then in the default skin. Each slot
    // then shows the attachment of the same name in the new skin when it has one. False
    // (logged) for an unknown name, which changes nothing.
    bool setSkin(const std::string& name);
    // Through the skin, then the default skin; null when neither has it.
    const Attachment* getAttachment(int slot, const std::string& name) const;
    // An empty name clears the slot. False (logged) for an unknown slot or attachment.
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);

    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    // Parents before children (the data's order guarantees it).
    void updateWorldTransform();

private:
    std::shared_ptr<const SkeletonData> data_;
    std::vector<std::unique_ptr<Bone>> bones_;
    std::vector<std::unique_ptr<Slot>> slots_;
    const Skin* skin_ = nullptr;
};

}  // namespace engine
