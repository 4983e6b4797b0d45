// The practice result overlay: its panel, the readiness delay and the gem credit.
#include "game/minigames/framework/MiniGameResult.h"

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "game/app/AppGlobals.h"
#include "game/app/BalanceCredit.h"
#include "game/app/GameDataService.h"
#include "game/app/GameSettingsKeys.h"
#include "game/app/QXAD.h"
#include "game/minigames/framework/MiniGameImageLabelSprite.h"
#include "game/minigames/framework/MiniGameLauncher.h"
#include "game/minigames/framework/MiniGameMainPage.h"
#include "game/minigames/framework/MiniGamePopLayer.h"
#include "game/minigames/framework/MiniGameScreenParts.h"
#include "game/minigames/framework/MiniGameSharedService.h"
#include "game/minigames/framework/MiniGameUtil.h"

using namespace engine;
using namespace MiniGameScreenParts;

// create() runs init(), which makes the modal layer; the numbers are stored afterwards, and
// initResultLayer() comes last because it draws them. If the overlay cannot be made, the caller
// receives an empty holder, not null.
Node* MiniGameResult::scene(int score, int coins, int highScore) {
    Scene* holder = Scene::create();
    if (!holder) return nullptr;
    MiniGameResult* overlay = MiniGameResult::create();
    if (!overlay) return holder;
    overlay->gameId = globle_GameId;
    overlay->score = score;
    overlay->coins = coins;
    overlay->highScore = highScore;
    overlay->initResultLayer();
    holder->addChild(overlay, 0);
    return holder;
}

bool MiniGameResult::init() {
    QXAD::showAD(false);
    if (!Layer::init()) return false;
    // Drives the frame count behind isReady(); without it the quit button would never act.
    scheduleUpdate();
    popLayer = addModalLayer(this);
    return true;
}

void MiniGameResult::initResultLayer() {
    const Size design = kMiniGameSizeDevice;
    // Without a modal layer the panel goes straight onto the overlay, so the result is still
    // shown.
    Node* holder = popLayer ? static_cast<Node*>(popLayer) : this;
    panel = Sprite::create(MiniGameUtil::getUICommonPath("gfbar.png"));
    if (!panel) {
        logError("MiniGameResult: no panel picture; the result cannot be shown");
        return;
    }
    // The parts are placed as shares of the panel's size. On a panel 500 high, the score heading
    // sits at y 410 and its number at y 360.
    const Size p = panel->getContentSize();
    panel->setPosition(design.width / 2, design.height / 2);

    addPicture(panel, "sc.png", Vec2(p.width / 2, 0.82f * p.height));
    if ((scoreLabel = makeDigitLabel("time_"))) {
        scoreLabel->setPosition(p.width / 2, 0.72f * p.height);
        showNumber(scoreLabel, score, MiniGameImageLabelSpriteTextAlignmentCenter);
        panel->addChild(scoreLabel);
    }
    addPicture(panel, "hs.png", Vec2(p.width / 2, 0.65f * p.height));
    if ((highScoreLabel = makeDigitLabel("time_"))) {
        highScoreLabel->setPosition(p.width / 2, 0.55f * p.height);
        showNumber(highScoreLabel, highScore, MiniGameImageLabelSpriteTextAlignmentCenter);
        panel->addChild(highScoreLabel);
    }
    addPicture(panel, "gem2.png", Vec2(0.4f * p.width, 0.44f * p.height));
    if ((coinsLabel = makeDigitLabel("hs_"))) {
        coinsLabel->setPosition(0.48f * p.width, 0.39f * p.height);
        showNumber(coinsLabel, coins, MiniGameImageLabelSpriteTextAlignmentLeft);
        panel->addChild(coinsLabel);
    }
    quitItem = makeButton("quit1.png", "quit2.png", nullptr, this, menu_selector(MiniGameResult::Quit));
    if (quitItem) {
        // The menu's scale is taken about its origin: the item's place is divided by it, so the
        // button lands centred under the panel.
        constexpr float kMenuScale = 0.7f;
        // For a panel of 700 by 500 the item stands at x 500 and y -71.4, which the scale of 0.7
        // turns into x 350, the middle, and y -50, just below the panel.
        quitItem->setPosition(p.width / 2 / kMenuScale, -0.1f * p.height / kMenuScale);
        if (Menu* menu = addMenuWith(panel, quitItem)) menu->setScale(kMenuScale);
    }
    panel->setScale(0.3f);
    panel->runAction(ScaleTo::create(0.3f, 1.0f));
    holder->addChild(panel);
}

// The 30th call sets quitReady and puts the counter back to 29. The 31st call brings it to 30,
// which is still not enough for isReady(), and the 32nd to 31, which is.
void MiniGameResult::update(float) {
    frameCounter += 1;
    if (quitReady == 0 && frameCounter == 30) {
        quitReady = 1;
        frameCounter = 29;
    }
}

// Each call credits the coins again, so callers set `left` first to make sure it runs once.
void MiniGameResult::upLoadData() {
    const int before = readSetting(GameKeys::My_Gems);
    getCoin = coins;
    writeSetting(GameKeys::My_Gems, creditBalance(before, coins));
}

void MiniGameResult::Quit(Ref*) {
    // A tap that comes too early returns before `left` is set, so a later tap still works.
    if (!isReady() || left) return;
    left = true;
    playButtonSound();
    // The credit comes before the new menu is built, so that the balance and getCoin are already
    // up to date for it.
    upLoadData();
    Director& director = Director::instance();
    // The game normally covers the menu; alone on the stack it is replaced instead, since
    // popping the last scene would end the run.
    if (director.getSceneStackSize() > 1) director.popScene();
    // With menu and game on the stack, the pop leaves the old menu on top and this call swaps it
    // for the fresh one. With the game alone, the game itself is swapped. Either way one menu
    // remains.
    if (Scene* menu = MiniGameMainPage::scene(6, false)) director.replaceScene(menu);
}

void MiniGameResult::Restart(Ref*) {
    // Testing the counter alone amounts to isReady(): it can pass 30 only after update() has set
    // quitReady and stepped it back.
    if (frameCounter <= 30 || left) return;
    left = true;
    playButtonSound();
    upLoadData();
    if (Scene* game = createMiniGameScene(gameId)) {
        Director::instance().replaceScene(game);
    } else {
        logWarning("MiniGameResult: no game scene for id %d to restart; staying on the result", gameId);
    }
}

void MiniGameResult::QuitAndLevelUp(Ref*) {
    if (!isReady() || left) return;
    left = true;
    playButtonSound();
    // The coins are handed over here in place of upLoadData(), so My_Gems is not changed by this
    // path.
    GameDataService::getGameInstance()->setCurrentMiniGameGetCoins(coins);
    Director& director = Director::instance();
    // The two pops remove the game and the scene below it, so a third scene must lie beneath them
    // to return to.
    director.popScene();
    director.popScene();
    // Cleared so that the coins of this game are not also reported through getCoin.
    getCoin = 0;
    NotificationCenter::instance().postNotification(GameNotifications::LEVELUP_IN_MINIGAME);
}

void MiniGameResult::initGameOver() {
    // A second call does nothing while the first picture exists, so the animations are not
    // stacked.
    if (gameOverSprite) return;
    const Size design = kMiniGameSizeDevice;
    Node* holder = popLayer ? static_cast<Node*>(popLayer) : this;
    gameOverSprite = addPicture(holder, "gameOver.png", Vec2(design.width / 2, design.height / 2));
    if (gameOverSprite) {
        gameOverSprite->setScale(0.3f);
        // Grows for 1 s and then fades for 0.5 s. The sprite stays in the tree afterwards, merely
        // transparent.
        gameOverSprite->runAction(Sequence::create(ScaleTo::create(1.0f, 1.2f), FadeOut::create(0.5f), nullptr));
    }
    if (popLayer) {
        popLayer->setOpacity(0);
        popLayer->runAction(FadeTo::create(0.5f, 150));
    }
}
