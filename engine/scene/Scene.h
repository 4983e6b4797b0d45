// The root of what the director shows. Lays out in the design area; may also be added as a
// plain child of another scene.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
public:
    ENGINE_CREATE_FUNC(Scene)
    Scene() = default;
    // Ignores the anchor for position; content size = the design size.
    bool init() override;
};

}  // namespace engine
