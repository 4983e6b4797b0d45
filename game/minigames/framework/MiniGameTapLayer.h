// The tap-anywhere-to-start overlay: half-dark screen with a tapping finger; the first touch
// anywhere starts the game on the next frame and removes the overlay.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/WeakNodePtr.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace MINIGAMEUI {
class MiniGamePopLayer;
}

class MiniGameTapLayerFinishedDelegate;

class MiniGameTapLayer : public engine::Layer {
public:
    // The overlay telling `delegate` (not owned, may be null); null on failure.
    static MiniGameTapLayer* create(MiniGameTapLayerFinishedDelegate* delegate);
    // An empty scene node holding a new overlay at z 1, for the game to add at z 10.
    static engine::Node* scene(MiniGameTapLayerFinishedDelegate* delegate);

    bool init() override;
    // Once the pop layer took a touch: tells the delegate, then closes.
    void update(float dt) override;
    void close();

    void setDelegate(MiniGameTapLayerFinishedDelegate* value) { delegate = value; }

    // --- what tests look at -----------------------------------------------------------------
    MINIGAMEUI::MiniGamePopLayer* getPopLayer() const { return popLayer; }
    engine::Sprite* getFinger() const { return finger; }

    MiniGameTapLayer() = default;

private:
    MINIGAMEUI::MiniGamePopLayer* popLayer = nullptr;  // child of the overlay
    engine::WeakNodePtr<engine::Sprite> finger;                  // child of the pop layer
    MiniGameTapLayerFinishedDelegate* delegate = nullptr;  // not owned
    bool finished = false;
};
