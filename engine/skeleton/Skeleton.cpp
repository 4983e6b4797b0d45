// Bone world transforms, slot attachments, skins and the setup pose.
#include "engine/skeleton/Skeleton.h"

#include <cassert>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr float kDegrees = 180.0f / float(M_PI);
}

void Bone::setToSetupPose() {
    x = data_->x;
    y = data_->y;
    rotation = data_->rotation;
    scaleX = data_->scaleX;
    scaleY = data_->scaleY;
}

void Bone::updateWorldTransform() {
    const float radians = rotation / kDegrees;
    const float cosR = std::cos(radians), sinR = std::sin(radians);
    AffineTransform local{cosR * scaleX, sinR * scaleX, -sinR * scaleY, cosR * scaleY, x, y};
    world_ = parent_ ? local.concat(parent_->world_) : local;
}

float Bone::getWorldRotation() const { return std::atan2(world_.b, world_.a) * kDegrees; }
float Bone::getWorldScaleX() const { return std::sqrt(world_.a * world_.a + world_.b * world_.b); }
float Bone::getWorldScaleY() const { return std::sqrt(world_.c * world_.c + world_.d * world_.d); }

std::vector<Vec2> Slot::computeWorldVertices() const {
    return attachment_ ? attachment_->computeWorldVertices(*bone_) : std::vector<Vec2>();
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    assert(data_ && !data_->bones.empty() && "Skeleton: data without bones");
    for (const BoneData& boneData : data_->bones) {
        Bone* parent = boneData.parent >= 0 ? bones_[size_t(boneData.parent)].get() : nullptr;
        bones_.push_back(std::make_unique<Bone>(boneData, parent));
    }
    for (const SlotData& slotData : data_->slots)
        slots_.push_back(std::make_unique<Slot>(slotData, *bones_[size_t(slotData.bone)]));
    setSlotsToSetupPose();
    updateWorldTransform();
}

Bone* Skeleton::findBone(const std::string& name) const {
    int index = data_->findBone(name);
    return index < 0 ? nullptr : bones_[size_t(index)].get();
}

Slot* Skeleton::findSlot(const std::string& name) const {
    int index = data_->findSlot(name);
    return index < 0 ? nullptr : slots_[size_t(index)].get();
}

const Attachment* Skeleton::getAttachment(int slot, const std::string& name) const {
    if (name.empty()) return nullptr;
    if (skin_)
        if (const Attachment* found = skin_->getAttachment(slot, name)) return found;
    const Skin* fallback = data_->getDefaultSkin();
    return fallback ? fallback->getAttachment(slot, name) : nullptr;
}

bool Skeleton::setSkin(const std::string& name) {
    const Skin* skin = data_->findSkin(name);
    if (!skin) {
        logWarning("Skeleton: no skin \"%s\"", name.c_str());
        return false;
    }
    skin_ = skin;
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = *slots_[i];
        // A slot that shows nothing takes its setup attachment from the new skin, so a
        // skin-only attachment appears when its skin is chosen.
        const std::string wanted =
            slot.getAttachment() ? slot.getAttachment()->getName() : slot.getData().attachment;
        if (const Attachment* replacement = skin->getAttachment(int(i), wanted))
            slot.setAttachment(replacement);
    }
    return true;
}

bool Skeleton::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    int index = data_->findSlot(slotName);
    if (index < 0) {
        logWarning("Skeleton: no slot \"%s\"", slotName.c_str());
        return false;
    }
    if (attachmentName.empty()) {
        slots_[size_t(index)]->setAttachment(nullptr);
        return true;
    }
    const Attachment* attachment = getAttachment(index, attachmentName);
    if (!attachment) {
        logWarning("Skeleton: slot \"%s\" has no attachment \"%s\"", slotName.c_str(),
                   attachmentName.c_str());
        return false;
    }
    slots_[size_t(index)]->setAttachment(attachment);
    return true;
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (auto& bone : bones_) bone->setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = *slots_[i];
        slot.color = slot.getData().color;
        slot.setAttachment(getAttachment(int(i), slot.getData().attachment));
    }
}

void Skeleton::updateWorldTransform() {
    for (auto& bone : bones_) bone->updateWorldTransform();
}

}  // namespace engine
