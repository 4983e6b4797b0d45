// The unlock-mode result overlay: verdict, numbers and the buttons that report the outcome.
#include "game/minigames/framework/MiniGameResultLayer.h"

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/AppGlobals.h"
#include "game/app/BalanceCredit.h"
#include "game/app/GameSettingsKeys.h"
#include "game/app/GameSharedService.h"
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

namespace {

// Pops the game scene; when it is the only one (popping it would end the run) a fresh
// mini-game menu takes its place.
void leaveGame() {
    // The callers set miniGameUnlockState before coming here, so the outcome is in place before
    // another scene takes over.
    Director& director = Director::instance();
    if (director.getSceneStackSize() > 1) {
        director.popScene();
    } else {
        logWarning("MiniGameResultLayer: nothing below the game to go back to; opening the mini-game menu");
        if (Scene* menu = MiniGameMainPage::scene(6, false)) director.replaceScene(menu);
    }
}

}  // namespace

// The verdict must be known before initResultLayer(), which picks its picture and its buttons by
// `passed`. As in the practice overlay, a failed create() gives the caller an empty holder and not
// null.
Node* MiniGameResultLayer::scene(int score, int coins, int highScore) {
    Scene* holder = Scene::create();
    if (!holder) return nullptr;
    MiniGameResultLayer* overlay = MiniGameResultLayer::create();
    if (!overlay) return holder;
    overlay->gameId = globle_GameId;
    overlay->score = score;
    overlay->coins = coins;
    overlay->highScore = highScore;
    // Reaching the target is enough: with a target of 100, a score of 100 passes and 99 fails.
    overlay->passed = score >= targetScore;
    overlay->initResultLayer();
    holder->addChild(overlay, 0);
    return holder;
}

// No update is scheduled, so the buttons act from the first tap on, without the practice overlay's
// delay.
bool MiniGameResultLayer::init() {
    QXAD::showAD(false);
    if (!Layer::init()) return false;
    popLayer = addModalLayer(this);
    return true;
}

void MiniGameResultLayer::initResultLayer() {
    const Size design = kMiniGameSizeDevice;
    Node* holder = popLayer ? static_cast<Node*>(popLayer) : this;
    panel = Sprite::create(MiniGameUtil::getUICommonPath("ui_jstkt.png"));
    if (!panel) {
        logError("MiniGameResultLayer: no panel picture; the result cannot be shown");
        return;
    }
    const Size p = panel->getContentSize();
    panel->setPosition(design.width / 2, design.height / 2);

    verdict = addPicture(panel, passed ? "success.png" : "failed.png", Vec2(p.width / 2, 0.87f * p.height));
    if (verdict) verdict->setScale(0.7f);

    // Makes one centred number at a share of the panel's height and returns null if the label
    // cannot be made. From top to bottom come target, score and high score: at y 414, 312 and 210
    // on a panel 600 high.
    auto numberAt = [&](float yShare, int value) {
        MiniGameImageLabelSprite* label = makeDigitLabel("time_");
        if (!label) return label;
        label->setPosition(p.width / 2, yShare * p.height);
        showNumber(label, value, MiniGameImageLabelSpriteTextAlignmentCenter);
        panel->addChild(label);
        return label;
    };
    scoreLabel = numberAt(0.52f, score);
    highScoreLabel = numberAt(0.35f, highScore);
    targetLabel = numberAt(0.69f, targetScore);

    // Only buttons that could be made enter the list. The items of the other verdict stay null, so
    // doneItem is set only on success, quitItem and restartItem only on failure.
    std::vector<MenuItem*> items;
    if (passed) {
        doneItem = makeButton("done1.png", "done2.png", nullptr, this, menu_selector(MiniGameResultLayer::Done));
        if (doneItem) items.push_back(doneItem);
    } else {
        quitItem = makeButton("quit1.png", "quit2.png", nullptr, this, menu_selector(MiniGameResultLayer::Quit));
        restartItem = makeButton("re1.png", "re2.png", nullptr, this, menu_selector(MiniGameResultLayer::Restart));
        if (quitItem) items.push_back(quitItem);
        if (restartItem) items.push_back(restartItem);
    }
    buttonMenu = Menu::createWithArray(items);
    if (buttonMenu) {
        buttonMenu->setAnchorPoint(Vec2(0, 0));
        buttonMenu->setPosition(p.width / 2, 0.2f * p.height);
        if (!passed) {
            // The negative padding lets the two buttons' bounds overlap by 30 units, about 20
            // after the scale of 0.65. A lone done button needs no alignment and stays at the
            // menu's own place.
            buttonMenu->alignItemsHorizontallyWithPadding(-30);
            buttonMenu->setScale(0.65f);
        }
        panel->addChild(buttonMenu);
    }

    // The panel pops up from 0.3 to full size; its children grow with it, so their places need no
    // adjustment.
    panel->setScale(0.3f);
    panel->runAction(ScaleTo::create(0.3f, 1.0f));
    holder->addChild(panel);
}

// Only a passed game offers this button, so the score is not tested again. A stage win is stored
// in the settings and reported in miniGameUnlockState; a tool win is only reported here.
void MiniGameResultLayer::Done(Ref*) {
    if (left) return;
    left = true;
    playButtonSound();
    GameSharedService* shared = GameSharedService::getGameInstance();
    if (shared->getUnlockStateOnPlayMiniGames() == kUnlockSceneOnPlayMiniGames) {
        // The string must be a named variable: GameBoolKey is given its c_str(), and those
        // characters have to live until writeSetting returns.
        const std::string key = GameKeys::levelMiniKey(shared->getMiniGameLevelIndex(), shared->getPeopleIndex());
        writeSetting(GameBoolKey{key.c_str(), GameKeys::LEVEL_MINI_DEFAULT}, true);
        miniGameUnlockState = kMiniGameUnlockStageWon;
    } else {
        miniGameUnlockState = kMiniGameUnlockToolWon;
    }
    leaveGame();
}

// Reports the outcome without writing a setting, so the stage or tool stays as it was.
void MiniGameResultLayer::Quit(Ref*) {
    if (left) return;
    left = true;
    playButtonSound();
    miniGameUnlockState = kMiniGameUnlockQuit;
    leaveGame();
}

// On success miniGameUnlockState is left alone, because the attempt is still going on. Replacing
// the scene also keeps what lies below the game, so leaveGame() can return there after the next
// round.
void MiniGameResultLayer::Restart(Ref*) {
    if (left) return;
    left = true;
    playButtonSound();
    Scene* game = createMiniGameScene(gameId);
    if (!game) {
        // Nothing to play again: leave as a quit, so the player is not stuck on the panel.
        logWarning("MiniGameResultLayer: no game scene for id %d to restart; leaving as a quit", gameId);
        miniGameUnlockState = kMiniGameUnlockQuit;
        leaveGame();
        return;
    }
    Director::instance().replaceScene(game);
}

// Does not check `left` and credits on each call, so a caller has to make sure that it runs once
// per game.
void MiniGameResultLayer::upLoadData() {
    const int before = readSetting(GameKeys::My_Gems);
    getCoin = coins;
    writeSetting(GameKeys::My_Gems, creditBalance(before, coins));
}
