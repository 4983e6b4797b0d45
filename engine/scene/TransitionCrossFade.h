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

    // Without a compositing renderer the outgoing scene shows until halfway.
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
};

}  // namespace engine
