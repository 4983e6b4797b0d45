// A pop-up that offers an unlock for a price in gems: it shows the balance and the price,
// with close, play (earn gems in the mini-games) and unlock buttons.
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

class MiniGameImageLabelSprite;
class MiniGamePurchaseFinishedDelegate;

class MiniGamePurchasePopLayer : public engine::Layer {
public:
    // An empty scene node holding the pop-up at z 1, for the caller to add to its scene.
    // The delegate is not owned and may be null; a negative price counts as 0.
    static engine::Node* scene(int price, MiniGamePurchaseFinishedDelegate* delegate);
    ENGINE_CREATE_FUNC(MiniGamePurchasePopLayer)
    // Reads the gem balance once.
    bool init() override;

    void initInfo();
    void closeCallback(engine::Ref* sender);
    // Pushes a mini-game menu, then closes.
    void playCallback(engine::Ref* sender);
    // Closes, pays the price from the balance held now, then tells the delegate.
    void unlockCallback(engine::Ref* sender);
    // The button sound, then the node that scene() returned leaves its parent.
    void close();

    // --- what tests look at -----------------------------------------------------------------
    int getPrice() const { return price; }
    int getGemBalance() const { return gemBalance; }
    MINIGAMEUI::MiniGamePopLayer* getPopLayer() const { return popLayer; }
    engine::Sprite* getPanel() const { return panel; }
    MiniGameImageLabelSprite* getBalanceLabel() const { return balanceLabel; }
    MiniGameImageLabelSprite* getPriceLabel() const { return priceLabel; }
    engine::MenuItemImage* getCloseItem() const { return closeItem; }
    engine::MenuItemImage* getPlayItem() const { return playItem; }
    engine::MenuItemImage* getUnlockItem() const { return unlockItem; }

    MiniGamePurchasePopLayer() = default;

private:
    MINIGAMEUI::MiniGamePopLayer* popLayer = nullptr;  // child of the pop-up
    int price = 0;
    int gemBalance = 0;
    MiniGamePurchaseFinishedDelegate* delegate = nullptr;  // not owned
    bool closed = false;
    engine::WeakNodePtr<engine::Node> holderNode;  // the node scene() made, our parent; not owned
    engine::WeakNodePtr<engine::Sprite> panel;  // child of the pop layer
    engine::WeakNodePtr<MiniGameImageLabelSprite> balanceLabel;
    engine::WeakNodePtr<MiniGameImageLabelSprite> priceLabel;
    engine::WeakNodePtr<engine::MenuItemImage> closeItem;
    engine::WeakNodePtr<engine::MenuItemImage> playItem;
    engine::WeakNodePtr<engine::MenuItemImage> unlockItem;
};
