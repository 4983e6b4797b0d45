// Full-window background of a mini-game screen: one picture centred and scaled uniformly to
// cover the window, cut equally at two opposite edges when the aspect ratios differ.
#pragma once

#include "engine/render/Texture2D.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/WeakNodePtr.h"

class MiniGameBgLayer : public engine::Layer {
public:
    // Null only when the layer itself cannot be made. A picture that cannot be loaded gives a
    // layer without a background sprite (logged), so the scene is still built.
    static MiniGameBgLayer* layerWithFile(const char* file);
    static MiniGameBgLayer* layerWithTexture(engine::Texture2D* texture);

    virtual bool initWithFile(const char* file);
    virtual bool initWithTexture(engine::Texture2D* texture);

    // Swap the picture, keeping position and scale; nothing without a background sprite.
    void setBackground(const char* file);
    void setBackground(engine::Texture2D* texture);
    // Null without a background sprite.
    engine::Texture2D* getBackgroundTexture() const;
    engine::Sprite* getBackgroundSprite() const { return backgroundSprite; }

    MiniGameBgLayer() = default;

protected:
    engine::WeakNodePtr<engine::Sprite> backgroundSprite;  // a child of this layer
};
