// The cross-fade transition.
#include "engine/scene/TransitionCrossFade.h"

#include <cmath>

namespace engine {

uint8_t TransitionCrossFade::getOutSceneOpacity() const {
    return static_cast<uint8_t>(std::lround((1.0f - getProgress()) * 255));
}

void TransitionCrossFade::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    RenderTarget* incoming = drawOffscreen(renderer, inScene_.get(), parentToWorld, 0);
    RenderTarget* outgoing = outScene_ ? drawOffscreen(renderer, outScene_.get(), parentToWorld, 1) : nullptr;
    if (!incoming || (outScene_ && !outgoing)) {
        inScene_->visit(renderer, parentToWorld);
        if (outScene_ && getProgress() < 0.5f) outScene_->visit(renderer, parentToWorld);
        return;
    }
    drawPicture(renderer, incoming, 255);
    drawPicture(renderer, outgoing, getOutSceneOpacity());
}

}  // namespace engine
