// The free-coins panel: its get button asks for a rewarded video (the shared game state pays
// a completed one) and stays open; closing tells the owner succeeded, then closed.
#pragma once

#include "game/dialogs/UI_PurchaseCoinsDelegate.h"
#include "game/ui/TQIAPScene.h"

namespace engine {
class MenuItemImage;
class Ref;
class Sprite;
}  // namespace engine
namespace TQUI {
class TQPopLayer;
}

class UI_PurchaseCoinsLayer : public TQIAPScene {
public:
    // `delegate` may be null; it is not retained.
    static UI_PurchaseCoinsLayer* create(UI_PurchaseCoinsDelegate* delegate);
    virtual bool init(UI_PurchaseCoinsDelegate* delegate);

    // Asks for a rewarded video; the panel stays.
    void clickGetCallback(engine::Ref* sender);
    // Informs the delegate (succeeded, then close) and removes the panel.
    void goBack(engine::Ref* sender);

    UI_PurchaseCoinsDelegate* getDelegate() const { return delegate; }
    engine::Sprite* getPanel() const { return panel; }
    engine::Sprite* getTitleSprite() const { return titleSprite; }
    engine::Sprite* getMessageSprite() const { return messageSprite; }
    engine::MenuItemImage* getGetItem() const { return getItem; }
    engine::MenuItemImage* getCloseItem() const { return closeItem; }

    UI_PurchaseCoinsLayer() = default;

protected:
    using TQIAPScene::init;

    float layoutScale = 1.0f;
    TQUI::TQPopLayer* popLayer = nullptr;
    UI_PurchaseCoinsDelegate* delegate = nullptr;  // not owned
    engine::Sprite* panel = nullptr;
    engine::Sprite* titleSprite = nullptr;
    engine::Sprite* messageSprite = nullptr;
    engine::MenuItemImage* getItem = nullptr;
    engine::MenuItemImage* closeItem = nullptr;
};
