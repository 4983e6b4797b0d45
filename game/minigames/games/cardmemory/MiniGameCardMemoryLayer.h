// The card memory game: sixteen cards, eight pairs, face down in a 4 x 4 grid; the score
// starts at 60 and every mismatched pair costs a point; no time limit.
#pragma once

#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/minigames/framework/MiniGameBaseLayer.h"
#include "game/minigames/framework/MiniGameCountDownFinishedDelegate.h"
#include "game/minigames/framework/MiniGameGameOverDelegate.h"
#include "game/minigames/framework/MiniGamePurchaseFinishedDelegate.h"

namespace engine {
class Menu;
class Scene;
}  // namespace engine

class MiniGameCardItem;
class MiniGameCommomBgLayer;

// Picture ids: kind k owns 2k and 2k + 1; the face of id n is "p<n + 1>.png".
enum picType : int { kFirstPicType = 0, kLastPicType = 17 };

// Kinds chosen for the current deal, -1 for none.
extern int cardMemoryPicTypeArry[8];

// One card slot of the deal.
class CarTpye : public engine::Ref {
public:
    ENGINE_CREATE_FUNC(CarTpye)
    bool init() { return true; }
    int picId = 255;
    bool isDealt = false;
};

class MiniGameCardMemoryLayer : public MiniGameBaseLayer,
                                public MiniGamePurchaseFinishedDelegate,
                                public MiniGameCountDownFinishedDelegate,
                                public MiniGameGameOverDelegate {
public:
    static constexpr const char* kHighScoreKey = "GAME_TWO_HIGHSCORE";
    // The full-score row the reward is reckoned by: no menu gives this game an id of its own.
    static constexpr int kRewardGameId = 7;
    static constexpr int kStartScore = 60;
    static constexpr int kCardCount = 16;

    // The running score of the game being played.
    static int score;

    // Background, game layer, HUD without timer, then the count-down. Null (logged) when the
    // game layer cannot be made.
    static engine::Scene* scene();
    ENGINE_CREATE_FUNC(MiniGameCardMemoryLayer)
    MiniGameCardMemoryLayer() = default;
    ~MiniGameCardMemoryLayer() override;

    bool init() override;
    void update(float dt) override;
    void purchaseFinished(engine::Node* node) override;
    void goStart() override;
    void ToResult() override;

    void initCountDownLayer();
    void selectCardItemMenuCallFunc(MiniGameCardItem* card);
    void resetCardTypeInfo();
    void initAllCardItem();
    void initCardInfo(MiniGameCardItem* card);
    bool bTypeSelected(int kind) const;
    // Reached by nothing.
    void restMenu();
    void updaScore() {}
    bool bPicSelected(picType pic, int count) const;

    // The banded reward: 0 below full - 16, rising linearly to the full reward at `full`.
    static int coinsForScore(float full, int score);

    // --- play state, read by the tests -----------------------------------------------------
    float cardScale = 1.0f;
    std::vector<engine::RefPtr<CarTpye>> cardRecords;
    engine::Size sceneSize;
    bool waitingFirstCard = true;
    engine::WeakNodePtr<MiniGameCardItem> firstCard;   // in cardItems
    engine::WeakNodePtr<MiniGameCardItem> secondCard;  // in cardItems
    engine::WeakNodePtr<engine::Menu> cardMenu;        // child of the layer
    int gameState = 0;
    std::vector<engine::RefPtr<MiniGameCardItem>> cardItems;
    int highScore = 0;
    engine::WeakNodePtr<MiniGameCommomBgLayer> hudLayer;  // owned by the scene
};
