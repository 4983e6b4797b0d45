// The skeleton node: a skeleton and its animation state built from a skeleton-data file and
// an atlas, drawn as textured triangles batched per texture and blend mode, with optional
// bone and slot-outline debug drawing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

// The node does not advance by itself: schedule its per-frame update (scheduleUpdate) or
// call update(dt) by hand. Bone and slot positions are in the node's own space.
class SkeletonAnimation : public Node {
public:
    // Null with one log line when either file is missing or malformed.
    static SkeletonAnimation* createWithFile(const std::string& skeletonDataFile,
                                             const std::string& atlasFile, float scale = 1);
    static SkeletonAnimation* createWithData(std::shared_ptr<const SkeletonData> data);
    bool initWithFile(const std::string& skeletonDataFile, const std::string& atlasFile, float scale);
    bool initWithData(std::shared_ptr<const SkeletonData> data);
    ~SkeletonAnimation() override;

    Skeleton& getSkeleton() { return *skeleton_; }
    AnimationState& getState() { return *state_; }

    // --- skeleton -----------------------------------------------------------------------
    // Null (quietly) when absent.
    Bone* findBone(const std::string& name) const;
    Slot* findSlot(const std::string& name) const;
    // False (logged) for an unknown skin.
    bool setSkin(const std::string& name);
    // An empty attachment name clears the slot; false (logged) for unknown names.
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);
    // Bones and slots back to the setup pose; world transforms follow at once.
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    void updateWorldTransform();

    // --- animation ----------------------------------------------------------------------
    void setMix(const std::string& fromAnimation, const std::string& toAnimation, float duration);
    TrackEntry* setAnimation(int trackIndex, const std::string& name, bool loop);
    TrackEntry* addAnimation(int trackIndex, const std::string& name, bool loop, float delay = 0);
    TrackEntry* getCurrent(int trackIndex = 0) const;
    void clearTracks();
    void clearTrack(int trackIndex = 0);
    void setTimeScale(float scale);
    float getTimeScale() const;

    void setStartListener(TrackStartListener listener);
    void setEndListener(TrackEndListener listener);
    void setCompleteListener(TrackCompleteListener listener);
    void setEventListener(TrackEventListener listener);
    // Listeners of one entry only (null entries are ignored).
    void setTrackStartListener(TrackEntry* entry, TrackStartListener listener);
    void setTrackEndListener(TrackEntry* entry, TrackEndListener listener);
    void setTrackCompleteListener(TrackEntry* entry, TrackCompleteListener listener);
    void setTrackEventListener(TrackEntry* entry, TrackEventListener listener);

    // Advances the state by dt, poses the skeleton and updates its world transforms;
    // update(0) applies the current pose without moving time.
    void update(float dt) override;

    // --- drawing ------------------------------------------------------------------------
    void setDebugBonesEnabled(bool enabled) { debugBones_ = enabled; }
    bool getDebugBonesEnabled() const { return debugBones_; }
    void setDebugSlotsEnabled(bool enabled) { debugSlots_ = enabled; }
    bool getDebugSlotsEnabled() const { return debugSlots_; }
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    SkeletonAnimation() = default;

private:
    static BlendFunc blendFor(BlendMode mode);
    void flushBatch(Renderer& renderer, const AffineTransform& nodeToWorld, float z);

    std::shared_ptr<const SkeletonData> data_;
    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<AnimationState> state_;
    bool debugBones_ = false;
    bool debugSlots_ = false;
    // Consecutive slots of one texture and blend mode go out as one triangle list.
    std::vector<Vertex> batch_;
    Texture2D* batchTexture_ = nullptr;
    BlendFunc batchBlend_;
    std::vector<Vec2> scratch_;
};

}  // namespace engine
