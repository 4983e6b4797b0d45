// Lookups by name in the shared skeleton description.
#include "engine/skeleton/SkeletonData.h"

namespace engine {

// Answers lookups by name over a skeleton's parts. A skin keeps its attachments in a map under
// slot index and name, while the lists of SkeletonData are searched front to back, so the first
// match wins. Bones, slots and constraints are found as an index, with -1 for a miss; skins,
// events, animations and attachments as a pointer, null for a miss, that the caller does not own.
const Attachment* Skin::getAttachment(int slot, const std::string& name) const {
    auto it = attachments_.find({slot, name});
    return it == attachments_.end() ? nullptr : it->second.get();
}

Attachment* Skin::findAttachment(int slot, const std::string& name) {
    auto it = attachments_.find({slot, name});
    return it == attachments_.end() ? nullptr : it->second.get();
}

// Takes ownership. An attachment already stored under the same slot and name is destroyed, so
// pointers to it must no longer be used.
void Skin::addAttachment(int slot, const std::string& name, std::unique_ptr<Attachment> attachment) {
    attachments_[{slot, name}] = std::move(attachment);
}

// The name is copied first: within a single call, the pointer could be moved away before getName
// is evaluated.
void Skin::addAttachment(int slot, std::unique_ptr<Attachment> attachment) {
    std::string name = attachment->getName();
    addAttachment(slot, name, std::move(attachment));
}

namespace {
// nameOf returns a reference, so comparing copies no strings.
template <class List, class Name>
int indexByName(const List& list, const std::string& name, Name nameOf) {
    for (size_t i = 0; i < list.size(); ++i)
        if (nameOf(list[i]) == name) return int(i);
    return -1;
}
}  // namespace

int SkeletonData::findBone(const std::string& name) const {
    return indexByName(bones, name, [](const BoneData& b) -> const std::string& { return b.name; });
}

int SkeletonData::findSlot(const std::string& name) const {
    return indexByName(slots, name, [](const SlotData& s) -> const std::string& { return s.name; });
}

int SkeletonData::findIkConstraint(const std::string& name) const {
    return indexByName(ikConstraints, name, [](const IkConstraintData& c) -> const std::string& { return c.name; });
}

int SkeletonData::findTransformConstraint(const std::string& name) const {
    return indexByName(transformConstraints, name,
                       [](const TransformConstraintData& c) -> const std::string& { return c.name; });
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
