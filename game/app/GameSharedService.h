// The running game's state that outlives one scene: the overlay root, the hall's door and
// patient, the operation results, the mini-game unlock protocol, the reward offer of the
// host and the rewarded-video payout. One instance for the whole run.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/WeakNodePtr.h"

namespace engine {
class Node;
}
class GameRefArray;

// What a completed video unlocks: 0 a stage, anything else a tool.
enum UnlockStateOnVideoCompleted {
    kUnlockSceneOnVideoCompleted = 0,
    kUnlockToolOnVideoCompleted = 1,
};

// What winning the next unlock-mode mini-game unlocks: 0 a stage, 1 or 2 a tool.
enum UnlockStateOnPlayMiniGames {
    kUnlockSceneOnPlayMiniGames = 0,
    kUnlockToolOnPlayMiniGames = 1,
    kUnlockToolOnPlayMiniGamesAlt = 2,
};

// Sound effects preloaded at start-up, in this order; null-terminated.
extern const char* const soundEffectFileNames[];

class GameSharedService : public engine::Ref {
public:
    static GameSharedService* getGameInstance();
    ~GameSharedService() override;

    // --- overlay root (prompts that survive scene changes add themselves to it) ----------
    void setNotificationRootNode(engine::Node* node) { notificationRootNode = node; }
    engine::Node* getNotificationRootNode() const { return notificationRootNode; }

    // Preloads "game.mp3" now and the effects of soundEffectFileNames one per 0.1 s.
    void preloadSoundEffect();
    void _preloadSoundEffect(float dt);

    // --- rewarded videos (any thread; the payout runs on the next frame) --------------------
    // Each call pays once: two videos finished in one frame pay twice.
    void addCoins();
    void _addCoins(float dt);
    void onVideoCompleted();
    // How many completed videos have been paid since the start (main thread).
    int getVideoAnswers() const { return videoAnswers; }
    void _onVideoCompleted(float dt);
    void onUnityAdsVideoCompleted();
    void _onUnityAdsVideoCompleted(float dt);
    void unlockQuello();
    void _unlockQuello(float dt);

    // --- music switch of the title scene (memory only) ------------------------------------
    void setIsPlayMusic(bool on) { isPlayMusic = on; }
    bool getIsPlayMusic() const { return isPlayMusic; }

    // --- operation results ----------------------------------------------------------------
    void setSceneId(int id) { sceneId = id; }
    int getSceneId() const { return sceneId; }
    // Write "LEVEL_<n>_PASSED_<index>" and flush.
    void setIsPassLevelFirst(bool passed, int index);
    void setIsPassLevelSecond(bool passed, int index);
    void setIsPassLevelThird(bool passed, int index);
    void setIsPassLevelFourth(bool passed, int index);
    // Keeps a shallow copy of `array` (an empty array for null or empty input).
    void setToolsArray(GameRefArray* array);
    GameRefArray* getToolsArray() const { return toolsArray.get(); }

    // --- hall choice ----------------------------------------------------------------------
    void setPeopleIndex(int index) { peopleIndex = index; }
    int getPeopleIndex() const { return peopleIndex; }
    void setNewDoorIndex(int index) { newDoorIndex = index; }
    int getNewDoorIndex() const { return newDoorIndex; }
    void setNewPeopleIndex(int index) { newPeopleIndex = index; }
    int getNewPeopleIndex() const { return newPeopleIndex; }
    void setCurrentDoorIndex(int index) { currentDoorIndex = index; }
    int getCurrentDoorIndex() const { return currentDoorIndex; }

    // --- mini-game unlock protocol --------------------------------------------------------
    void setMiniGameLevelIndex(int index) { miniGameLevelIndex = index; }
    int getMiniGameLevelIndex() const { return miniGameLevelIndex; }
    void setUnlockStateOnPlayMiniGames(UnlockStateOnPlayMiniGames state) {
        unlockStateOnPlayMiniGames = state;
    }
    UnlockStateOnPlayMiniGames getUnlockStateOnPlayMiniGames() const {
        return unlockStateOnPlayMiniGames;
    }
    void setUnlockStateOnVideoCompleted(UnlockStateOnVideoCompleted state) {
        unlockStateOnVideoCompleted = state;
    }
    UnlockStateOnVideoCompleted getUnlockStateOnVideoCompleted() const {
        return unlockStateOnVideoCompleted;
    }

    // --- reward offer of the host (texts are copied; null is empty) ------------------------
    void setPreparedForRewardDownload(bool prepared) { preparedForRewardDownload = prepared; }
    void setRewardInfoCorrect(bool correct) { rewardInfoCorrect = correct; }
    void setRewardIconUrl(const char* text);
    void setRewardAppName(const char* text);
    void setRewardAppUrl(const char* text);
    void setRewardAppLocalUrl(const char* text);
    void setRewardAppID(const char* text);
    bool getPreparedForRewardDownload() const { return preparedForRewardDownload; }
    bool getRewardInfoCorrect() const { return rewardInfoCorrect; }
    // Copies, since the host may be writing the offer on its own thread.
    std::string getRewardIconUrl() const;
    std::string getRewardAppName() const;
    std::string getRewardAppID() const;
    std::string getRewardAppUrl() const;
    std::string getRewardAppLocalUrl() const;

    // What _onUnityAdsVideoCompleted pays: 1 an unlock notification, 2 fifty coins.
    void setUnityAdsRewardKind(int kind) { unityAdsRewardKind = kind; }
    int getUnityAdsRewardKind() const { return unityAdsRewardKind; }

    // --- clearing an operation's state ----------------------------------------------------
    void resetPart();
    // As resetPart, and the patient index becomes 0.
    void resetAll();

    // Back to the start values and no pending preload (tests).
    static void resetForTesting();

    // Nodes to draw into a shared screenshot; an empty array kept for the whole run.
    engine::RefPtr<GameRefArray> screenshotNodes;

private:
    GameSharedService();
    void clearScratch();

    engine::WeakNodePtr<engine::Node> notificationRootNode;  // non-owning: the director keeps it
    int soundPreloadIndex = 0;
    int videoAnswers = 0;
    int unityAdsRewardKind = 0;
    std::atomic<bool> preparedForRewardDownload{false};
    std::atomic<bool> rewardInfoCorrect{false};
    mutable std::mutex rewardMutex;  // guards the five reward texts
    std::string rewardIconUrl, rewardAppName, rewardAppID, rewardAppUrl, rewardAppLocalUrl;
    bool isPlayMusic = true;
    int sceneId = 0;
    int peopleIndex = 1;
    int miniGameLevelIndex = 0;
    int newDoorIndex = 0;
    int currentDoorIndex = 0;
    int newPeopleIndex = 0;
    engine::RefPtr<GameRefArray> toolsArray;
    UnlockStateOnVideoCompleted unlockStateOnVideoCompleted = kUnlockToolOnVideoCompleted;
    UnlockStateOnPlayMiniGames unlockStateOnPlayMiniGames = kUnlockToolOnPlayMiniGames;

    // Per-operation scratch values: only construction and the resets touch them.
    struct Scratch {
        bool finished = false;
        bool toolUsed = false;
        std::string lastToolName;
        int stepCount = 0;
        int lastStep = -100;
        int lastTool = -10;
    } scratch;
};
