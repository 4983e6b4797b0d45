// The tool unlock tip: its board, the video and mini-game ways, and the shrinking unlock.
#include "game/dialogs/UI_GoToUnlockToolTipLayer.h"

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "game/app/AppGlobals.h"
#include "game/app/GameSettingsKeys.h"
#include "game/app/GameSharedService.h"
#include "game/app/QXFacades.h"
#include "game/dialogs/UI_UnlockTipBoard.h"
#include "game/minigames/framework/MiniGameLauncher.h"
#include "game/minigames/framework/MiniGameSharedService.h"
#include "game/ui/TQPopLayer.h"

using namespace engine;

// Offers one way to unlock a tool, chosen while the tip is built: a rewarded video if one is
// cached, otherwise a mini-game. The video reports back through a notification, the mini-game
// through the shared miniGameUnlockState that onEnter reads when this scene returns. Both ways
// meet in productUnlockSucceeded, which removes the board, shrinks the tip and ends in removeSp,
// where the delegate is told. The mini-game way also passes its game, target score and unlock
// state through globals and the shared service, so these must be set before the game is pushed.
UI_GoToUnlockToolTipLayer* UI_GoToUnlockToolTipLayer::create(Node* target, UnlockToolType kind, int toolIndex) {
    return createAutoreleased<UI_GoToUnlockToolTipLayer>(target, kind, toolIndex);
}

bool UI_GoToUnlockToolTipLayer::init(Node* target, UnlockToolType toolKind, int tool) {
    if (!TQIAPScene::init()) return false;
    // Only tools 1 to 6 have a mini-game; any other would index past the tables.
    if (tool < 1 || tool > kToolCount) {
        logError("UI_GoToUnlockToolTipLayer: tool %d has no mini-game; no tip", tool);
        return false;
    }
    bgShown = false;
    designSize = kSizeDevice;
    toolIndex = tool;
    kind = toolKind;
    targetNode = target;
    delegate = nullptr;
    // Clears a win left over from an earlier tip; otherwise the first onEnter of this one would
    // play the unlock before the player did anything.
    miniGameUnlockState = kMiniGameUnlockNothing;

    // Asked once, so picture and button action always agree; a video that becomes ready later does
    // not change a tip already built.
    const bool videoReady = QXAD::isCacheRewardedVideo();
    const bool mainKind = kind == kUnlockToolTypeMain;
    UI_UnlockTipBoardParams params;
    if (videoReady) {
        params.picture = mainKind ? "unlock/h3.png" : "unlock/h4.png";
        params.onAction = [this](Ref* sender) { clickUnLockToolOneTimeByPlayVideoCallback(sender); };
    } else {
        params.picture = mainKind ? "unlock/h2.png" : "unlock/h5.png";
        params.onAction = [this](Ref* sender) { clickUnLockToolOneTimeByMiniGamesCallback(sender); };
    }
    params.actionNormal = "unlock/gf1.png";
    params.actionPressed = "unlock/gf2.png";
    params.onClose = [this](Ref* sender) { closePanel(sender); };
    UI_UnlockTipBoard parts;
    if (!UI_UnlockTipBoard::build(designSize, params, parts)) return false;
    popLayer = parts.popLayer;
    board = parts.board;
    picture = parts.picture;
    actionItem = parts.actionItem;
    closeItem = parts.closeItem;

    // Grows from nothing to 0.3 in 0.01 s and to full size in another 0.2 s; only then does
    // bgShown become true, unless a touch shows the board sooner.
    board->setScale(0);
    board->runAction(Sequence::create(ScaleTo::create(0.01f, 0.3f), ScaleTo::create(0.2f, 1.0f),
                                      CallFunc::create([this] { bgDisplayFinishCallBack(); }), nullptr));
    addChild(board, 1);
    addChild(popLayer, -1);
    UI_UnlockTipBoard::registerTouchListener(this);

    GameSharedService::getGameInstance()->setUnlockStateOnVideoCompleted(kUnlockToolOnVideoCompleted);
    NotificationCenter::instance().addObserver(
        this, [this](Ref* sender) { unlockToolOneTimeByVideoOnSucceeded(sender); },
        GameNotifications::NOTIFICATION_VIDEO_COMPLETED_UNLOCK_TOOL);
    // Set only after the observer is registered, because its callback captures this tip and the
    // destructor must then unregister it.
    observing = true;
    return true;
}

UI_GoToUnlockToolTipLayer::~UI_GoToUnlockToolTipLayer() {
    if (!observing) return;  // a tip that failed to build changed no shared state
    NotificationCenter::instance().removeObserver(this, GameNotifications::NOTIFICATION_VIDEO_COMPLETED_UNLOCK_TOOL);
    GameSharedService::getGameInstance()->setUnlockStateOnVideoCompleted(kUnlockToolOnVideoCompleted);
}

void UI_GoToUnlockToolTipLayer::onEnter() {
    TQIAPScene::onEnter();
    // The first entry finds the state cleared by init and does nothing; a win can only be seen on
    // a later entry, after the mini-game has been popped.
    if (miniGameUnlockState == kMiniGameUnlockToolWon) {
        productUnlockSucceeded(nullptr);
        miniGameUnlockState = kMiniGameUnlockNothing;
    }
}

void UI_GoToUnlockToolTipLayer::onExit() { TQIAPScene::onExit(); }

bool UI_GoToUnlockToolTipLayer::onTouchBegan(Touch*, Event*) {
    UI_UnlockTipBoard::showBoardOnFirstTouch(bgShown, board);
    return true;
}

void UI_GoToUnlockToolTipLayer::onTouchMoved(Touch*, Event*) {}
void UI_GoToUnlockToolTipLayer::onTouchEnded(Touch*, Event*) {}
void UI_GoToUnlockToolTipLayer::onTouchCancelled(Touch*, Event*) {}

void UI_GoToUnlockToolTipLayer::clickUnLockToolOneTimeByPlayVideoCallback(Ref*) {
    UI_UnlockTipBoard::startRewardedVideo(videoRequest);
}

void UI_GoToUnlockToolTipLayer::clickUnLockToolOneTimeByMiniGamesCallback(Ref*) {
    AudioEngine::instance().playEffect("sub_button.mp3");
    // Tool 4 gives entry 3, which selects game 4 and a target score of 10.
    const int entry = toolIndex - 1;  // 0..5: the index was checked when the tip was built
    if (!miniGameExists(kToolGameIds[entry])) {
        // Refused before anything changes: an instruction screen for it could start nothing.
        logWarning("UI_GoToUnlockToolTipLayer: tool %d's mini-game %d does not exist; not started", toolIndex,
                   kToolGameIds[entry]);
        return;
    }
    // The two kinds differ here only in the state stored; game and score depend on the tool index
    // alone.
    GameSharedService::getGameInstance()->setUnlockStateOnPlayMiniGames(
        kind == kUnlockToolTypeMain ? kUnlockToolOnPlayMiniGames : kUnlockToolOnPlayMiniGamesAlt);
    // The push below takes no arguments, so the chosen game, the unlock mode and the score have to
    // be in these globals first.
    globle_GameId = kToolGameIds[entry];
    isMiniGamePractice = false;
    targetScore = MinigameTargetScores_tool[entry];
    UI_UnlockTipBoard::pushUnlockMiniGame();
}

void UI_GoToUnlockToolTipLayer::closePanel(Ref*) {
    AudioEngine::instance().playEffect("sub_button.mp3");
    removeFromParentAndCleanup(true);
}

void UI_GoToUnlockToolTipLayer::unlockToolOneTimeByVideoOnSucceeded(Ref*) { productUnlockSucceeded(nullptr); }

void UI_GoToUnlockToolTipLayer::productUnlockSucceeded(const char*) {
    if (!board) return;  // the unlock already played; the delegate is told once
    // With board null from here on, a second notice or a win after a video stops at the check
    // above.
    board->removeFromParentAndCleanup(true);
    board = nullptr;
    picture = nullptr;
    actionItem = nullptr;
    closeItem = nullptr;
    // The fade reaches the pop layer's dimming only through the cascade.
    setCascadeOpacityEnabled(true);
    // Shrink and fade run together for 0.3 s on the whole tip, and the callback then leads to
    // removeSp.
    runAction(Sequence::create(DelayTime::create(0.0f),
                               Spawn::create(ScaleTo::create(0.3f, 0.0f), FadeOut::create(0.3f), nullptr),
                               CallFunc::create([this] { lockDisapareCallBack(); }), nullptr));
}

void UI_GoToUnlockToolTipLayer::bgDisplayFinishCallBack() { bgShown = true; }

void UI_GoToUnlockToolTipLayer::lockDisapareCallBack() { removeSp(nullptr); }

void UI_GoToUnlockToolTipLayer::removeSp(Ref*) {
    // The delegate may drop the tip itself, and the removal below may release the last reference;
    // this one keeps the object valid until the method returns.
    RefPtr<UI_GoToUnlockToolTipLayer> keepAlive(this);
    // The target is held weakly, so the delegate has to expect null if that node has gone
    // meanwhile.
    if (delegate) delegate->onGoToUnlockToolTipUnlocked(targetNode);
    removeFromParentAndCleanup(true);
}
