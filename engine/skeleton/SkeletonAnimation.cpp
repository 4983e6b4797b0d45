// The skeleton node: loading, the per-frame advance and drawing of attachments and debug lines.
#include "engine/skeleton/SkeletonAnimation.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/SkeletonJson.h"

namespace engine {

namespace {

Color4B premultiplied(float r, float g, float b, float a) {
    auto byte = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {byte(r * a), byte(g * a), byte(b * a), byte(a)};
}

// A straight line as two triangles of plain colour.
void drawLine(Renderer& renderer, const AffineTransform& nodeToWorld, float z, Vec2 from, Vec2 to,
              float width, Color4B color) {
    Vec2 along = (to - from).normalized();
    if (along == Vec2()) along = Vec2(1, 0);
    Vec2 side = Vec2(-along.y, along.x) * (width / 2);
    Vertex v[6];
    const Vec2 corners[6] = {from - side, from + side, to + side, from - side, to + side, to - side};
    for (int i = 0; i < 6; ++i) v[i] = {corners[i], color, {0, 0}};
    renderer.drawTriangles(nullptr, v, 6, nodeToWorld, z);
}

constexpr Color4B kSlotOutline{0, 0, 255, 255};
constexpr Color4B kBoneLine{255, 0, 0, 255};
constexpr Color4B kBoneOrigin{0, 255, 0, 255};

}  // namespace

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& skeletonDataFile,
                                                     const std::string& atlasFile, float scale) {
    return createAutoreleasedWith<SkeletonAnimation>(
        [&](SkeletonAnimation& node) { return node.initWithFile(skeletonDataFile, atlasFile, scale); });
}

SkeletonAnimation* SkeletonAnimation::createWithData(std::shared_ptr<const SkeletonData> data) {
    return createAutoreleasedWith<SkeletonAnimation>(
        [&](SkeletonAnimation& node) { return node.initWithData(std::move(data)); });
}

bool SkeletonAnimation::initWithFile(const std::string& skeletonDataFile, const std::string& atlasFile,
                                     float scale) {
    std::shared_ptr<SkeletonAtlas> atlas = SkeletonAtlas::createFromFile(atlasFile);
    if (!atlas) {
        logWarning("SkeletonAnimation: no skeleton from \"%s\": its atlas \"%s\" is unusable",
                   skeletonDataFile.c_str(), atlasFile.c_str());
        return false;
    }
    std::shared_ptr<SkeletonData> data = SkeletonJson::readFile(skeletonDataFile, atlas, scale);
    if (!data) return false;
    return initWithData(std::move(data));
}

bool SkeletonAnimation::initWithData(std::shared_ptr<const SkeletonData> data) {
    if (!data || data->bones.empty()) {
        logWarning("SkeletonAnimation: skeleton data without bones");
        return false;
    }
    if (!Node::init()) return false;
    data_ = std::move(data);
    skeleton_ = std::make_unique<Skeleton>(data_);
    state_ = std::make_unique<AnimationState>(data_);
    return true;
}

SkeletonAnimation::~SkeletonAnimation() = default;

Bone* SkeletonAnimation::findBone(const std::string& name) const { return skeleton_->findBone(name); }
Slot* SkeletonAnimation::findSlot(const std::string& name) const { return skeleton_->findSlot(name); }
bool SkeletonAnimation::setSkin(const std::string& name) { return skeleton_->setSkin(name); }

bool SkeletonAnimation::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    return skeleton_->setAttachment(slotName, attachmentName);
}

void SkeletonAnimation::setToSetupPose() {
    skeleton_->setToSetupPose();
    skeleton_->updateWorldTransform();
}

void SkeletonAnimation::setBonesToSetupPose() {
    skeleton_->setBonesToSetupPose();
    skeleton_->updateWorldTransform();
}

void SkeletonAnimation::setSlotsToSetupPose() { skeleton_->setSlotsToSetupPose(); }
void SkeletonAnimation::updateWorldTransform() { skeleton_->updateWorldTransform(); }

void SkeletonAnimation::setMix(const std::string& fromAnimation, const std::string& toAnimation, float duration) {
    state_->setMix(fromAnimation, toAnimation, duration);
}

TrackEntry* SkeletonAnimation::setAnimation(int trackIndex, const std::string& name, bool loop) {
    return state_->setAnimation(trackIndex, name, loop);
}

TrackEntry* SkeletonAnimation::addAnimation(int trackIndex, const std::string& name, bool loop, float delay) {
    return state_->addAnimation(trackIndex, name, loop, delay);
}

TrackEntry* SkeletonAnimation::getCurrent(int trackIndex) const { return state_->getCurrent(trackIndex); }
void SkeletonAnimation::clearTracks() { state_->clearTracks(); }
void SkeletonAnimation::clearTrack(int trackIndex) { state_->clearTrack(trackIndex); }
void SkeletonAnimation::setTimeScale(float scale) { state_->setTimeScale(scale); }
float SkeletonAnimation::getTimeScale() const { return state_->getTimeScale(); }

void SkeletonAnimation::setStartListener(TrackStartListener listener) { state_->setStartListener(std::move(listener)); }
void SkeletonAnimation::setEndListener(TrackEndListener listener) { state_->setEndListener(std::move(listener)); }
void SkeletonAnimation::setCompleteListener(TrackCompleteListener listener) {
    state_->setCompleteListener(std::move(listener));
}
void SkeletonAnimation::setEventListener(TrackEventListener listener) { state_->setEventListener(std::move(listener)); }

void SkeletonAnimation::setTrackStartListener(TrackEntry* entry, TrackStartListener listener) {
    if (entry) entry->setStartListener(std::move(listener));
}
void SkeletonAnimation::setTrackEndListener(TrackEntry* entry, TrackEndListener listener) {
    if (entry) entry->setEndListener(std::move(listener));
}
void SkeletonAnimation::setTrackCompleteListener(TrackEntry* entry, TrackCompleteListener listener) {
    if (entry) entry->setCompleteListener(std::move(listener));
}
void SkeletonAnimation::setTrackEventListener(TrackEntry* entry, TrackEventListener listener) {
    if (entry) entry->setEventListener(std::move(listener));
}

void SkeletonAnimation::update(float dt) {
    // A listener may drop the last reference to this node (removing it from its parent).
    RefPtr<SkeletonAnimation> keepAlive(this);
    state_->update(dt);
    state_->apply(*skeleton_);
    skeleton_->updateWorldTransform();
}

void SkeletonAnimation::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const float z = getGlobalZOrder();
    const Color3B& tint = getDisplayedColor();
    const float opacity = getDisplayedOpacity() / 255.0f;
    for (const auto& slot : skeleton_->getSlots()) {
        const Attachment* attachment = slot->getAttachment();
        if (!attachment || attachment->getType() != AttachmentType::Region) continue;
        const auto& region = static_cast<const RegionAttachment&>(*attachment);
        if (!region.region || !region.atlas) continue;
        const AtlasPage& page = region.atlas->getPages()[size_t(region.region->page)];
        if (!page.texture || page.pixelSize.width <= 0 || page.pixelSize.height <= 0) continue;
        std::vector<Vec2> corners = region.computeWorldVertices(slot->getBone());
        const Rect& r = region.region->rectInPixels;
        const float u0 = r.minX() / page.pixelSize.width, u1 = r.maxX() / page.pixelSize.width;
        const float v0 = r.minY() / page.pixelSize.height, v1 = r.maxY() / page.pixelSize.height;
        const Color4B color = premultiplied(slot->color.r * region.color.r * tint.r / 255.0f,
                                            slot->color.g * region.color.g * tint.g / 255.0f,
                                            slot->color.b * region.color.b * tint.b / 255.0f,
                                            slot->color.a * region.color.a * opacity);
        Quad quad{{corners[0], color, {u0, v1}}, {corners[1], color, {u1, v1}},
                  {corners[3], color, {u0, v0}}, {corners[2], color, {u1, v0}}};
        renderer.drawQuad(page.texture.get(), quad, nodeToWorld, z);
    }
    if (debugSlots_) {
        for (const auto& slot : skeleton_->getSlots()) {
            std::vector<Vec2> outline = slot->computeWorldVertices();
            for (size_t i = 0; outline.size() > 1 && i < outline.size(); ++i)
                drawLine(renderer, nodeToWorld, z, outline[i], outline[(i + 1) % outline.size()], 1, kSlotOutline);
        }
    }
    if (debugBones_) {
        for (const auto& bone : skeleton_->getBones()) {
            Vec2 origin(bone->getWorldX(), bone->getWorldY());
            drawLine(renderer, nodeToWorld, z, origin, bone->localToWorld({bone->getData().length, 0}), 2, kBoneLine);
            drawLine(renderer, nodeToWorld, z, origin - Vec2(2, 0), origin + Vec2(2, 0), 4, kBoneOrigin);
        }
    }
}

}  // namespace engine
