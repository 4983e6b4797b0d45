// The coins-and-gems strip of the preparation and operation scenes: both balances on panels
// with "+" buttons opening the free panels, and in operation mode a skip button. It follows
// "NOTIFICATION_COINS_NUM_CHANGE" for its whole life and re-reads the balances on entry.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/dialogs/UI_PurchaseCoinsDelegate.h"
#include "game/dialogs/UI_PurchaseGemsDelegate.h"

namespace engine {
class MenuItemImage;
class Ref;
class Sprite;
}  // namespace engine
class KWImageLabelSpriteFormated;

// What the owning scene hears from its tool bar.
class KM_CommonTopToolBarDelegate {
public:
    // Never called: the "+" buttons open the free panels themselves.
    virtual void onToolBarClickAddCoins() {}
    virtual void onToolBarClickSkipCoins() = 0;
    virtual void onToolBarClickNextCoins() = 0;

protected:
    ~KM_CommonTopToolBarDelegate() = default;
};

class KM_CommonTopToolBarLayer : public engine::Layer,
                                 public UI_PurchaseGemsDelegate,
                                 public UI_PurchaseCoinsDelegate {
public:
    // `operationMode` true adds the skip (and hidden next) button; the delegate may be null
    // and is not retained. The caller adds the bar to its scene.
    static KM_CommonTopToolBarLayer* create(KM_CommonTopToolBarDelegate* delegate, bool operationMode);
    // create(delegate, true) added to the running scene at z 2 (null without one).
    static KM_CommonTopToolBarLayer* showTopToolBar(KM_CommonTopToolBarDelegate* delegate);
    ~KM_CommonTopToolBarLayer() override;

    bool init() override;
    void onEnter() override;

    // Re-reads "My_Coins" and "My_Gems" and counts the labels to them; `sender` is ignored.
    void refreshToolBar(engine::Ref* sender);
    // Scales the skip button to 1 or 0 in 0.1 s; nothing in preparation mode.
    void showSkipButton(bool show);
    // Enables or disables every button the bar has.
    void setAllButtonTouchEnable(bool enable);

    void clickAddCoins(engine::Ref* sender);
    void clickAddGems(engine::Ref* sender);
    void clickSkipCoins(engine::Ref* sender);
    void clickNextCoins(engine::Ref* sender);

    void onPurchaseGemsSucceeded() override;
    void onClosePurchaseGems() override;
    void onPurchaseCoinsSucceeded() override;
    void onClosePurchaseCoins() override;

    // The scale of a number label of `digits` digits `digitWidth` wide: 0.85 when they fit
    // into 74 units at full size, else the scale that makes them 74 units wide, less 0.05.
    static float labelScaleFor(int digitWidth, int digits);
    // Decimal digits of `value` (1 for 0; the sign is not counted).
    static int countDigits(int value);

    bool isOperationMode() const { return operationMode; }
    KM_CommonTopToolBarDelegate* getDelegate() const { return delegate; }
    KWImageLabelSpriteFormated* getCoinsLabel() const { return coinsLabel; }
    KWImageLabelSpriteFormated* getGemsLabel() const { return gemsLabel; }
    engine::Sprite* getCoinsPanel() const { return coinsPanel; }
    engine::Sprite* getGemsPanel() const { return gemsPanel; }

    // Scenes reach these directly (null when absent: skip and next in preparation mode).
    engine::WeakNodePtr<engine::MenuItemImage> skipButton;
    engine::WeakNodePtr<engine::MenuItemImage> nextButton;
    engine::WeakNodePtr<engine::MenuItemImage> addCoinsButton;
    engine::WeakNodePtr<engine::MenuItemImage> addGemsButton;
    engine::WeakNodePtr<engine::Sprite> coinIcon;

    static constexpr int kFreePanelZOrder = 110;
    static constexpr int kShowZOrder = 2;

    KM_CommonTopToolBarLayer();

protected:
    using engine::Layer::init;

    engine::Size kSize;
    engine::Layer* panelLayers[3] = {nullptr, nullptr, nullptr};
    bool operationMode = false;
    engine::WeakNodePtr<KWImageLabelSpriteFormated> coinsLabel;
    engine::WeakNodePtr<KWImageLabelSpriteFormated> gemsLabel;
    engine::WeakNodePtr<engine::Sprite> coinsPanel;
    engine::WeakNodePtr<engine::Sprite> gemsPanel;
    KM_CommonTopToolBarDelegate* delegate = nullptr;  // not owned
};
