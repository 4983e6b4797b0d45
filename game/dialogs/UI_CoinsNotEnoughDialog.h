// The dialog that tells the player a payment fell short of gems or of coins and offers the
// way to earn more: the mini-game menu (gems) or a rewarded video (coins).
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/WeakNodePtr.h"

namespace engine {
class MenuItemImage;
class Ref;
class Sprite;
}  // namespace engine
namespace TQUI {
class TQPopLayer;
}

class UI_CoinsNotEnoughDialog : public engine::Layer {
public:
    // `isGemsShort` true: the gems form; false: the coins form. Openers add it to the
    // running scene at kZOrder.
    static UI_CoinsNotEnoughDialog* create(bool isGemsShort);
    virtual bool init(bool isGemsShort);

    // Closes, then pushes the mini-game menu (gems) or asks for a rewarded video (coins).
    void clickGetCoins(engine::Ref* sender);
    void clickClose(engine::Ref* sender);

    bool isGemsForm() const { return isGemsShort; }
    // Parts of the panel (owned by the node tree; null when a picture was missing).
    engine::Sprite* getPanel() const { return panel; }
    engine::Sprite* getTitleSprite() const { return titleSprite; }
    engine::Sprite* getMessageSprite() const { return messageSprite; }
    engine::MenuItemImage* getGetItem() const { return getItem; }
    engine::MenuItemImage* getCloseItem() const { return closeItem; }

    static constexpr int kZOrder = 140;

    UI_CoinsNotEnoughDialog() = default;

protected:
    using engine::Layer::init;

    float layoutScale = 1.0f;
    TQUI::TQPopLayer* popLayer = nullptr;  // child of the dialog
    bool isGemsShort = false;
    engine::WeakNodePtr<engine::Sprite> panel;
    engine::WeakNodePtr<engine::Sprite> titleSprite;
    engine::WeakNodePtr<engine::Sprite> messageSprite;
    engine::WeakNodePtr<engine::MenuItemImage> getItem;
    engine::WeakNodePtr<engine::MenuItemImage> closeItem;
};
