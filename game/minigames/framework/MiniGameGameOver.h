// The game-over pop-up: dims the game, grows a panel with an OK button and asks for an
// interstitial 0.7 s later; OK hands over to the game's result and removes the pop-up.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/WeakNodePtr.h"

namespace engine {
class MenuItemImage;
class Node;
class Ref;
class Sprite;
}  // namespace engine

namespace MINIGAMEUI {
class MiniGamePopLayer;
}

class MiniGameGameOverDelegate;

class MiniGameGameOver : public engine::Layer {
public:
    // An empty scene node holding a new pop-up at z 1, for the game to add at z 10. The
    // delegate is not owned and may be null.
    static engine::Node* scene(MiniGameGameOverDelegate* delegate);
    ENGINE_CREATE_FUNC(MiniGameGameOver)
    bool init() override;

    // OK: the button sound, the delegate's ToResult, then close. Acts once.
    void actionEndCallback(engine::Ref* sender);
    void loadADInterstitial(float dt);
    void close();

    void setDelegate(MiniGameGameOverDelegate* value) { delegate = value; }

    // --- what tests look at -----------------------------------------------------------------
    MINIGAMEUI::MiniGamePopLayer* getPopLayer() const { return popLayer; }
    engine::Sprite* getPanel() const { return panel; }
    engine::MenuItemImage* getOkItem() const { return okItem; }

    static constexpr float kInterstitialDelay = 0.7f;

    MiniGameGameOver() = default;

private:
    MINIGAMEUI::MiniGamePopLayer* popLayer = nullptr;  // child of the pop-up
    engine::WeakNodePtr<engine::Sprite> panel;                   // child of the pop layer
    engine::WeakNodePtr<engine::MenuItemImage> okItem;
    MiniGameGameOverDelegate* delegate = nullptr;  // not owned
    bool finished = false;
};
