// The pause scene: its bar and panel, and the three ways out of it.
#include "game/minigames/framework/MiniGamePause.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/AppGlobals.h"
#include "game/app/QXAD.h"
#include "game/minigames/framework/MiniGameBgLayer.h"
#include "game/minigames/framework/MiniGameLauncher.h"
#include "game/minigames/framework/MiniGameMainPage.h"
#include "game/minigames/framework/MiniGameScreenParts.h"
#include "game/minigames/framework/MiniGameSharedService.h"
#include "game/minigames/framework/MiniGameUtil.h"

using namespace engine;
using namespace MiniGameScreenParts;

// Builds the screen shown over a halted game and carries out the ways off it by popping and
// replacing director scenes. init() fills two roots, the pause layer with the panel and uiLayer
// with the bar, and scene() then puts both on one new scene above the background. The buttons
// share the leaving flag, which is never reset, so only the first accepted tap acts. The game id
// is copied from the global at construction, so Restart rebuilds the game that was current when
// the pause opened.
MiniGamePause::MiniGamePause() : gameId(globle_GameId) {}

Scene* MiniGamePause::scene() {
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    if (MiniGameBgLayer* background = MiniGameBgLayer::layerWithFile(MiniGameUtil::getUICommonPath("gamebg.png").c_str()))
        scene->addChild(background, 0);
    MiniGamePause* pause = MiniGamePause::create();
    if (!pause) return scene;
    scene->addChild(pause, 1);
    // The bar holder becomes a sibling of the pause layer, so its z 4 beats the layer's 1 and the
    // bar draws over the panel. The panel's own z 5 counts only inside the layer.
    if (pause->uiLayer) scene->addChild(pause->uiLayer.get(), 4);
    pause->uiLayer = nullptr;
    return scene;
}

bool MiniGamePause::init() {
    QXAD::showAD(false);
    if (!MiniGameBaseLayer::init()) return false;
    designSize = kMiniGameSizeDevice;
    const float W = designSize.width, H = designSize.height;

    uiLayer = Layer::create();
    if (!uiLayer) return false;
    MiniGameUtil::scaleLayerToMiddleTop(uiLayer.get(), designSize);

    topBar = Sprite::create(MiniGameUtil::getUICommonPath("gamebar1.png"));
    if (topBar) {
        const Size bar = topBar->getContentSize();
        topBar->setPosition(W / 2, H - bar.height / 2);
        // Stretches the bar sideways to the full width: a 320 wide picture on a 640 wide design
        // gets scale 2. The children are placed in the bar's unscaled coordinates and stretch with
        // it.
        if (bar.width > 0) topBar->setScaleX(W / bar.width);
        if (Sprite* plate = Sprite::create(MiniGameUtil::getUICommonPath("dbar.png"))) {
            const Size d = plate->getContentSize();
            // Raised as far as the bar's top edge, which is the screen's: no higher, or it is cut.
            plate->setPosition(bar.width / 2, std::min(0.9f * d.height, bar.height - d.height / 2));
            addPicture(plate, "pause.png", Vec2(d.width / 2, d.height / 2));
            topBar->addChild(plate);
        }
        closeItem = makeButton("x1.png", "x2.png", nullptr, this, menu_selector(MiniGamePause::closePause));
        if (closeItem) {
            const Size x = closeItem->getContentSize();
            // Puts the button's right edge on the bar's: 40 wide on a bar of 640, its centre
            // stands at 620.
            closeItem->setPosition(bar.width - x.width / 2, 0.85f * x.height);
            addMenuWith(topBar, closeItem);
        }
        uiLayer->addChild(topBar, 5);
    } else {
        logError("MiniGamePause: no top bar picture; the pause has no close button");
    }

    panel = addPicture(this, "pbar.png", Vec2(W / 2, H / 2), 5);
    if (panel) {
        const Size p = panel->getContentSize();
        restartItem = makeButton("re1.png", "re2.png", nullptr, this, menu_selector(MiniGamePause::Restart));
        quitItem = makeButton("quit1.png", "quit2.png", nullptr, this, menu_selector(MiniGamePause::Quit));
        if (restartItem) restartItem->setPosition(p.width / 2, 0.65f * p.height);
        if (quitItem) quitItem->setPosition(p.width / 2, 0.35f * p.height);
        // Only buttons that could be made go in, so a missing picture costs one button and not the
        // whole menu.
        std::vector<MenuItem*> items;
        if (restartItem) items.push_back(restartItem);
        if (quitItem) items.push_back(quitItem);
        if (Menu* menu = Menu::createWithArray(items)) {
            menu->setPosition(0, 0);
            panel->addChild(menu);
        }
    }
    scheduleUpdate();
    return true;
}

void MiniGamePause::update(float) {}

// The flag is set before the delay starts, so Restart and Quit stay dead while closePage() waits;
// either one acting in between would add its pops to the one still due.
void MiniGamePause::closePause(Ref*) {
    if (leaving) return;
    leaving = true;
    playButtonSound();
    scheduleOnce(schedule_selector(MiniGamePause::closePage), kCloseDelay);
}

void MiniGamePause::closePage(float) {
    // Takes back the showAD(false) that init() made.
    QXAD::showAD(true);
    Director::instance().popScene();
}

void MiniGamePause::Restart(Ref*) {
    if (leaving) return;
    leaving = true;
    playButtonSound();
    Director& director = Director::instance();
    // The pause must go first, because replaceScene acts on the top scene: [menu, game, pause]
    // becomes [menu, game], then [menu, new game]. With the pause still on top, the old game would
    // stay below the new one.
    director.popScene();
    Scene* game = createMiniGameScene(gameId);
    if (!game) {
        // Nothing to rebuild: the game below simply goes on.
        logWarning("MiniGamePause: no game scene for id %d to restart; resuming the game", gameId);
        QXAD::showAD(true);
        return;
    }
    director.replaceScene(game);
}

void MiniGamePause::Quit(Ref*) {
    if (leaving) return;
    leaving = true;
    playButtonSound();
    Director& director = Director::instance();
    // The stack is [.., the scene that opened the game, game, pause]. When the game is the
    // bottom scene, popping it would end the run: a fresh menu takes its place instead.
    if (director.getSceneStackSize() < 3) {
        logWarning("MiniGamePause: nothing below the game to go back to; opening a fresh menu");
        director.popScene();
        if (Scene* menu = MiniGameMainPage::scene(6, false)) director.replaceScene(menu);
        return;
    }
    director.popScene();
    director.popScene();
    // In practice the scene uncovered by the two pops is swapped for a new menu, whose constructor
    // reads the balance again. Otherwise the scene that opened the game stays as it was.
    if (isMiniGamePractice) {
        if (Scene* menu = MiniGameMainPage::scene(6, false)) director.replaceScene(menu);
    }
}
