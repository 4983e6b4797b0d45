// Lookups by name in the shared skeleton description.
#include "engine/skeleton/SkeletonData.h"

namespace engine {

const Attachment* Skin::getAttachment(int slot, const std::string& name) const {
    auto it = attachments_.find({slot, name});
    return it == attachments_.end() ? nullptr : it->second.get();
}

void Skin::addAttachment(int slot, std::unique_ptr<Attachment> attachment) {
    std::string name = attachment->getName();
    attachments_[{slot, std::move(name)}] = std::move(attachment);
}

int SkeletonData::findBone(const std::string& name) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return int(i);
    return -1;
}

int SkeletonData::findSlot(const std::string& name) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == name) return int(i);
    return -1;
}

const Skin* SkeletonData::findSkin(const std::string& name) const {
    for (const auto& skin : skins)
        if (skin->getName() == name) return skin.get();
    return nullptr;
}

const SkeletonEventData* SkeletonData::findEvent(const std::string& name) const {
    for (const auto& event : events)
        if (event->name == name) return event.get();
    return nullptr;
}

const SkeletonClip* SkeletonData::findAnimation(const std::string& name) const {
    for (const auto& animation : animations)
        if (animation->getName() == name) return animation.get();
    return nullptr;
}

}  // namespace engine
