// Fades the outgoing scene into a colour during the first half and the incoming scene out
// of it during the second.
#pragma once

#include "engine/core/Color.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/TransitionScene.h"

namespace engine {

class TransitionFade : public TransitionScene {
public:
    ENGINE_CREATE_FUNC(TransitionFade)
    TransitionFade() = default;
    // Through black.
    bool init(float duration, Scene* incoming);
    bool init(float duration, Scene* incoming, const Color3B& color);

    const Color3B& getFadeColor() const { return color_; }
    // Opacity of the colour cover: 0 at the ends, 255 halfway.
    uint8_t getCoverOpacity() const;
    // Which scene shows under the cover now: the outgoing one in the first half.
    bool isShowingInScene() const { return getProgress() >= 0.5f; }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

protected:
    void onProgress(float progress) override;
    // Only when something in the outgoing scene lies above the cover by its global z.
    bool needsOutgoingPicture(Node* outgoing) const override;

private:
    Color3B color_ = Color3B::black();
    RefPtr<LayerColor> cover_;
};

}  // namespace engine
