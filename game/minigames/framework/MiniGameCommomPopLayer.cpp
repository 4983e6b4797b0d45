// The prop pop-up.
#include "game/minigames/framework/MiniGameCommomPopLayer.h"

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/AppGlobals.h"
#include "game/minigames/framework/MiniGameMainPage.h"
#include "game/minigames/framework/MiniGamePopLayer.h"
#include "game/minigames/framework/MiniGameScreenParts.h"
#include "game/minigames/framework/MiniGameSharedService.h"
#include "game/minigames/framework/MiniGameUtil.h"

using namespace engine;
using namespace MiniGameScreenParts;

Scene* MiniGameCommomPopLayer::scene(MiniGamePropInfo* prop) {
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    MiniGameCommomPopLayer* popUp = MiniGameCommomPopLayer::create();
    // The record is stored even when the pop-up could not be made, so the singleton does not keep
    // an earlier prop.
    MiniGameSharedService::getGameInstance()->setPropInfoNode(prop);
    if (popUp) scene->addChild(popUp, 0);
    return scene;
}

bool MiniGameCommomPopLayer::init() {
    if (!MiniGameBaseLayer::init()) return false;
    popLayer = MINIGAMEUI::MiniGamePopLayer::create();
    if (popLayer) {
        popLayer->setIsSelfDismiss(false);
        MiniGameUtil::scaleLayerToLeftbottom(popLayer, kMiniGameSizeDevice);
        popLayer->setColor(Color3B(0, 0, 0));
        // The black layer starts invisible and fades to 150 of 255, about 59 percent, in the same
        // 0.3 seconds the panel takes to grow.
        popLayer->setOpacity(0);
        popLayer->runAction(FadeTo::create(0.3f, 150));
    }
    // Without the pop layer the panel hangs directly on this layer, so the buttons are still
    // there, but without the scaling applied to the pop layer.
    Node* holder = popLayer ? static_cast<Node*>(popLayer) : this;

    const Size design = kMiniGameSizeDevice;
    panel = Sprite::create(MiniGameUtil::getUICommonPath("mb1.png"));
    if (panel) {
        // The buttons are laid out in the panel's own unscaled size, so they grow with it during
        // the opening animation.
        const Size p = panel->getContentSize();
        panel->setPosition(design.width / 2, design.height / 2);
        buyItem = makeButton("buy1.png", "buy2.png", nullptr, this, menu_selector(MiniGameCommomPopLayer::BuyAllProp));
        useItem = makeButton("win1.png", "win2.png", nullptr, this, menu_selector(MiniGameCommomPopLayer::UseThisProp));
        closeItem = makeButton("x1.png", "x2.png", nullptr, this, menu_selector(MiniGameCommomPopLayer::ClosePopLayer));
        std::vector<MenuItem*> items;
        if (buyItem) {
            // The two choices sit evenly around the middle: on a panel 400 high, buy is at 260 and
            // use at 140.
            buyItem->setPosition(p.width / 2, 0.65f * p.height);
            items.push_back(buyItem);
        }
        if (useItem) {
            useItem->setPosition(p.width / 2, 0.35f * p.height);
            items.push_back(useItem);
        }
        if (closeItem) {
            const Size x = closeItem->getContentSize();
            // Half the button's size keeps it flush inside the top right corner: a 60 by 60 button
            // on a 500 by 400 panel goes to (470, 370).
            closeItem->setPosition(p.width - x.width / 2, p.height - x.height / 2);
            items.push_back(closeItem);
        }
        // Only the buttons that could be made are in the list, so one missing picture does not
        // cost the others.
        if (Menu* menu = Menu::createWithArray(items)) {
            // With the menu at the panel's origin, the item positions above count from the panel's
            // lower left corner.
            menu->setPosition(0, 0);
            panel->addChild(menu);
        }
        panel->setScale(0.3f);
        panel->runAction(ScaleTo::create(0.3f, 1.0f));
        holder->addChild(panel);
    }
    if (popLayer) addChild(popLayer);
    return true;
}

// Removes only the pop-up; the scene that held it stays, and the prop record is left with the
// singleton.
void MiniGameCommomPopLayer::BuyAllProp(Ref*) { removeFromParentAndCleanup(true); }

void MiniGameCommomPopLayer::UseThisProp(Ref*) {
    // Removal may release this object, so nothing after it may touch a member; the next line uses
    // only static functions and a local. If the menu cannot be made, the pop-up has simply closed.
    removeFromParentAndCleanup(true);
    if (Scene* menu = MiniGameMainPage::scene(4, true)) Director::instance().pushScene(menu);
}

void MiniGameCommomPopLayer::ClosePopLayer(Ref*) { removeFromParentAndCleanup(true); }
