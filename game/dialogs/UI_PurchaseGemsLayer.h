// The free-gems panel: its get button closes it without telling the owner and opens the
// mini-game menu; closing tells the owner succeeded, then closed.
#pragma once

#include "game/dialogs/UI_PurchaseGemsDelegate.h"
#include "game/ui/TQIAPScene.h"

namespace engine {
class MenuItemImage;
class Ref;
class Sprite;
}  // namespace engine
namespace TQUI {
class TQPopLayer;
}

class UI_PurchaseGemsLayer : public TQIAPScene {
public:
    // `delegate` may be null; it is not retained.
    static UI_PurchaseGemsLayer* create(UI_PurchaseGemsDelegate* delegate);
    virtual bool init(UI_PurchaseGemsDelegate* delegate);

    // Removes the panel (the delegate is not told) and pushes the mini-game menu.
    void clickGetCallback(engine::Ref* sender);
    // Informs the delegate (succeeded, then close) and removes the panel.
    void goBack(engine::Ref* sender);

    UI_PurchaseGemsDelegate* getDelegate() const { return delegate; }
    engine::Sprite* getPanel() const { return panel; }
    engine::Sprite* getTitleSprite() const { return titleSprite; }
    engine::Sprite* getMessageSprite() const { return messageSprite; }
    engine::MenuItemImage* getGetItem() const { return getItem; }
    engine::MenuItemImage* getCloseItem() const { return closeItem; }

    UI_PurchaseGemsLayer() = default;

protected:
    using TQIAPScene::init;

    float layoutScale = 1.0f;
    TQUI::TQPopLayer* popLayer = nullptr;
    UI_PurchaseGemsDelegate* delegate = nullptr;  // not owned
    engine::Sprite* panel = nullptr;
    engine::Sprite* titleSprite = nullptr;
    engine::Sprite* messageSprite = nullptr;
    engine::MenuItemImage* getItem = nullptr;
    engine::MenuItemImage* closeItem = nullptr;
};
