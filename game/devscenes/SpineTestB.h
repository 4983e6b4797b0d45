// A stand-alone trial scene: a swimmer skeleton playing in place, and a row of four text
// buttons that switch it to one swimming stroke each.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Ref;
class Scene;
class SkeletonAnimation;
}  // namespace engine

class SpineTestB : public engine::Layer {
public:
    // A new scene whose only child is a new layer of this class.
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(SpineTestB)
    SpineTestB() = default;
    ~SpineTestB() override;

    bool init() override;
    // Back to the setup pose, then the stroke of the pressed button's tag (0 to 3), looping.
    void menuChangeClothesCallback(engine::Ref* sender);

    // Child of the layer; null when the skeleton files could not be loaded (logged).
    engine::SkeletonAnimation* skeletonNode = nullptr;
};
