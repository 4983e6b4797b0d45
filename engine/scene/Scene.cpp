// Scene set-up: origin placement and the design size.
#include "engine/scene/Scene.h"

#include "engine/director/Director.h"

namespace engine {

bool Scene::init() {
    if (!Node::init()) return false;
    ignoreAnchorPointForPosition(true);
    setContentSize(Director::instance().getWinSize());
    return true;
}

}  // namespace engine
