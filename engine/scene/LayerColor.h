// A layer filled with one colour at an opacity. Its opacity never dims its children.
#pragma once

#include "engine/core/Color.h"
#include "engine/scene/Layer.h"

namespace engine {

class LayerColor : public Layer {
public:
    ENGINE_CREATE_FUNC(LayerColor)
    LayerColor() = default;
    // Transparent black, window-sized.
    bool init() override;
    // Window-sized.
    virtual bool init(const Color4B& color);
    virtual bool init(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);
    // Colour and opacity as one value.
    Color4B getColor4B() const { return Color4B(getColor(), getOpacity()); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
};

}  // namespace engine
