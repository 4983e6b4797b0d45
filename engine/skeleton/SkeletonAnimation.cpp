// The skeleton node: loading, the per-frame advance and drawing of attachments and debug lines.
#include "engine/skeleton/SkeletonAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/SkeletonJson.h"

namespace engine {

namespace {

// Runs a skeleton as a scene node: loading checks the data and builds a skeleton and an animation
// state over it, and the forwarding methods pass calls to these two, which exist only after an
// init method has succeeded. Each update advances the state, applies it to the skeleton and then
// refreshes the world transforms that drawing reads. Drawing walks the slots back to front, turns
// regions and meshes into coloured triangles and sends them out whenever the texture or blend mode
// changes, so slot order is kept. Debug lines go out after the attachments.
Color4B premultiplied(float r, float g, float b, float a) {
    // Clamping comes first because a value outside 0 to 1 would not fit in a byte. 0.5 gives
    // 127.5, which rounds to 128.
    auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {byte(r * a), byte(g * a), byte(b * a), byte(a)};
}

// A straight line as two triangles of plain colour.
void drawLine(Renderer& renderer, const AffineTransform& nodeToWorld, float z, Vec2 from, Vec2 to,
              float width, Color4B color) {
    Vec2 along = (to - from).normalized();
    // A line without a direction takes the x axis, so the sideways offset below still has a
    // length.
    if (along == Vec2()) along = Vec2(1, 0);
    // A quarter turn of the direction, half the width long: a line along x of width 2 gets (0, 1)
    // and so covers one unit on each side.
    Vec2 side = Vec2(-along.y, along.x) * (width / 2);
    Vertex v[6];
    // Both triangles share the diagonal from (from - side) to (to + side), which makes the six
    // corners one rectangle.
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
    // The lambda moves the captured parameter away, so it is good for one call.
    return createAutoreleasedWith<SkeletonAnimation>(
        [&](SkeletonAnimation& node) { return node.initWithData(std::move(data)); });
}

bool SkeletonAnimation::initWithFile(const std::string& skeletonDataFile, const std::string& atlasFile,
                                     float scale) {
    // The atlas is loaded first because the skeleton reader takes it as an argument.
    std::shared_ptr<SkeletonAtlas> atlas = SkeletonAtlas::createFromFile(atlasFile);
    if (!atlas) {
        logWarning("SkeletonAnimation: no skeleton from \"%s\": its atlas \"%s\" is unusable",
                   skeletonDataFile.c_str(), atlasFile.c_str());
        return false;
    }
    std::shared_ptr<SkeletonData> data = SkeletonJson::readFile(skeletonDataFile, atlas, scale);
    // Fails without a warning of its own, unlike the atlas check above.
    if (!data) return false;
    return initWithData(std::move(data));
}

bool SkeletonAnimation::initWithData(std::shared_ptr<const SkeletonData> data) {
    // Must come before the Skeleton is built, since its constructor asserts that there is at least
    // one bone.
    if (!data || data->bones.empty()) {
        logWarning("SkeletonAnimation: skeleton data without bones");
        return false;
    }
    if (!Node::init()) return false;
    data_ = std::move(data);
    // The skeleton and the state are built from the same data object, so bone, slot and animation
    // lookups refer to one set of definitions.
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
    // The reset touches local values only; without this, bone positions read before the next
    // update would still be the old ones.
    skeleton_->updateWorldTransform();
}

void SkeletonAnimation::setBonesToSetupPose() {
    skeleton_->setBonesToSetupPose();
    skeleton_->updateWorldTransform();
}

// No world update is needed: attachments, colours and drawing order do not feed into the bone
// transforms.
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
    // Has to come last, since it derives the world transforms from the local values that apply has
    // just posed. Changes made to bones after this point show only after another world update.
    skeleton_->updateWorldTransform();
}

BlendFunc SkeletonAnimation::blendFor(BlendMode mode) {
    // Every texture holds premultiplied colour, so each mode is written for that.
    constexpr uint32_t kOne = 1, kOneMinusSrcColor = 0x0301, kOneMinusSrcAlpha = 0x0303, kDstColor = 0x0306;
    switch (mode) {
        // The source colour already carries its alpha, so it is added as it is and a transparent
        // pixel adds nothing.
        case BlendMode::Additive: return {kOne, kOne};
        // Gives src * dst + dst * (1 - alpha). A source of 0.5 at alpha 0.5 is stored as 0.25;
        // over 0.8 that is 0.2 + 0.4 = 0.6, halfway between 0.8 and the full product 0.4.
        case BlendMode::Multiply: return {kDstColor, kOneMinusSrcAlpha};
        // Gives src + dst * (1 - src): 0.5 over 0.8 is 0.5 + 0.4 = 0.9, so the result only gets
        // lighter and stays within 1.
        case BlendMode::Screen: return {kOne, kOneMinusSrcColor};
        case BlendMode::Normal: break;
    }
    return BlendFunc::premultiplied();
}

// Draws with the texture and blend stored for the batch, so callers must flush before they change
// either. An empty batch sends nothing, which covers the first slot of a frame.
void SkeletonAnimation::flushBatch(Renderer& renderer, const AffineTransform& nodeToWorld, float z) {
    if (!batch_.empty() && batchTexture_)
        renderer.drawTriangles(batchTexture_, batch_.data(), batch_.size(), nodeToWorld, z, batchBlend_);
    // Without this the same triangles would go out again with the next batch.
    batch_.clear();
}

void SkeletonAnimation::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const float z = getGlobalZOrder();
    const Color3B& tint = getDisplayedColor();
    // Scales the alpha of every slot, and through premultiplication the colour channels too, so
    // the whole skeleton fades together.
    const float opacity = float(getDisplayedOpacity()) / 255.0f;
    batch_.clear();
    // Null differs from any texture that passes the checks below, so the first drawn slot always
    // sets the batch's texture and blend.
    batchTexture_ = nullptr;
    for (Slot* slot : skeleton_->getDrawOrder()) {
        const Attachment* attachment = slot->getAttachment();
        if (!attachment) continue;
        const SkeletonAtlas* atlas = nullptr;
        const AtlasRegion* region = nullptr;
        Color4F color;
        if (attachment->getType() == AttachmentType::Region) {
            const auto& r = static_cast<const RegionAttachment&>(*attachment);
            atlas = r.atlas;
            region = r.region;
            color = r.color;
        } else if (attachment->getType() == AttachmentType::Mesh) {
            const auto& m = static_cast<const MeshAttachment&>(*attachment);
            atlas = m.atlas;
            region = m.region;
            color = m.color;
        }
        // Attachments that are neither region nor mesh leave both pointers null and end here. They
        // add no triangles and do not split the current batch.
        if (!region || !atlas) continue;
        const AtlasPage& page = atlas->getPages()[size_t(region->page)];
        if (!page.texture || page.pixelSize.width <= 0 || page.pixelSize.height <= 0) continue;
        Texture2D* texture = page.texture.get();
        const BlendFunc blend = blendFor(slot->getData().blend);
        // Only neighbours in the drawing order are merged. With equal blend modes, slots on
        // textures A, A, B, A take three draw calls, because joining the last A to the first two
        // would put it behind B.
        if (texture != batchTexture_ || !(blend == batchBlend_)) {
            // Comes before the two assignments, as the collected triangles still belong to the old
            // texture and blend.
            flushBatch(renderer, nodeToWorld, z);
            batchTexture_ = texture;
            batchBlend_ = blend;
        }
        // Slot, attachment and node colours are multiplied together, then by alpha. An attachment
        // red of 0.5 with tint 128 and opacity 128, all else at 1, gives 0.251 * 0.502, which is
        // byte 32 with alpha byte 128.
        const Color4B vertexColor = premultiplied(slot->color.r * color.r * float(tint.r) / 255.0f,
                                                  slot->color.g * color.g * float(tint.g) / 255.0f,
                                                  slot->color.b * color.b * float(tint.b) / 255.0f,
                                                  slot->color.a * color.a * opacity);
        if (attachment->getType() == AttachmentType::Region) {
            const auto& r = static_cast<const RegionAttachment&>(*attachment);
            const std::vector<Vec2> corners = r.computeWorldVertices(*slot);
            const std::vector<Vec2> uvs = r.computeUVs();
            // Splits the four corners into two triangles along the diagonal from corner 0 to
            // corner 2.
            for (int i : {0, 1, 2, 0, 2, 3}) batch_.push_back({corners[size_t(i)], vertexColor, uvs[size_t(i)]});
        } else {
            const auto& m = static_cast<const MeshAttachment&>(*attachment);
            // scratch_ is a member so its storage can be reused from mesh to mesh and frame to
            // frame.
            m.computeWorldVertices(*slot, scratch_);
            // The index list is written out as plain vertices, since the batch has no indices.
            // Positions and uvs run in parallel, so one index serves both.
            for (uint16_t index : m.triangles) batch_.push_back({scratch_[index], vertexColor, m.uvs[index]});
        }
    }
    // The loop flushes only on a change, so the last run of slots is still waiting here.
    flushBatch(renderer, nodeToWorld, z);
    // The pointer does not own the texture, so it is not kept beyond this call.
    batchTexture_ = nullptr;
    if (debugSlots_) {
        for (Slot* slot : skeleton_->getDrawOrder()) {
            const Attachment* attachment = slot->getAttachment();
            if (!attachment) continue;
            // Covers attachments of any type, including those the textured pass skips.
            std::vector<Vec2> outline = slot->computeWorldVertices();
            if (attachment->getType() == AttachmentType::Mesh) {
                const auto& m = static_cast<const MeshAttachment&>(*attachment);
                // The hull is the outline; a mesh without one shows its triangles' edges.
                if (m.hullLength >= 2) {
                    // Relies on the hull vertices coming first: a mesh of 9 vertices with a hull
                    // of 6 keeps the first 6 and drops the inner ones.
                    outline.resize(m.hullLength);
                } else {
                    // The t + 2 bound ignores an incomplete triangle at the end of the list. An
                    // edge shared by two triangles is drawn twice.
                    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3)
                        for (int e = 0; e < 3; ++e)
                            drawLine(renderer, nodeToWorld, z, outline[m.triangles[t + size_t(e)]],
                                     outline[m.triangles[t + size_t((e + 1) % 3)]], 1, kSlotOutline);
                    continue;
                }
            }
            // A single point has no edges, so it is marked with a cross 6 units wide and high.
            if (outline.size() == 1) {
                drawLine(renderer, nodeToWorld, z, outline[0] - Vec2(3, 0), outline[0] + Vec2(3, 0), 1, kSlotOutline);
                drawLine(renderer, nodeToWorld, z, outline[0] - Vec2(0, 3), outline[0] + Vec2(0, 3), 1, kSlotOutline);
                continue;
            }
            // The modulo closes the shape: with 4 points, the last edge runs from point 3 back to
            // point 0. The size test keeps an empty outline from drawing anything.
            for (size_t i = 0; outline.size() > 1 && i < outline.size(); ++i)
                drawLine(renderer, nodeToWorld, z, outline[i], outline[(i + 1) % outline.size()], 1, kSlotOutline);
        }
    }
    if (debugBones_) {
        for (const auto& bone : skeleton_->getBones()) {
            Vec2 origin(bone->getWorldX(), bone->getWorldY());
            // The tip lies at the bone's length along its own x axis and goes through the world
            // transform, so the line shows rotation and scale. A bone of length 0 shows only its
            // origin mark.
            drawLine(renderer, nodeToWorld, z, origin, bone->localToWorld({bone->getData().length, 0}), 2, kBoneLine);
            drawLine(renderer, nodeToWorld, z, origin - Vec2(2, 0), origin + Vec2(2, 0), 4, kBoneOrigin);
        }
    }
}

}  // namespace engine
