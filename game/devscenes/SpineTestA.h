// A stand-alone trial scene of the skeletal-animation runtime: a walking, jumping and
// running queue with cross-fades, logged listeners, a touch cycle of bone drawing and slow
// motion, and a picture that follows one bone.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Bone;
class Ref;
class Scene;
class SkeletonAnimation;
class Sprite;
class Touch;
}  // namespace engine

class SpineTestA : public engine::Layer {
public:
    // A new scene whose only child is a new layer of this class.
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(SpineTestA)
    SpineTestA() = default;
    ~SpineTestA() override;

    bool init() override;
    // Puts the follower on the gun tip bone, turned with it.
    void update(float dt) override;
    void menuCloseCallback(engine::Ref* sender);
    // Bones on; then time scale 0.3; then time scale 1 with the bones off. Claims the touch.
    bool touchCycle(engine::Touch* touch);

    // Child of the layer; null when the skeleton files could not be loaded (logged).
    engine::SkeletonAnimation* skeletonNode = nullptr;
    // Owned by the skeleton; null when it has no "gunTip".
    engine::Bone* gunTipBone = nullptr;
    // Child of the skeleton node; null without a skeleton or a picture.
    engine::Sprite* followerSprite = nullptr;
};
