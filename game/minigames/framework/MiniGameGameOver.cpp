// The game-over pop-up: its panel, the delayed interstitial and the OK hand-over.
#include "game/minigames/framework/MiniGameGameOver.h"

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/AppGlobals.h"
#include "game/app/QXAD.h"
#include "game/minigames/framework/MiniGameGameOverDelegate.h"
#include "game/minigames/framework/MiniGamePopLayer.h"
#include "game/minigames/framework/MiniGameScreenParts.h"

using namespace engine;
using namespace MiniGameScreenParts;

// Builds the pop-up shown when play ends and passes control on to the game's result. The returned
// node holds the pop-up, or is empty when the pop-up could not be made. init lays a panel with the
// OK button over a modal layer, starts the grow and fade actions and schedules the interstitial.
// OK leads to actionEndCallback, which calls the delegate once and then removes the pop-up. The
// delegate is set only after init has run, so init must not use it.
Node* MiniGameGameOver::scene(MiniGameGameOverDelegate* delegate) {
    Scene* holder = Scene::create();
    if (!holder) return nullptr;
    if (MiniGameGameOver* popUp = MiniGameGameOver::create()) {
        holder->addChild(popUp, 1);
        popUp->setDelegate(delegate);
    }
    return holder;
}

bool MiniGameGameOver::init() {
    QXAD::showAD(false);
    if (!Layer::init()) return false;
    popLayer = addModalLayer(this);
    // When the modal layer cannot be made, the panel goes straight onto the pop-up, so the OK
    // button is still there to end the screen.
    Node* holder = popLayer ? static_cast<Node*>(popLayer) : this;

    const Size design = kMiniGameSizeDevice;
    panel = addPicture(holder, "newpannel.png", Vec2(design.width / 2, design.height / 2));
    if (panel) {
        const Size p = panel->getContentSize();
        // Child positions use the panel's unscaled content size, so the texts and the button grow
        // along with it from 1% to full size.
        panel->setScale(0.01f);
        addPicture(panel, "gameOver.png", Vec2(p.width / 2, 0.8f * p.height));
        addPicture(panel, "newzi.png", Vec2(p.width / 2, 0.6f * p.height));
        okItem = makeButton("ok1.png", "ok2.png", nullptr, this, menu_selector(MiniGameGameOver::actionEndCallback));
        if (okItem) {
            okItem->setPosition(p.width / 2, 0.3f * p.height);
            addMenuWith(panel, okItem);
        }
        panel->runAction(Sequence::create(DelayTime::create(0.01f), ScaleTo::create(0.3f, 1.0f), nullptr));
    }
    if (popLayer) {
        // The fade runs from fully transparent to 150 of 255, so the game stays partly visible
        // behind the panel.
        popLayer->setOpacity(0);
        popLayer->runAction(FadeTo::create(0.3f, 150));
    }
    scheduleOnce(schedule_selector(MiniGameGameOver::loadADInterstitial), kInterstitialDelay);
    return true;
}

void MiniGameGameOver::loadADInterstitial(float) { QXAD::showInterstritial(); }

void MiniGameGameOver::actionEndCallback(Ref*) {
    if (finished) return;
    // Set before the delegate is called, so a second press, even one arriving during ToResult,
    // cannot ask for the result twice.
    finished = true;
    playButtonSound();
    RefPtr<MiniGameGameOver> keep(this);  // the result may rebuild the scene around us
    if (delegate) delegate->ToResult();
    close();
}

void MiniGameGameOver::close() { removeFromParentAndCleanup(true); }
