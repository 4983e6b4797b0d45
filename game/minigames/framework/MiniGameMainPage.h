// The mini-game menu: a top bar with the gem balance and a close button, and a grid of the
// four game cells. Tapping a cell pushes that game's instruction screen. Built after a
// finished game it first animates the gems just won: a gem flies from the played cell to
// the balance, which then counts up; until then the close button and the cells do nothing.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/minigames/framework/MiniGameBaseLayer.h"
#include "game/minigames/framework/MiniGameImageLabelSprite.h"
#include "game/minigames/framework/MiniGameScrollView.h"

namespace engine {
class MenuItem;
class ParticleSystemQuad;
class Ref;
class Scene;
class Sprite;
}  // namespace engine

class MiniGameMainPage : public MiniGameBaseLayer, public MiniGameScrollViewDelegate {
public:
    // A new scene holding the menu, for the caller to push or to put in place of a game.
    // The int is not read (callers pass 4 or 6); with `keepProp` false the mini-game prop
    // record is cleared first.
    static engine::Scene* scene(int unused, bool keepProp);

    ENGINE_CREATE_FUNC(MiniGameMainPage)
    // Reads the balance less the pending reward (`getCoin`) and forces practice mode.
    MiniGameMainPage();
    bool init() override;
    // Shows the grid on the first frame, when the page's scene is running.
    void update(float dt) override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    // The grid's data: four cells of 152 x 152, two per row.
    int numberOfCellInScrollView(MiniGameScrollView* view) override;
    int numberOfCellInARow(MiniGameScrollView* view) override;
    engine::Size sizeOfCellInScrollView(MiniGameScrollView* view) override;
    engine::MenuItem* itemInScrollViewAtIndex(MiniGameScrollView* view, int index) override;

    // A cell tap: picks the game and pushes its instruction screen.
    void selectCellInScrollItemMenuCallFunc(engine::Ref* sender);
    // The close button: disables itself and pops the menu 0.6 s later.
    void closeMainPage(engine::Ref* sender);
    void goBack(float dt);
    // The reward animation's two scheduled steps.
    void moveCoinToAim(float dt);
    void addCoinUpdate(float dt);

    engine::Layer* getUiLayer() const { return uiLayer.get(); }
    int getBalanceShown() const { return balanceShown; }
    bool isCloseEnabled() const { return closeEnabled; }
    int getCountStep() const { return countStep; }
    const engine::Vec2& getCoinTargetPoint() const { return coinTargetPoint; }
    MiniGameImageLabelSprite* getBalanceLabel() const { return balanceLabel; }
    engine::Sprite* getRewardMark() const { return rewardMark; }
    engine::Sprite* getFlyingGem() const { return flyingGem; }

    int cellCount = 4;

private:
    engine::Size designSize;
    // Holder of the top bar and the flying gem; on the scene at z 4 next to the page.
    engine::RefPtr<engine::Layer> uiLayer;
    bool scrollViewShown = false;
    int balanceShown = 0;
    // Nodes of the tree, which owns them.
    engine::WeakNodePtr<MiniGameImageLabelSprite> balanceLabel;
    engine::Vec2 coinTargetPoint;
    engine::WeakNodePtr<engine::Sprite> rewardMark;
    engine::WeakNodePtr<engine::Sprite> flyingGem;
    engine::WeakNodePtr<engine::ParticleSystemQuad> gemParticles;
    int countStep = 1;
    bool closeEnabled = true;
};
