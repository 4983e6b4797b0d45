// A stand-alone trial scene: a dressed skeleton whose dress changes at random on every touch,
// which also steps a cycle of bone drawing and slow motion.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Ref;
class Scene;
class SkeletonAnimation;
class Touch;
}  // namespace engine

class SpineTestC : public engine::Layer {
public:
    // A new scene whose only child is a new layer of this class.
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(SpineTestC)
    SpineTestC() = default;
    ~SpineTestC() override;

    bool init() override;
    void menuCloseCallback(engine::Ref* sender);
    // Steps the display cycle and puts a random one of "dress_1" to "dress_4" on the slot
    // "dress_5"; claims the touch.
    bool swapDress(engine::Touch* touch);

    // Child of the layer; null when the skeleton files could not be loaded (logged).
    engine::SkeletonAnimation* skeletonNode = nullptr;
};
