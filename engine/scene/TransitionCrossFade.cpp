// The cross-fade transition.
#include "engine/scene/TransitionCrossFade.h"

#include <cmath>

namespace engine {

uint8_t TransitionCrossFade::getOutSceneOpacity() const {
    return static_cast<uint8_t>(std::lround((1.0f - getProgress()) * 255));
}

void TransitionCrossFade::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    inScene_->visit(renderer, parentToWorld);
    if (!outScene_) return;
    if (Texture2D* outgoing = outgoingPicture(renderer, parentToWorld)) {
        drawPicture(renderer, outgoing, getOutSceneOpacity(), coverZOver(inScene_.get()));
        return;
    }
    // The first frame (the picture is not drawn yet) shows the outgoing scene whole, as the
    // picture would at full opacity; without offscreen pictures it shows until halfway.
    if (getProgress() < 0.5f) outScene_->visit(renderer, parentToWorld);
}

}  // namespace engine
