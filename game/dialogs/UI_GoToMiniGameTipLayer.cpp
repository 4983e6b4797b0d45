// The stage unlock tip: its board, the video and mini-game ways, and the padlock's unlock.
#include "game/dialogs/UI_GoToMiniGameTipLayer.h"

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/SettingsStore.h"
#include "game/app/AppGlobals.h"
#include "game/app/GameSettingsKeys.h"
#include "game/app/GameSharedService.h"
#include "game/app/QXFacades.h"
#include "game/dialogs/UI_UnlockTipBoard.h"
#include "game/minigames/framework/MiniGameSharedService.h"
#include "game/ui/TQPopLayer.h"

using namespace engine;

namespace {
// Offers a way to unlock a stage and plays the unlock once it is earned. Building the tip settles
// whether its button starts a rewarded video or a mini-game. Success comes back by a notification
// or, after a won mini-game, when the layer is entered again; both lead to the same method, which
// removes the board, opens the padlock and finally tells the delegate and removes the tip. While
// it exists the tip holds a setting in the shared game service, which its destructor puts back.
constexpr const char* kClosedLock = "unlock/ui_suo1.png";
constexpr const char* kOpenLock = "unlock/ui_suo2.png";
}  // namespace

UI_GoToMiniGameTipLayer* UI_GoToMiniGameTipLayer::create(int unused, int stage) {
    return createAutoreleased<UI_GoToMiniGameTipLayer>(unused, stage);
}

bool UI_GoToMiniGameTipLayer::init(int, int stageToUnlock) {
    if (!TQIAPScene::init()) return false;
    // Only stages 3 to 6 have a mini-game and a key; any other would index past the tables.
    if (stageToUnlock < kFirstStage || stageToUnlock > kLastStage) {
        logError("UI_GoToMiniGameTipLayer: stage %d has no mini-game; no tip", stageToUnlock);
        return false;
    }
    bgShown = false;
    videoStarted = false;
    designSize = kSizeDevice;
    stage = stageToUnlock;
    delegate = nullptr;
    miniGameUnlockState = kMiniGameUnlockNothing;

    // Asked once, so that picture and button action agree even if a video becomes ready or runs
    // out while the tip is showing.
    const bool videoReady = QXAD::isCacheRewardedVideo();
    UI_UnlockTipBoardParams params;
    params.picture = videoReady ? "unlock/h1.png" : "unlock/ui_wz_1.png";
    params.actionNormal = "unlock/ul1.png";
    params.actionPressed = "unlock/ul2.png";
    if (videoReady) {
        params.onAction = [this](Ref* sender) { clickUnLockStageByVideoCallback(sender); };
    } else {
        params.onAction = [this](Ref* sender) { clickUnLockStageByPlayCallback(sender); };
    }
    params.onClose = [this](Ref* sender) { goBack(sender); };
    UI_UnlockTipBoard parts;
    if (!UI_UnlockTipBoard::build(designSize, params, parts)) return false;
    popLayer = parts.popLayer;
    board = parts.board;
    picture = parts.picture;
    actionItem = parts.actionItem;
    closeItem = parts.closeItem;

    // The board stays invisible for a second, leaving the padlock in view, then pops up from 0.3
    // to full size. bgShown turns true only after that.
    board->setScale(0);
    board->runAction(Sequence::create(DelayTime::create(1.0f), ScaleTo::create(0.01f, 0.3f),
                                      ScaleTo::create(0.2f, 1.0f),
                                      CallFunc::create([this] { bgDisplayFinishCallBack(); }), nullptr));

    // A missing picture is tolerated: purchaseSucceededByVideoOrMiniGames then waits instead of
    // animating the lock. The lock lies between the modal layer at z -1 and the board at z 1.
    lock = Sprite::create(kClosedLock);
    if (lock) {
        addChild(lock, 0);
        lock->setPosition(designSize.width / 2, designSize.height / 2);
    }
    addChild(board, 1);
    addChild(popLayer, -1);
    UI_UnlockTipBoard::registerTouchListener(this);

    // Shared state, changed only once nothing can fail any more. The observing flag records this,
    // so that the destructor undoes exactly what was done.
    GameSharedService::getGameInstance()->setUnlockStateOnVideoCompleted(kUnlockSceneOnVideoCompleted);
    NotificationCenter::instance().addObserver(
        this, [this](Ref* sender) { purchaseSucceededByVideoOrMiniGames(sender); },
        GameNotifications::NOTIFICATION_VIDEO_COMPLETED_UNLOCK_SCENE);
    observing = true;
    return true;
}

// The observer's lambda holds a bare pointer to this tip, so it has to be removed before the tip
// is gone. The shared state goes to the tool setting, whatever it was before the tip.
UI_GoToMiniGameTipLayer::~UI_GoToMiniGameTipLayer() {
    if (!observing) return;  // a tip that failed to build changed no shared state
    NotificationCenter::instance().removeObserver(this, GameNotifications::NOTIFICATION_VIDEO_COMPLETED_UNLOCK_SCENE);
    GameSharedService::getGameInstance()->setUnlockStateOnVideoCompleted(kUnlockToolOnVideoCompleted);
}

// Does nothing on the first entry, since init cleared the state. The state is cleared again after
// a win, so that a further entry does not repeat the unlock.
void UI_GoToMiniGameTipLayer::onEnter() {
    TQIAPScene::onEnter();
    if (miniGameUnlockState == kMiniGameUnlockStageWon) {
        purchaseSucceededByVideoOrMiniGames(nullptr);
        miniGameUnlockState = kMiniGameUnlockNothing;
    }
}

void UI_GoToMiniGameTipLayer::onExit() { TQIAPScene::onExit(); }

bool UI_GoToMiniGameTipLayer::onTouchBegan(Touch*, Event*) {
    UI_UnlockTipBoard::showBoardOnFirstTouch(bgShown, board);
    return true;
}

void UI_GoToMiniGameTipLayer::onTouchMoved(Touch*, Event*) {}
void UI_GoToMiniGameTipLayer::onTouchEnded(Touch*, Event*) {}
void UI_GoToMiniGameTipLayer::onTouchCancelled(Touch*, Event*) {}

// The arguments reach the key in swapped order: a is the patient and b the level, which is the
// stage less 2. A call with (1, 2) reads the flag that unlocking stage 4 by video writes for
// patient 1.
bool UI_GoToMiniGameTipLayer::bMiniGameLevelUnlocked(int a, int b) {
    return SettingsStore::instance().getBoolForKey(GameKeys::levelMiniKey(b, a), GameKeys::LEVEL_MINI_DEFAULT);
}

void UI_GoToMiniGameTipLayer::clickUnLockStageByVideoCallback(Ref*) {
    UI_UnlockTipBoard::startRewardedVideo(videoRequest);
    // Tells the success handler that the unlock came by video and has to be stored there.
    videoStarted = true;
}

void UI_GoToMiniGameTipLayer::clickUnLockStageByPlayCallback(Ref*) {
    AudioEngine::instance().playEffect("sub_button.mp3");
    GameSharedService* shared = GameSharedService::getGameInstance();
    // Stages 3 to 6 become levels 1 to 4 here, while the tables below count from 0: stage 5 is
    // level 3 and entry 2.
    shared->setMiniGameLevelIndex(stage - 2);
    shared->setUnlockStateOnPlayMiniGames(kUnlockSceneOnPlayMiniGames);
    const int patient = shared->getPeopleIndex();
    if (patient < 1 || patient > 3 || stage < 1 || stage > 6) {
        logError("assertion failed in clickUnLockStageByPlayCallback, line %d: patient %d, stage %d", __LINE__,
                 patient, stage);
    }
    const int entry = stage - kFirstStage;  // 0..3: the stage was checked when the tip was built
    globle_GameId = kStageGameIds[entry];
    isMiniGamePractice = false;
    targetScore = MinigameTargetScores_stage[entry];
    // Comes last, after the game id, practice flag, target score and shared unlock state have been
    // set for this stage.
    UI_UnlockTipBoard::pushUnlockMiniGame();
}

// Closes without telling the delegate, which hears only of an unlock. The destructor takes care of
// the observer and the shared state.
void UI_GoToMiniGameTipLayer::goBack(Ref*) {
    AudioEngine::instance().playEffect("sub_button.mp3");
    removeFromParentAndCleanup(true);
}

void UI_GoToMiniGameTipLayer::purchaseSucceededByVideoOrMiniGames(Ref*) {
    // The board doubles as the mark that the unlock has not played yet. Removing it takes the
    // buttons away during the animation, and clearing the pointer makes a second report skip this
    // block, so the finish action runs once.
    if (board) {
        board->removeFromParentAndCleanup(true);
        board = nullptr;
        picture = nullptr;
        actionItem = nullptr;
        closeItem = nullptr;
        auto* finish = CallFunc::create([this] { lockDisapareCallBack(); });
        if (lock) {
            lock->setTexture(kOpenLock);
            lock->runAction(Sequence::create(
                DelayTime::create(0.3f),
                Spawn::create(ScaleTo::create(0.3f, 0.0f), FadeOut::create(0.3f), nullptr), finish, nullptr));
        } else {
            // Waits 0.6 s, as long as the delay and the fade of the lock take together.
            runAction(Sequence::create(DelayTime::create(0.6f), finish, nullptr));
        }
    }
    // Stored at once and not after the animation, so the unlock is kept even if the tip goes away
    // early. A mini-game win writes nothing here. Stage 3 is stored as level 1.
    if (videoStarted) {
        const int patient = GameSharedService::getGameInstance()->getPeopleIndex();
        SettingsStore& settings = SettingsStore::instance();
        settings.setBoolForKey(GameKeys::levelMiniKey(stage - 2, patient), true);
        settings.flushInBackground();
    }
}

void UI_GoToMiniGameTipLayer::bgDisplayFinishCallBack() { bgShown = true; }

void UI_GoToMiniGameTipLayer::lockDisapareCallBack() { removeSp(nullptr); }

void UI_GoToMiniGameTipLayer::removeSp(Ref*) {
    // The delegate may remove this layer and with it the last reference; without this one, the
    // removal below would run on a destroyed object.
    RefPtr<UI_GoToMiniGameTipLayer> keepAlive(this);
    if (delegate) delegate->onGoToMiniGameTipUnlocked();
    removeFromParentAndCleanup(true);
}
