// Reads the content scale factor with its fallback in one place.
#include "engine/scene/detail/ContentScale.h"

#include "engine/director/Director.h"

namespace engine {

float contentScale() {
    float factor = Director::instance().getContentScaleFactor();
    return factor > 0 ? factor : 1;
}

}  // namespace engine
