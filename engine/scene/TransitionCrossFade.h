// Blends the outgoing scene into the incoming one: the incoming scene is drawn whole and
// the outgoing one over it with an opacity falling from 255 to 0.
#pragma once

#include <cstdint>

#include "engine/scene/TransitionScene.h"

namespace engine {

class TransitionCrossFade : public TransitionScene {
public:
    ENGINE_CREATE_FUNC(TransitionCrossFade)
    TransitionCrossFade() = default;

    uint8_t getOutSceneOpacity() const;

    // The incoming scene is drawn as it runs and the outgoing one, drawn once into a picture,
    // over it, so the outgoing scene fades as one picture rather than node by node. Without
    // offscreen pictures the outgoing scene shows over the incoming one until halfway.
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
};

}  // namespace engine
