// The level-required pop-up.
#include "game/minigames/framework/MiniGameLevel.h"

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/AppGlobals.h"
#include "game/app/QXAD.h"
#include "game/minigames/framework/MiniGameImageLabelSprite.h"
#include "game/minigames/framework/MiniGamePopLayer.h"
#include "game/minigames/framework/MiniGameScreenParts.h"
#include "game/minigames/framework/MiniGameSharedService.h"

using namespace engine;
using namespace MiniGameScreenParts;

namespace {

// Shows which player level the game in globle_GameId asks for, until OK removes the pop-up.
// requiredLevel reads this table, whose entry i belongs to game i + 1, and init draws the number
// on the panel. globle_GameId has to be set before scene() is called, because init reads it once
// and the label is not refreshed afterwards.
constexpr int kRequiredLevels[8] = {1, 3, 5, 6, 7, 8, 9, 10};

}  // namespace

int MiniGameLevel::requiredLevel(int gameId) {
    // The check keeps the index inside the table: game 3 reads entry 2 and gives 5, while 0 and 9
    // give 0, which init takes as "no level to show".
    if (gameId < 1 || gameId > 8) return 0;
    return kRequiredLevels[gameId - 1];
}

Scene* MiniGameLevel::scene() {
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    // If the pop-up cannot be made, the caller still gets a scene, only an empty one, so a
    // non-null result does not prove that there is a pop-up.
    if (MiniGameLevel* popUp = MiniGameLevel::create()) scene->addChild(popUp, 1);
    return scene;
}

bool MiniGameLevel::init() {
    QXAD::showAD(true);
    if (!MiniGameBaseLayer::init()) return false;
    popLayer = addModalLayer(this);
    // Without a modal layer, the pop-up itself carries the panel, so the message and its button
    // still appear.
    Node* holder = popLayer ? static_cast<Node*>(popLayer) : this;

    const Size design = kMiniGameSizeDevice;
    panel = addPicture(holder, "tanchukuang1.png", Vec2(design.width / 2, design.height / 2));
    if (panel) {
        const Size p = panel->getContentSize();
        panel->setScale(0.2f);
        addPicture(panel, "lzi.png", Vec2(p.width / 2, 0.7f * p.height));
        // The label is optional: if it cannot be made, the panel still opens with its text and OK
        // button.
        if ((levelLabel = makeDigitLabel("shuzi2-"))) {
            levelLabel->setPosition(0.64f * p.width, 0.39f * p.height);
            const int level = requiredLevel(globle_GameId);
            if (level > 0) {
                showNumber(levelLabel, level, MiniGameImageLabelSpriteTextAlignmentLeft);
            } else {
                logWarning("MiniGameLevel: game %d has no required level; showing none", globle_GameId);
            }
            panel->addChild(levelLabel);
        }
        okItem = makeButton("mok1.png", "mok2.png", nullptr, this, menu_selector(MiniGameLevel::actionEndCallback));
        if (okItem) {
            okItem->setPosition(p.width / 2, 0.2f * p.height);
            addMenuWith(panel, okItem);
        }
        panel->runAction(ScaleTo::create(0.3f, 1.0f));
    }
    if (popLayer) {
        // Starts transparent so that the dimming fades in over the same 0.3 s in which the panel
        // grows from 20% to full size.
        popLayer->setOpacity(0);
        popLayer->runAction(FadeTo::create(0.3f, 150));
    }
    scheduleOnce(schedule_selector(MiniGameLevel::loadADInterstitial), 0.5f);
    return true;
}

void MiniGameLevel::actionEndCallback(Ref*) { close(); }

void MiniGameLevel::loadADInterstitial(float) {}

// Removes the pop-up only; the scene made by scene() stays where its caller put it.
void MiniGameLevel::close() { removeFromParentAndCleanup(true); }
