// The whack game: nine holes out of which waves of coins, clocks and bombs rise every 1.2 s;
// tapping a risen target scores it, clocks and bombs change the 45 s of play.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/minigames/framework/MiniGameBaseLayer.h"
#include "game/minigames/framework/MiniGameCountDownFinishedDelegate.h"
#include "game/minigames/framework/MiniGameGameOverDelegate.h"

namespace engine {
class Scene;
}

class MiniGameCommomBgLayer;
class MiniGameWhackItem;

enum whackType : int {
    kPlainCoinType = 0,
    kDoubleCoinType = 1,
    kShieldCoinType = 2,
    kClockType = 3,
    kBombType = 4,
};

// Pictures of the target kinds, by whackType.
extern const char* const picName[5];
// Kinds of an earlier deal; only bTypeSelected reads it.
extern int spriteTypeArry[8];

// One slot of the wave being composed.
class whackSelectState : public engine::Ref {
public:
    ENGINE_CREATE_FUNC(whackSelectState)
    bool init() { return true; }
    int kind = 255;
    bool isPlaced = false;
};

class MiniGameWhackBooLayer : public MiniGameBaseLayer,
                              public MiniGameCountDownFinishedDelegate,
                              public MiniGameGameOverDelegate {
public:
    static constexpr int kPlainCoin = kPlainCoinType, kDoubleCoin = kDoubleCoinType, kShieldCoin = kShieldCoinType,
                         kClock = kClockType, kBomb = kBombType;
    static constexpr const char* kHighScoreKey = "GAME_FOUR_HIGHSCORE";
    // The full-score row the reward is reckoned by: no menu gives this game an id of its own.
    static constexpr int kRewardGameId = 5;
    static constexpr int kTimeLimitFrames = 2700;
    static constexpr int kBonusFrames = 300;
    static constexpr float kWaveSeconds = 1.2f;

    // The running score of the game being played.
    static int score;

    // Background, game layer above the HUD, HUD showing 45 s, then the count-down. Null
    // (logged) when the game layer cannot be made.
    static engine::Scene* scene();
    ENGINE_CREATE_FUNC(MiniGameWhackBooLayer)
    MiniGameWhackBooLayer() = default;
    ~MiniGameWhackBooLayer() override;

    bool init() override;
    void update(float dt) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void goStart() override;
    void ToResult() override;

    void initCountDownLayer();
    static int random();
    void createWhack(float dt);
    void updateTime(float dt);
    void selectCardItemMenuCallFunc(MiniGameWhackItem* item);
    void initAllCardItem();
    void initWhackType(int kind);
    void resetCardTypeInfo();

    // --- the wave composer -----------------------------------------------------------------
    // Empties the slots and fills them with the wave for the seconds played now.
    void composeWave();
    void updateCurrentStep(int seconds);
    void resetStepNum();
    void init10To20Info();
    void init20To30Info();
    void init30To40Info();
    void init40To50Info();
    void init50To60Info();
    void init60To70Info();
    void resetCardTypeInfo(int plain, int doubleCoins, int shields, int clocks, int bombs);

    // Reached by nothing.
    void restMenu();
    void updaScore() {}
    bool bPicSelected(int kind, int count) const;
    bool bTypeSelected(int value) const;
    void initCardInfo(MiniGameWhackItem* item);

    // --- play state, read by the tests -----------------------------------------------------
    float cardScale = 1.0f;
    std::vector<engine::RefPtr<whackSelectState>> selectStates;
    engine::Size sceneSize;
    int highScore = 0;
    int timeLimitFrames = kTimeLimitFrames;
    int frameCount = 0;
    int gameState = 0;
    int elapsedSeconds = 0;
    std::vector<engine::RefPtr<MiniGameWhackItem>> cardItems;
    int currentStep = 1, nextStep = 1;
    int stepWaveCount = 0;
    int doubleCoinQuota = -1, shieldQuota = -1, clockQuota = -1, bombQuota = -1;
    int doubleCoinUsed = 0, shieldUsed = 0, clockUsed = 0, bombUsed = 0;
    engine::WeakNodePtr<MiniGameCommomBgLayer> hudLayer;  // owned by the scene
};
