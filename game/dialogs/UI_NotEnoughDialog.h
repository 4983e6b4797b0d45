// A modal panel telling the player the coins do not reach a price. In its free-coins form
// its main button closes it and opens the free-coins panel; otherwise it only informs.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/WeakNodePtr.h"

namespace engine {
class LayerColor;
class MenuItemImage;
class Ref;
class Sprite;
}  // namespace engine
namespace TQUI {
class TQPopLayer;
}

class UI_NotEnoughDialog : public engine::Layer {
public:
    // `offerFreeCoins` true: the main button leads on to the free-coins panel.
    static UI_NotEnoughDialog* create(bool offerFreeCoins);
    virtual bool init(bool offerFreeCoins);

    // Builds the frame and the content; run once by the initialisation.
    void showCoinsNotEnoughDialog();

    // Closes, then (free-coins form) opens the free-coins panel, without a delegate, on the
    // running scene at kFreeCoinsZOrder. Only the first press of either button acts.
    void clickGetCoins(engine::Ref* sender);
    void clickClose(engine::Ref* sender);

    bool isFreeCoinsForm() const { return formFlag; }
    engine::LayerColor* getBlackLayer() const { return blackLayer; }
    engine::Sprite* getPanel() const { return panel; }
    engine::Sprite* getMessageSprite() const { return messageSprite; }
    engine::MenuItemImage* getGetItem() const { return getItem; }
    engine::MenuItemImage* getCloseItem() const { return closeItem; }

    static constexpr int kFreeCoinsZOrder = 110;

protected:
    UI_NotEnoughDialog() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);
    using engine::Layer::init;

private:
    TQUI::TQPopLayer* popLayer = nullptr;  // child of the dialog
    bool formFlag = false;
    bool closed = false;
    // Owned by the tree.
    engine::WeakNodePtr<engine::LayerColor> blackLayer;
    engine::WeakNodePtr<engine::Sprite> panel;
    engine::WeakNodePtr<engine::Sprite> messageSprite;
    engine::WeakNodePtr<engine::MenuItemImage> getItem;
    engine::WeakNodePtr<engine::MenuItemImage> closeItem;
};
