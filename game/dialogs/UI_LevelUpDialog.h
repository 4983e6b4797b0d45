// The dialog in which the player buys the next level with coins and gems: it shows both
// levels and the price, pays and plays a level banner, or sends a short player to the
// coins-not-enough dialog.
#pragma once

#include "engine/core/Geometry.h"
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

class KWImageLabelSprite;
class KWLevelUpDialogDelegate;

class UI_LevelUpDialog : public engine::Layer {
public:
    // Openers add it to the running scene at kZOrder.
    static UI_LevelUpDialog* create();
    bool init() override;
    void onEnter() override;

    // Not owned; may stay null.
    void setLevelUpDialogDelegate(KWLevelUpDialogDelegate* delegate);
    // Coin and gem cost of the level after the stored one (0 and 0 outside levels 1 to 3).
    void getUpLevelCoinsNum();
    // The level-up button. The balances are read now, at the tap, so coins credited while
    // the dialog was open (a finished video) are kept.
    void doneAlert(engine::Ref* sender);
    // The close button: removes the dialog and tells nobody.
    void closeAlert(engine::Ref* sender);
    // The end of the level banner: removes the dialog, then reports a paid level-up.
    void removeAlert();

    // --- what tests look at (owned by the node tree; null when not built or gone) ---------
    int getLevel() const { return level; }
    int getCoinCost() const { return coinCost; }
    int getGemCost() const { return gemCost; }
    bool isLevelUpDone() const { return levelUpDone; }
    KWLevelUpDialogDelegate* getDelegate() const { return delegate; }
    TQUI::TQPopLayer* getPopLayer() const { return popLayer; }
    engine::LayerColor* getBlackLayer() const { return blackLayer; }
    engine::Sprite* getPanel() const { return panel; }
    engine::Layer* getBannerLayer() const { return bannerLayer; }
    KWImageLabelSprite* getBannerLevelLabel() const { return bannerLevelLabel; }
    engine::MenuItemImage* getLevelUpItem() const { return levelUpItem; }
    engine::MenuItemImage* getCloseItem() const { return closeItem; }
    engine::Sprite* getCoinIcon() const { return coinIcon; }
    engine::Sprite* getGemIcon() const { return gemIcon; }
    KWImageLabelSprite* getCoinLabel() const { return coinLabel; }
    KWImageLabelSprite* getGemLabel() const { return gemLabel; }

    static constexpr int kZOrder = 100;
    static constexpr int kNotEnoughZOrder = 140;
    // From the tap to the finish step: the banner's rise, stay and leave.
    static constexpr float kBannerSeconds = 2.3f;

protected:
    UI_LevelUpDialog() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    void buildContent();
    void buildPriceRow();
    void showBanner();

    engine::Size designSize;
    engine::WeakNodePtr<engine::LayerColor> blackLayer;  // child of the dialog at z -1
    int coins = 0;  // as read when the dialog was built (shown); the payment reads afresh
    int gems = 0;
    int coinCost = 0;
    int gemCost = 0;
    int level = 1;
    bool levelUpDone = false;
    bool tapped = false;  // the level-up button acts once
    KWLevelUpDialogDelegate* delegate = nullptr;  // not owned
    TQUI::TQPopLayer* popLayer = nullptr;         // child of the dialog at z 0
    engine::WeakNodePtr<engine::Layer> bannerLayer;         // child of the pop layer
    engine::WeakNodePtr<KWImageLabelSprite> bannerLevelLabel;
    engine::WeakNodePtr<engine::Sprite> panel;              // child of the pop layer until the tap
    engine::WeakNodePtr<engine::MenuItemImage> levelUpItem;
    engine::WeakNodePtr<engine::MenuItemImage> closeItem;
    engine::WeakNodePtr<engine::Sprite> coinIcon;
    engine::WeakNodePtr<engine::Sprite> gemIcon;
    engine::WeakNodePtr<KWImageLabelSprite> coinLabel;
    engine::WeakNodePtr<KWImageLabelSprite> gemLabel;
};
