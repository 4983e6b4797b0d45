// The daily-bonus chests: a modal layer of three closed chests; the tapped one flies to the
// centre and opens with 100, 200 or 300 coins, the others show what was not won.
#pragma once

#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/WeakNodePtr.h"

namespace engine {
class Menu;
class Node;
class Ref;
class Sprite;
}  // namespace engine

namespace TQUI {
class TQPopLayer;
}

class KWImageLabelSprite;

// A uniform integer in [a, b] from the system's strong random source (engine::
// secureRandomBytes, which tests can replace); a > b is taken as [b, a]. Every range of
// int works, including the full one. Serves the bonus and the mini-games alike.
int createRandomInt(int a, int b);

class KW_BonusLayer : public engine::Layer {
public:
    // The layer with three chests sliding in; null when the layer cannot be initialised.
    static KW_BonusLayer* create();
    ~KW_BonusLayer() override;
    bool init() override;

    void InitBox();
    // A chest tapped: it flies to the centre and opens, and the bonus is counted and paid
    // at once (CountDownAgain), so an app closed during the show keeps the coins.
    void OpenBox(engine::Ref* sender);
    // One flush holding the restarted countdown, the bonus count and the coins won; then
    // posts the bonus button's refresh.
    void CountDownAgain();

    void layerEnterActionEnd(engine::Node* node);
    void boxMoveEnd(engine::Node* node);
    // Shows the coins won and posts the coins change (they were written at the tap).
    void boxOpenEnd(engine::Node* node);
    void addCoinsMoveEnd(engine::Node* node);
    void boxLayerMoveEnd(engine::Node* node);

    // The amount for the bonus number `timesCollected` (0 for the first) and a roll 1..100.
    static int bonusAmount(int timesCollected, int roll);
    // "box2.png", "box3.png", "box4.png" for 100, 200, 300 (bonus folder); empty otherwise.
    static const char* openChestPicture(int amount);

    // --- what tests look at (all owned by the node tree) ---------------------------------
    TQUI::TQPopLayer* getPopLayer() const { return popLayer; }
    engine::Layer* getBoxLayer() const { return boxLayer; }
    engine::Menu* getChestMenu() const { return chestMenu; }
    engine::Sprite* getOpenedChest() const { return openedChest; }
    engine::Sprite* getPlusSprite() const { return plusSprite; }
    KWImageLabelSprite* getAmountLabel() const { return amountLabel; }
    const std::vector<engine::RefPtr<engine::MenuItemImage>>& getChests() const { return chests; }
    int getCoinsWon() const { return coinsWon; }
    int getChosenTag() const { return chosenTag; }

    static constexpr int kChestCount = 3;
    static constexpr int kFirstChestTag = 10;
    static constexpr int kZOrder = 50;

protected:
    KW_BonusLayer() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    TQUI::TQPopLayer* popLayer = nullptr;  // child at z 0
    engine::WeakNodePtr<engine::Layer> boxLayer;     // child at z 1
    engine::WeakNodePtr<engine::Menu> chestMenu;     // child of the box layer
    engine::WeakNodePtr<engine::Sprite> openedChest; // child of the box layer once a chest is tapped
    engine::WeakNodePtr<engine::Sprite> plusSprite;  // the coin display, child of the box layer
    engine::WeakNodePtr<KWImageLabelSprite> amountLabel;
    std::vector<engine::RefPtr<engine::MenuItemImage>> chests;
    int chestCount = 0;
    int coinsWon = 0;
    int chosenTag = 0;
    bool chosen = false;  // a chest was tapped; later taps are ignored
};
