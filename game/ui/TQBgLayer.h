// Full-window background: one picture, centred and scaled uniformly to cover the window,
// the overflow cut off equally on both sides.
#pragma once

#include "engine/render/Texture2D.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/WeakNodePtr.h"

class TQBgLayer : public engine::Layer {
public:
    // Null only when the layer itself cannot be made. A picture that cannot be loaded gives
    // a layer without a background sprite (logged), so the scene is still built.
    static TQBgLayer* layerWithFile(const char* fileName);
    static TQBgLayer* layerWithTexture(engine::Texture2D* texture);

    virtual bool initWithFile(const char* fileName);
    virtual bool initWithTexture(engine::Texture2D* texture);

    // Swap the picture, keeping position and scale; nothing without a background sprite.
    void setBackground(const char* fileName);
    void setBackground(engine::Texture2D* texture);
    // Null without a background sprite.
    engine::Texture2D* getBackgroundTexture() const;
    engine::Sprite* getBackgroundSprite() const { return backgroundSprite; }

    // The larger of window width / width and window height / height (1 for an empty size).
    float calculateFillScaleTimes(const engine::Size& size) const;

    TQBgLayer() = default;

protected:
    engine::WeakNodePtr<engine::Sprite> backgroundSprite;  // a child of this layer
};
