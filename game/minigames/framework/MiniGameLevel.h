// A pop-up naming the player level that the current mini-game asks for, with an OK button
// that closes it.
#pragma once

#include "game/minigames/framework/MiniGameBaseLayer.h"

#include "engine/scene/WeakNodePtr.h"

namespace engine {
class MenuItemImage;
class Ref;
class Scene;
class Sprite;
}  // namespace engine

namespace MINIGAMEUI {
class MiniGamePopLayer;
}

class MiniGameImageLabelSprite;

class MiniGameLevel : public MiniGameBaseLayer {
public:
    // A scene holding a new pop-up at z 1.
    static engine::Scene* scene();
    ENGINE_CREATE_FUNC(MiniGameLevel)
    bool init() override;

    // OK: closes, silently.
    void actionEndCallback(engine::Ref* sender);
    // Scheduled once, 0.5 s after opening; asks for nothing.
    void loadADInterstitial(float dt);
    void close();

    // The level game `gameId` (1 to 8) asks for; 0 for any other id.
    static int requiredLevel(int gameId);

    // --- what tests look at -----------------------------------------------------------------
    MINIGAMEUI::MiniGamePopLayer* getPopLayer() const { return popLayer; }
    MiniGameImageLabelSprite* getLevelLabel() const { return levelLabel; }
    engine::Sprite* getPanel() const { return panel; }
    engine::MenuItemImage* getOkItem() const { return okItem; }

    MiniGameLevel() = default;

private:
    MINIGAMEUI::MiniGamePopLayer* popLayer = nullptr;  // child of the pop-up
    engine::WeakNodePtr<MiniGameImageLabelSprite> levelLabel;    // child of the panel
    engine::WeakNodePtr<engine::Sprite> panel;                   // child of the pop layer
    engine::WeakNodePtr<engine::MenuItemImage> okItem;
};
