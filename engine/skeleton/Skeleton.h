// A posable instance of skeleton data: bones with local values and world transforms, slots
// with their shown attachment, colours and deform, the drawing order, the constraints and
// the current skin.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

class Skeleton;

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

    // The animated local pose.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    // The local pose the world transform was last computed from (constraints change it).
    float ax = 0, ay = 0, arotation = 0, ascaleX = 1, ascaleY = 1, ashearX = 0, ashearY = 0;

    // Valid after Skeleton::updateWorldTransform.
    float getWorldX() const { return world_.tx; }
    float getWorldY() const { return world_.ty; }
    // The direction of the bone's x axis in the skeleton's space, degrees counter-clockwise.
    float getWorldRotation() const;
    float getWorldScaleX() const;
    float getWorldScaleY() const;
    // Bone space to skeleton space.
    const AffineTransform& getWorldTransform() const { return world_; }
    AffineTransform& worldTransform() { return world_; }
    Vec2 localToWorld(const Vec2& local) const { return world_.apply(local); }
    // From the animated local pose.
    void updateWorldTransform();
    // From the given local values, which become the applied pose.
    void updateWorldTransform(float px, float py, float rot, float sx, float sy, float shx, float shy);
    // The linear part the local transform is combined with (the parent's, as far as the
    // transform mode inherits it; identity for a root). Its translation is the parent's.
    AffineTransform inheritedTransform() const;

private:
    const BoneData* data_;
    Bone* parent_;
    AffineTransform world_;
};

class Slot {
public:
    Slot(const SlotData& data, Bone& bone, const Skeleton& skeleton)
        : data_(&data), bone_(&bone), skeleton_(&skeleton) {}

    const SlotData& getData() const { return *data_; }
    const std::string& getName() const { return data_->name; }
    Bone& getBone() const { return *bone_; }
    const Skeleton& getSkeleton() const { return *skeleton_; }
    // Null when the slot shows nothing.
    const Attachment* getAttachment() const { return attachment_; }
    // A different attachment drops the deform of the previous one.
    void setAttachment(const Attachment* attachment);
    // The shown attachment's vertices in the skeleton's space; empty when nothing is shown.
    std::vector<Vec2> computeWorldVertices() const;

    Color4F color;
    Color4F darkColor{0, 0, 0, 1};
    // Offsets added to the shown vertex attachment's vertices (empty for none).
    std::vector<float> deform;

private:
    const SlotData* data_;
    Bone* bone_;
    const Skeleton* skeleton_;
    const Attachment* attachment_ = nullptr;
};

struct IkConstraint {
    const IkConstraintData* data;
    float mix;
    int bendDirection;
};

struct TransformConstraint {
    const TransformConstraintData* data;
    float mixRotate, mixX, mixY, mixScaleX, mixScaleY, mixShearY;
};

class Skeleton {
public:
    // `data` must hold at least one bone (the loader guarantees it).
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& getData() const { return *data_; }
    std::vector<std::unique_ptr<Bone>>& getBones() { return bones_; }
    const std::vector<std::unique_ptr<Bone>>& getBones() const { return bones_; }
    std::vector<std::unique_ptr<Slot>>& getSlots() { return slots_; }
    // Slots back to front as they are drawn now.
    std::vector<Slot*>& getDrawOrder() { return drawOrder_; }
    std::vector<IkConstraint>& getIkConstraints() { return ik_; }
    std::vector<TransformConstraint>& getTransformConstraints() { return transforms_; }
    Bone* findBone(const std::string& name) const;
    Slot* findSlot(const std::string& name) const;
    int findSlotIndex(const std::string& name) const { return data_->findSlot(name); }
    IkConstraint* findIkConstraint(const std::string& name);
    TransformConstraint* findTransformConstraint(const std::string& name);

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
    // Bones and constraints.
    void setBonesToSetupPose();
    // Slots (attachment, colours, deform) and the drawing order.
    void setSlotsToSetupPose();
    // Parents before children, then each constraint in its order, with the bones below
    // the constrained ones following.
    void updateWorldTransform();

private:
    void updateDescendants(const std::vector<int>& changed);

    std::shared_ptr<const SkeletonData> data_;
    std::vector<std::unique_ptr<Bone>> bones_;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::vector<Slot*> drawOrder_;
    std::vector<IkConstraint> ik_;
    std::vector<TransformConstraint> transforms_;
    // Constraints in update order: index >= 0 an IK constraint, < 0 transform -1 - index.
    std::vector<int> constraintOrder_;
    std::vector<char> touched_;
    const Skin* skin_ = nullptr;
};

}  // namespace engine
