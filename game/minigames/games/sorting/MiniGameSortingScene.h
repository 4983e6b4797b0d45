// The sorting game: a queue of pictures is swiped left or right into the boxes that show
// their kind; a third and a fourth box open as the score grows; 45 s of play.
#pragma once

#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/minigames/framework/MiniGameBaseLayer.h"
#include "game/minigames/framework/MiniGameCountDownFinishedDelegate.h"
#include "game/minigames/framework/MiniGameGameOverDelegate.h"

namespace engine {
class Layer;
class Scene;
}  // namespace engine

class MiniGameCommomBgLayer;
class SortActor;

// The game layer (a layer, despite its name); scene() builds the scene around it.
class MiniGameSortingScene : public MiniGameBaseLayer,
                             public MiniGameCountDownFinishedDelegate,
                             public MiniGameGameOverDelegate {
public:
    static constexpr const char* kHighScoreKey = "GAME_THREE_HIGHSCORE";
    // The full-score row the reward is reckoned by: no menu gives this game an id of its own.
    static constexpr int kRewardGameId = 8;
    static constexpr int kTimeLimitFrames = 2700;
    static constexpr int kMoveFrames = 15;
    static constexpr int kFirstBoxTag = 100;

    // Background, HUD and game layer, then the count-down. Null (logged) when the game
    // layer cannot be made.
    static engine::Scene* scene();
    ENGINE_CREATE_FUNC(MiniGameSortingScene)
    MiniGameSortingScene() = default;
    ~MiniGameSortingScene() override;

    bool init() override;
    void update(float dt) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void goStart() override;
    void ToResult() override;

    void initCountDownLayer();
    void ConfirmActorId();
    int confirmNameId();
    void SortInitOneActor(int index);
    void InitSortArray();
    void GameTimeUpdate();
    void ChangeSortArray();

    // --- play state, read by the tests -----------------------------------------------------
    engine::WeakNodePtr<MiniGameCommomBgLayer> hudLayer;  // owned by the scene
    engine::RefPtr<engine::Layer> actorLayer;
    int gameState = 0;
    std::vector<engine::RefPtr<SortActor>> actorQueue;
    engine::Size sceneSize;
    int boxCount = 2;
    int boxKinds[4] = {0, 0, 0, 0};
    int timeLimitFrames = kTimeLimitFrames;
    int frameCount = 0;
    int score = 0;
    int highScore = 0;
    int moveFrames = 0;
    bool isMoving = false;
    int movePhase = 0;
    bool isRightBox = false;
    int sortedCount = 0;
    engine::Vec2 touchStart;
    engine::Vec2 moveTarget;
    engine::Vec2 boxPositions[4];
    int lastKind = 0;
    int lastKindRun = 0;
    bool swipeUsed = false;
};
