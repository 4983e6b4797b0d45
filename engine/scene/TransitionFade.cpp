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

bool TransitionFade::needsOutgoingPicture(Node* outgoing) const { return coverZOver(outgoing) > getGlobalZOrder(); }

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    float coverZ = getGlobalZOrder();
    if (isShowingInScene()) {
        // The incoming scene runs, so it is drawn as it is; the cover lies over its highest
        // global z, so nothing in it rises above the cover.
        releasePictures();
        inScene_->visit(renderer, parentToWorld);
        coverZ = coverZOver(inScene_.get());
    } else if (outScene_ && !needsOutgoingPicture(outScene_.get())) {
        // Nothing in the outgoing scene rises above the cover, and the scene no longer
        // changes: drawn directly it looks as its picture would, and no offscreen pass makes
        // the driver finish a whole frame of drawing inside this one.
        outScene_->visit(renderer, parentToWorld);
    } else if (outScene_) {
        // Lifted nodes would rise above the cover: one picture of the scene keeps them under
        // it. Its first frame shows it directly (the cover is still clear then).
        if (Texture2D* picture = outgoingPicture(renderer, parentToWorld))
            drawPicture(renderer, picture, 255, coverZ);
        else
            outScene_->visit(renderer, parentToWorld);
    }
    cover_->setGlobalZOrder(coverZ);
    cover_->visit(renderer, parentToWorld);
}

}  // namespace engine
