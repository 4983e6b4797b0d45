// A pop-up offering a prop with buy-all, use and close buttons; it hands the prop record to
// the mini-game singleton, where the reward box finds it.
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

class MiniGamePropInfo;

class MiniGameCommomPopLayer : public MiniGameBaseLayer {
public:
    // A scene holding a new pop-up at z 0; `prop` (may be null) replaces the record the
    // singleton held.
    static engine::Scene* scene(MiniGamePropInfo* prop);
    ENGINE_CREATE_FUNC(MiniGameCommomPopLayer)
    bool init() override;

    // Closes; nothing is bought.
    void BuyAllProp(engine::Ref* sender);
    // Closes, then pushes a mini-game menu that keeps the prop record.
    void UseThisProp(engine::Ref* sender);
    void ClosePopLayer(engine::Ref* sender);

    // --- what tests look at -----------------------------------------------------------------
    MINIGAMEUI::MiniGamePopLayer* getPopLayer() const { return popLayer; }
    engine::Sprite* getPanel() const { return panel; }
    engine::MenuItemImage* getBuyItem() const { return buyItem; }
    engine::MenuItemImage* getUseItem() const { return useItem; }
    engine::MenuItemImage* getCloseItem() const { return closeItem; }

    MiniGameCommomPopLayer() = default;

private:
    MINIGAMEUI::MiniGamePopLayer* popLayer = nullptr;  // child of the pop-up
    engine::WeakNodePtr<engine::Sprite> panel;                   // child of the pop layer
    engine::WeakNodePtr<engine::MenuItemImage> buyItem;
    engine::WeakNodePtr<engine::MenuItemImage> useItem;
    engine::WeakNodePtr<engine::MenuItemImage> closeItem;
};
