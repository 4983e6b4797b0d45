// The fade-through-a-colour transition.
#include "engine/scene/TransitionFade.h"

#include <cmath>

namespace engine {

bool TransitionFade::init(float duration, Scene* incoming) {
    return init(duration, incoming, Color3B::black());
}

bool TransitionFade::init(float duration, Scene* incoming, const Color3B& color) {
    if (!TransitionScene::init(duration, incoming)) return false;
    color_ = color;
    cover_ = LayerColor::create(Color4B(color, 0));
    return cover_ != nullptr;
}

uint8_t TransitionFade::getCoverOpacity() const {
    float p = getProgress();
    float level = p < 0.5f ? p * 2 : (1 - p) * 2;
    return static_cast<uint8_t>(std::lround(std::fmin(1.0f, std::fmax(0.0f, level)) * 255));
}

void TransitionFade::onProgress(float) { cover_->setOpacity(getCoverOpacity()); }

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    Scene* shown = isShowingInScene() ? inScene_.get() : outScene_.get();
    if (shown) {
        // Offscreen first, so that nothing in the scene can rise above the cover by its
        // global z order.
        if (RenderTarget* picture = drawOffscreen(renderer, shown, parentToWorld, 0))
            drawPicture(renderer, picture, 255);
        else
            shown->visit(renderer, parentToWorld);
    }
    cover_->setGlobalZOrder(getGlobalZOrder());
    cover_->visit(renderer, parentToWorld);
}

}  // namespace engine
