// The shared game state, the sound preloading and the deferred rewarded-video payouts.
#include "game/app/GameSharedService.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/scheduler/MainThreadQueue.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/MessageBox.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/SettingsStore.h"
#include "game/app/BalanceCredit.h"
#include "game/app/GameDataService.h"
#include "game/app/GameRefArray.h"
#include "game/app/GameSettingsKeys.h"

// Holds the shared state of the run in one instance and carries events from the host to the
// scenes. Video and unlock reports are posted to the main-thread queue, where their underscored
// partners pay coins or post the notifications. Pass flags go straight to the settings store,
// while the texts of the reward offer stay in memory behind a mutex. Sounds are preloaded by a
// repeating schedule that walks this null-ended list and then stops itself.
const char* const soundEffectFileNames[] = {
    "main_button.mp3", "penwu.mp3",  "sub_button.mp3", "shower.mp3",  "jianzi.mp3",
    "cheer.mp3",       "babycry.mp3", "jiguang.mp3",   "xintiao.mp3", "pour_water.mp3",
    nullptr,
};

namespace {

constexpr const char* kBackgroundMusic = "game.mp3";
constexpr float kSoundPreloadInterval = 0.1f;
// Used for both the message and the credit, so the amount shown and the amount paid cannot differ.
constexpr int kVideoRewardCoins = 50;

// The box first, then the coins, so the new balance is on show when the box goes.
void payVideoReward() {
    engine::showMessageBox(engine::format("You've got %d coins!", kVideoRewardCoins),
                           "Congratulations!");
    GameDataService* data = GameDataService::getGameInstance();
    data->setCurrentCoins(creditBalance(data->getCurrentCoins(), kVideoRewardCoins));
}

// Runs `member` on the main thread at the start of the next frame; one run per call, and
// safe from the host's threads (the scheduler is main-thread only and would merge two
// requests of the same frame into one).
void runOnNextFrame(void (GameSharedService::*member)(float)) {
    // Only the member pointer is captured; the instance is looked up when the task runs. The 0.0f
    // fills the time parameter that the scheduler's signature asks for and these handlers ignore.
    engine::MainThreadQueue::instance().post(
        [member] { (GameSharedService::getGameInstance()->*member)(0.0f); });
}

}  // namespace

GameSharedService* GameSharedService::getGameInstance() {
    // A function-local static, so a first use from a host thread is safe too.
    static GameSharedService* instance = new GameSharedService();
    // The instance is not deleted, so tasks still in the queue can reach it however late they run.
    return instance;
}

// The screenshot list exists from the start, so code that appends to it need not create it first.
GameSharedService::GameSharedService() : screenshotNodes(GameRefArray::create()) {}

GameSharedService::~GameSharedService() = default;

void GameSharedService::resetForTesting() {
    GameSharedService* s = getGameInstance();
    // Cancels a preload still in progress; otherwise its next tick would carry on from the index
    // reset below.
    engine::Scheduler::instance().unscheduleAllForTarget(s);
    s->notificationRootNode = nullptr;
    s->soundPreloadIndex = 0;
    // A new list instead of emptying the old one, so anyone still holding the old list keeps its
    // contents.
    s->screenshotNodes = GameRefArray::create();
    s->unityAdsRewardKind = 0;
    s->preparedForRewardDownload = false;
    s->rewardInfoCorrect = false;
    {
        // The lock covers the five texts that the setters and getters share; the braces release it
        // before the remaining fields are reset.
        std::lock_guard<std::mutex> lock(s->rewardMutex);
        s->rewardIconUrl.clear();
        s->rewardAppName.clear();
        s->rewardAppID.clear();
        s->rewardAppUrl.clear();
        s->rewardAppLocalUrl.clear();
    }
    s->isPlayMusic = true;
    s->sceneId = 0;
    s->peopleIndex = 1;
    s->miniGameLevelIndex = 0;
    s->newDoorIndex = 0;
    s->currentDoorIndex = 0;
    s->newPeopleIndex = 0;
    s->toolsArray = nullptr;
    s->unlockStateOnVideoCompleted = kUnlockToolOnVideoCompleted;
    s->unlockStateOnPlayMiniGames = kUnlockToolOnPlayMiniGames;
    s->clearScratch();
}

// --- sounds ---------------------------------------------------------------------------------

void GameSharedService::preloadSoundEffect() {
    engine::AudioEngine::instance().preloadBackgroundMusic(kBackgroundMusic);
    // One sound per tick spreads the loading over time: the ten names take ten ticks, 0.1 seconds
    // apart, and the eleventh tick finds the null and ends the schedule.
    engine::Scheduler::instance().schedule(schedule_selector(GameSharedService::_preloadSoundEffect),
                                           this, kSoundPreloadInterval, engine::kRepeatForever,
                                           0.0f, false);
}

void GameSharedService::_preloadSoundEffect(float) {
    const char* name = soundEffectFileNames[soundPreloadIndex];
    // The index stays on the null entry, so a later preloadSoundEffect stops at its first tick
    // instead of loading the list again or reading past its end.
    if (!name) {
        engine::Scheduler::instance().unschedule(
            schedule_selector(GameSharedService::_preloadSoundEffect), this);
        return;
    }
    engine::AudioEngine::instance().preloadEffect(name);
    ++soundPreloadIndex;
}

// --- rewarded videos ------------------------------------------------------------------------

void GameSharedService::addCoins() { runOnNextFrame(&GameSharedService::_addCoins); }

void GameSharedService::_addCoins(float) {
    // Counted when the payout runs on the main thread, not when the host reports, so the count and
    // the coins move together.
    ++videoAnswers;
    payVideoReward();
}

void GameSharedService::onVideoCompleted() { addCoins(); }

void GameSharedService::_onVideoCompleted(float) {
    auto& center = engine::NotificationCenter::instance();
    // Any state other than the scene one counts as a tool unlock.
    if (unlockStateOnVideoCompleted != kUnlockSceneOnVideoCompleted) {
        center.postNotification(GameNotifications::NOTIFICATION_VIDEO_COMPLETED_UNLOCK_TOOL);
    } else {
        center.postNotification(GameNotifications::NOTIFICATION_VIDEO_COMPLETED_UNLOCK_SCENE);
        // The scene choice holds for one video only; it has to be set again before the next scene
        // unlock.
        unlockStateOnVideoCompleted = kUnlockToolOnVideoCompleted;
    }
}

void GameSharedService::onUnityAdsVideoCompleted() {
    runOnNextFrame(&GameSharedService::_onUnityAdsVideoCompleted);
}

void GameSharedService::_onUnityAdsVideoCompleted(float) {
    auto& center = engine::NotificationCenter::instance();
    // The kind is read when this task runs, not when the video ended, so it must stay set until
    // then.
    switch (unityAdsRewardKind) {
        case 1:
            center.postNotification(GameNotifications::NOTIFICATION_UNITYADS_UNLOCK_ITEM_SUCCESS);
            break;
        case 2:
            payVideoReward();
            // Posted whether or not the balance moved. After a changed balance setCurrentCoins has
            // already posted it, so observers must cope with hearing it twice.
            center.postNotification(GameNotifications::NOTIFICATION_COINS_NUM_CHANGE);
            break;
        default:
            // A kind that was not set, such as the 0 left by resetForTesting, ends here with a log
            // line and no payout.
            engine::logError("GameSharedService: unknown video reward kind %d", unityAdsRewardKind);
            break;
    }
}

void GameSharedService::unlockQuello() { runOnNextFrame(&GameSharedService::_unlockQuello); }

void GameSharedService::_unlockQuello(float) {
    engine::NotificationCenter::instance().postNotification(
        GameNotifications::NOTIFICATION_QUELLO_SPA_UNLOCK_QUELLO);
}

// --- operation results ----------------------------------------------------------------------

namespace {
// The key is made at run time, not taken from the typed constants, so this sets and flushes the
// store itself. Door 3 with index 2 writes "LEVEL_3_PASSED_2".
void writePassFlag(int door, bool passed, int index) {
    std::string key = GameKeys::levelPassedKey(door, index);
    // An empty key means a door outside 1..4, which levelPassedKey has already logged.
    if (key.empty()) return;
    auto& store = engine::SettingsStore::instance();
    store.setBoolForKey(key, passed);
    store.flushInBackground();
}
}  // namespace

void GameSharedService::setIsPassLevelFirst(bool passed, int index) { writePassFlag(1, passed, index); }
void GameSharedService::setIsPassLevelSecond(bool passed, int index) { writePassFlag(2, passed, index); }
void GameSharedService::setIsPassLevelThird(bool passed, int index) { writePassFlag(3, passed, index); }
void GameSharedService::setIsPassLevelFourth(bool passed, int index) { writePassFlag(4, passed, index); }

void GameSharedService::setToolsArray(GameRefArray* array) {
    // Copies the list but shares its objects: the caller may change or clear its own array
    // afterwards without affecting this one. A null array gives an empty list, not a null one.
    engine::RefPtr<GameRefArray> copy = GameRefArray::create();
    if (array) {
        for (const auto& object : *array) copy->addObject(object.get());
    }
    toolsArray = copy;
}

// --- reward offer ---------------------------------------------------------------------------

namespace {
// Building a std::string from a null pointer is undefined behaviour, so null becomes empty text.
std::string copyText(const char* text) { return text ? std::string(text) : std::string(); }
}  // namespace

void GameSharedService::setRewardIconUrl(const char* text) {
    // Each setter locks for its own text only; the five texts are separate writes, not one
    // transaction.
    std::lock_guard<std::mutex> lock(rewardMutex);
    rewardIconUrl = copyText(text);
}
void GameSharedService::setRewardAppName(const char* text) {
    std::lock_guard<std::mutex> lock(rewardMutex);
    rewardAppName = copyText(text);
}
void GameSharedService::setRewardAppUrl(const char* text) {
    std::lock_guard<std::mutex> lock(rewardMutex);
    rewardAppUrl = copyText(text);
}
void GameSharedService::setRewardAppLocalUrl(const char* text) {
    std::lock_guard<std::mutex> lock(rewardMutex);
    rewardAppLocalUrl = copyText(text);
}
void GameSharedService::setRewardAppID(const char* text) {
    std::lock_guard<std::mutex> lock(rewardMutex);
    rewardAppID = copyText(text);
}
std::string GameSharedService::getRewardIconUrl() const {
    std::lock_guard<std::mutex> lock(rewardMutex);
    // The copy is made while the lock is held. A returned reference would outlive the lock and
    // could be read while a setter changes the text.
    return rewardIconUrl;
}
std::string GameSharedService::getRewardAppName() const {
    std::lock_guard<std::mutex> lock(rewardMutex);
    return rewardAppName;
}
std::string GameSharedService::getRewardAppID() const {
    std::lock_guard<std::mutex> lock(rewardMutex);
    return rewardAppID;
}
std::string GameSharedService::getRewardAppUrl() const {
    std::lock_guard<std::mutex> lock(rewardMutex);
    return rewardAppUrl;
}
std::string GameSharedService::getRewardAppLocalUrl() const {
    std::lock_guard<std::mutex> lock(rewardMutex);
    return rewardAppLocalUrl;
}

// --- resets ---------------------------------------------------------------------------------

void GameSharedService::clearScratch() { scratch = Scratch{}; }

// Leaves peopleIndex alone, unlike resetAll.
void GameSharedService::resetPart() { clearScratch(); }

void GameSharedService::resetAll() {
    clearScratch();
    // Set to 0 here, while resetForTesting sets it to 1. The door, scene and tool selections keep
    // their values.
    peopleIndex = 0;
}
