// What the energy, potion and tablet dialogs share: one panel offering a thing for a price
// in coins, a get button that hands a short player over to the not-enough dialog and
// otherwise lets the dialog pay, and a close button.
#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/ui/KWImageLabelSprite.h"

namespace engine {
class LayerColor;
class MenuItemImage;
class Ref;
class Sprite;
}  // namespace engine
namespace TQUI {
class TQPopLayer;
}
class KWImageLabelSpriteFormated;

class UI_CoinPriceDialog : public engine::Layer {
public:
    // The balance is read now, at the tap. Too few coins: closes and opens the free-coins
    // form of the not-enough dialog on the running scene at kNotEnoughZOrder; enough: the
    // dialog's own payment, then closes. Only the first press of either button acts.
    void clickGetCoins(engine::Ref* sender);
    // Plays the button sound and removes the dialog.
    void clickClose(engine::Ref* sender);

    // A picture-digit label showing digit d with "qmo_ui_szl_<d + 1>.png"; null when the
    // label cannot be made.
    static KWImageLabelSpriteFormated* fontCoinsNumber(KWImageLabelSpriteFileType fileType,
                                                       KWImageLabelSpriteTextAlignment alignment,
                                                       unsigned maxLength, unsigned remainder);

    int getPrice() const { return price; }
    // The balance read when the dialog was built (the payment reads it afresh).
    int getCoinsAtOpen() const { return coins; }
    engine::LayerColor* getBlackLayer() const { return blackLayer; }
    engine::Sprite* getPanel() const { return panel; }
    engine::Sprite* getTitleSprite() const { return titleSprite; }
    engine::Sprite* getItemSprite() const { return itemSprite; }
    engine::Sprite* getCoinSprite() const { return coinSprite; }
    KWImageLabelSpriteFormated* getPriceLabel() const { return priceLabel; }
    engine::MenuItemImage* getGetItem() const { return getItem; }
    engine::MenuItemImage* getCloseItem() const { return closeItem; }

    static constexpr int kNotEnoughZOrder = 110;

protected:
    UI_CoinPriceDialog() = default;

    struct Look {
        const char* titlePicture;
        const char* itemPicture;
        engine::Vec2 itemPosition;  // x is replaced by the panel's centre
        float itemScale;
        engine::Vec2 coinPosition;
    };
    // The layer start, then the frame and the content; false when the layer or the modal
    // frame cannot be made. A negative price counts as 0 (logged).
    bool initCoinPrice(int priceCoins, const Look& look);
    // Called with enough coins at the tap, before the dialog closes.
    virtual void payWhenEnough(int coinsNow) = 0;

    TQUI::TQPopLayer* popLayer = nullptr;  // child of the dialog
    int coins = 0;
    int price = 0;

private:
    bool closed = false;
    bool paying = false;
    // Owned by the tree.
    engine::WeakNodePtr<engine::LayerColor> blackLayer;
    engine::WeakNodePtr<engine::Sprite> panel;
    engine::WeakNodePtr<engine::Sprite> titleSprite;
    engine::WeakNodePtr<engine::Sprite> itemSprite;
    engine::WeakNodePtr<engine::Sprite> coinSprite;
    engine::WeakNodePtr<KWImageLabelSpriteFormated> priceLabel;
    engine::WeakNodePtr<engine::MenuItemImage> getItem;
    engine::WeakNodePtr<engine::MenuItemImage> closeItem;
};
