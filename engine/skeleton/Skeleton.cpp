// Bone world transforms with the transform modes, slot attachments, skins, the drawing
// order, constraints in their order and the setup pose.
#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/skeleton/detail/Constraints.h"

namespace engine {

namespace {
// Turns local bone poses into transforms in the skeleton's space and tracks what each slot shows.
// Construction builds bones, slots and constraints by index from the shared data, merges both
// constraint kinds into one order and ends with a first world update. A world update recomputes
// the bones from their animated values in storage order, parents first, then runs the constraints
// one by one and recomputes the bones below those a constraint lists. Resetting the pose changes
// local values only, so world transforms stay stale until the next world update.
constexpr float kDegrees = 180.0f / float(M_PI);
// Below this length the parent's x axis counts as collapsed: it has no usable direction, and
// dividing by it would blow up.
constexpr float kTiny = 1e-6f;
}  // namespace

// Resets the animated values only; the applied pose and world_ keep their last results until the
// next world update.
void Bone::setToSetupPose() {
    x = data_->x;
    y = data_->y;
    rotation = data_->rotation;
    scaleX = data_->scaleX;
    scaleY = data_->scaleY;
    shearX = data_->shearX;
    shearY = data_->shearY;
}

// Reads the parent's current world_, so the parent must have been updated first. In the matrix,
// (a, b) is where the x axis lands and (c, d) where the y axis lands.
AffineTransform Bone::inheritedTransform() const {
    if (!parent_) return AffineTransform::identity();
    const AffineTransform& p = parent_->world_;
    AffineTransform m = p;
    const float length = std::sqrt(p.a * p.a + p.b * p.b);
    // The sign tells whether the parent mirrors: it is negative when an odd number of its axes are
    // flipped.
    const float det = p.a * p.d - p.b * p.c;
    switch (data_->transformMode) {
        case TransformMode::Normal:
            break;
        case TransformMode::OnlyTranslation:
            m = AffineTransform{1, 0, 0, 1, p.tx, p.ty};
            break;
        case TransformMode::NoRotationOrReflection: {
            // The parent's scale and shear in its own axes, without its turn or mirror.
            if (length < kTiny) {
                // With the x axis collapsed there is no angle to undo, so only the length of the y
                // axis is kept.
                m = AffineTransform{0, 0, 0, std::sqrt(p.c * p.c + p.d * p.d), p.tx, p.ty};
                break;
            }
            const float cosR = p.a / length, sinR = p.b / length;
            // Turns both parent axes back by the angle of the x axis. A parent turned 90 degrees
            // with scale 2 and 3 has a=0, b=2, c=-3, d=0, so length is 2, det is 6 and the result
            // is {2, 0, 0, 3}: the scale without the turn. The fabs drops a mirror.
            m = AffineTransform{length, 0, cosR * p.c + sinR * p.d, std::fabs(det) / length, p.tx, p.ty};
            break;
        }
        case TransformMode::NoScale:
        case TransformMode::NoScaleOrReflection: {
            // The parent's turn only (and its mirror, for NoScale).
            const float cosR = length < kTiny ? 1 : p.a / length, sinR = length < kTiny ? 0 : p.b / length;
            const float mirror = data_->transformMode == TransformMode::NoScale && det < 0 ? -1.0f : 1.0f;
            // The y axis is rebuilt at a right angle to the x axis, which drops shear as well as
            // scale. A parent with scaleY -1 has det -1, so NoScale gives d = -1 and keeps the
            // flip, while NoScaleOrReflection gives d = 1.
            m = AffineTransform{cosR, sinR, -sinR * mirror, cosR * mirror, p.tx, p.ty};
            break;
        }
    }
    return m;
}

void Bone::updateWorldTransform() { updateWorldTransform(x, y, rotation, scaleX, scaleY, shearX, shearY); }

void Bone::updateWorldTransform(float px, float py, float rot, float sx, float sy, float shx, float shy) {
    // The values are recorded before any maths, for roots too, so updateDescendants can later
    // replay exactly this pose.
    ax = px;
    ay = py;
    arotation = rot;
    ascaleX = sx;
    ascaleY = sy;
    ashearX = shx;
    ashearY = shy;
    // Each axis has its own angle, so unequal shears skew the bone. With rotation 90, no shear and
    // scales 2 and 3, the x axis points at 90 degrees and becomes (0, 2), the y axis at 180
    // degrees and becomes (-3, 0).
    const float rx = (rot + shx) / kDegrees, ry = (rot + 90 + shy) / kDegrees;
    const float la = std::cos(rx) * sx, lb = std::sin(rx) * sx;
    const float lc = std::cos(ry) * sy, ld = std::sin(ry) * sy;
    if (!parent_) {
        world_ = AffineTransform{la, lb, lc, ld, px, py};
        return;
    }
    // The position goes through the parent's full transform whatever the transform mode; the mode
    // limits only how the axes are inherited below.
    const Vec2 origin = parent_->world_.apply({px, py});
    const AffineTransform m = inheritedTransform();
    world_ = AffineTransform{m.a * la + m.c * lb, m.b * la + m.d * lb, m.a * lc + m.c * ld, m.b * lc + m.d * ld,
                             origin.x, origin.y};
}

// Comes from atan2, so it lies between -180 and 180 and does not count full turns.
float Bone::getWorldRotation() const { return std::atan2(world_.b, world_.a) * kDegrees; }
// A length, so a mirrored axis also reports a positive scale.
float Bone::getWorldScaleX() const { return std::sqrt(world_.a * world_.a + world_.b * world_.b); }
float Bone::getWorldScaleY() const { return std::sqrt(world_.c * world_.c + world_.d * world_.d); }

void Slot::setAttachment(const Attachment* attachment) {
    // Deform offsets belong to one attachment's vertices, so they are useless for another. Setting
    // the same attachment again keeps them.
    if (attachment != attachment_) deform.clear();
    attachment_ = attachment;
}

std::vector<Vec2> Slot::computeWorldVertices() const {
    return attachment_ ? attachment_->computeWorldVertices(*this) : std::vector<Vec2>();
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    assert(data_ && !data_->bones.empty() && "Skeleton: data without bones");
    for (const BoneData& boneData : data_->bones) {
        // The parent is read from the bones built so far, so the data must list each parent before
        // its children. The bones are held by pointer, so parent pointers stay valid while the
        // vector grows.
        Bone* parent = boneData.parent >= 0 ? bones_[size_t(boneData.parent)].get() : nullptr;
        bones_.push_back(std::make_unique<Bone>(boneData, parent));
    }
    for (const SlotData& slotData : data_->slots)
        slots_.push_back(std::make_unique<Slot>(slotData, *bones_[size_t(slotData.bone)], *this));
    for (const IkConstraintData& ik : data_->ikConstraints) ik_.push_back({&ik, ik.mix, ik.bendDirection});
    for (const TransformConstraintData& t : data_->transformConstraints)
        transforms_.push_back({&t, t.mixRotate, t.mixX, t.mixY, t.mixScaleX, t.mixScaleY, t.mixShearY});
    std::vector<std::pair<int, int>> order;
    for (size_t i = 0; i < ik_.size(); ++i) order.push_back({ik_[i].data->order, int(i)});
    // Transform constraints are stored as -1 - i, so index 0 becomes -1 and cannot be confused
    // with IK index 0.
    for (size_t i = 0; i < transforms_.size(); ++i) order.push_back({transforms_[i].data->order, -1 - int(i)});
    // The stable sort keeps ties in insertion order, IK before transform. One IK with order 2 and
    // two transforms with orders 0 and 2 give the entries -1, 0, -2.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : order) constraintOrder_.push_back(entry.second);
    touched_.assign(bones_.size(), 0);
    // Fills the drawing order and the first attachments; skin_ is still null here, so these come
    // from the default skin. Bones and mixes already hold their setup values.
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

IkConstraint* Skeleton::findIkConstraint(const std::string& name) {
    int index = data_->findIkConstraint(name);
    // ik_ was filled in data order, so an index from the data is valid here too.
    return index < 0 ? nullptr : &ik_[size_t(index)];
}

TransformConstraint* Skeleton::findTransformConstraint(const std::string& name) {
    int index = data_->findTransformConstraint(name);
    return index < 0 ? nullptr : &transforms_[size_t(index)];
}

const Attachment* Skeleton::getAttachment(int slot, const std::string& name) const {
    // An empty name means no attachment, which is how a slot with no setup attachment starts out
    // empty.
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
        const std::string wanted = slot.getAttachment() ? slot.getAttachment()->getName() : slot.getData().attachment;
        // Asks the new skin alone, without the default skin. A slot with no match keeps what it
        // shows, even an attachment of the previous skin.
        if (const Attachment* replacement = skin->getAttachment(int(i), wanted)) slot.setAttachment(replacement);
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
        logWarning("Skeleton: slot \"%s\" has no attachment \"%s\"", slotName.c_str(), attachmentName.c_str());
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
    for (IkConstraint& ik : ik_) {
        ik.mix = ik.data->mix;
        ik.bendDirection = ik.data->bendDirection;
    }
    for (TransformConstraint& t : transforms_) {
        const TransformConstraintData& d = *t.data;
        // The whole struct is replaced, so the data pointer has to be put back along with the
        // mixes.
        t = {&d, d.mixRotate, d.mixX, d.mixY, d.mixScaleX, d.mixScaleY, d.mixShearY};
    }
}

void Skeleton::setSlotsToSetupPose() {
    drawOrder_.clear();
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = *slots_[i];
        slot.color = slot.getData().color;
        slot.darkColor = slot.getData().dark;
        // Resolved through the current skin, which a reset to the setup pose does not change.
        slot.setAttachment(getAttachment(int(i), slot.getData().attachment));
        // Needed because setAttachment keeps the deform when the setup attachment is already the
        // one shown.
        slot.deform.clear();
        drawOrder_.push_back(&slot);
    }
}

// Recomputes the bones below the changed ones but not the changed ones themselves, whose
// transforms the constraint has just set. One forward pass is enough because parents come first.
// In a chain 0-1-2-3 with bone 4 under bone 0, a change to bone 1 recomputes 2 and 3 and skips 4.
void Skeleton::updateDescendants(const std::vector<int>& changed) {
    std::fill(touched_.begin(), touched_.end(), 0);
    // Starts past the end, so an empty list leaves the loop below with nothing to do.
    int first = int(bones_.size());
    for (int index : changed) {
        touched_[size_t(index)] = 1;
        first = std::min(first, index);
    }
    for (size_t i = size_t(first) + 1; i < bones_.size(); ++i) {
        const int parent = bones_[i]->getData().parent;
        if (touched_[i] || parent < 0 || !touched_[size_t(parent)]) continue;
        Bone& bone = *bones_[i];
        // Replays the applied pose, not the animated one, so local values recorded during an
        // earlier constraint are not lost.
        bone.updateWorldTransform(bone.ax, bone.ay, bone.arotation, bone.ascaleX, bone.ascaleY, bone.ashearX,
                                  bone.ashearY);
        touched_[i] = 1;
    }
}

void Skeleton::updateWorldTransform() {
    // Starting again from the animated values overwrites the applied pose, so constraint results
    // do not build up from one update to the next.
    for (auto& bone : bones_) bone->updateWorldTransform();
    for (int entry : constraintOrder_) {
        if (entry >= 0) {
            const IkConstraint& ik = ik_[size_t(entry)];
            detail::applyIk(*this, ik);
            updateDescendants(ik.data->bones);
        } else {
            // Undoes the -1 - index encoding: ~(-1) is 0 and ~(-3) is 2.
            const int index = ~entry;
            const TransformConstraint& t = transforms_[size_t(index)];
            detail::applyTransform(*this, t);
            updateDescendants(t.data->bones);
        }
    }
}

}  // namespace engine
