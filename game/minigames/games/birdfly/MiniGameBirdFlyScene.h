// Game 3 of the mini-game menu: a bird flies right over a scrolling landscape, climbing while
// a finger is held; hearts and balloons change its flying time, black clouds strike it, and
// the game ends when it lands. The score is the distance flown divided by 10.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/minigames/framework/MiniGameBaseLayer.h"
#include "game/minigames/framework/MiniGameGameOverDelegate.h"
#include "game/minigames/framework/MiniGameTapLayerFinishedDelegate.h"

namespace engine {
class Layer;
class Scene;
}  // namespace engine

class BirdFlyGameLayer;
class MiniGameCommomBgLayer;

// The game layer (a layer, despite its name); scene() builds the scene around it.
class MiniGameBirdFlyScene : public MiniGameBaseLayer,
                             public MiniGameTapLayerFinishedDelegate,
                             public MiniGameGameOverDelegate {
public:
    static constexpr const char* kHighScoreKey = "GAME_SIX_HIGHSCORE";
    static constexpr int kTimeLimitFrames = 1200;

    // Background, HUD with a 20 s clock, game layer, then the tap-to-start overlay; null
    // (logged) when the game layer cannot be made.
    static engine::Scene* scene();
    ENGINE_CREATE_FUNC(MiniGameBirdFlyScene)
    MiniGameBirdFlyScene();

    bool init() override;
    void update(float dt) override;
    void goStart() override;
    void ToResult() override;
    void initTapLayer();
    void LoadMiddleLayer();
    void GameTimeUpdate();
    void ChangeStateToResult();

    engine::WeakNodePtr<MiniGameCommomBgLayer> hudLayer;  // owned by the scene
    engine::WeakNodePtr<engine::Layer> middleLayer;       // child at z 0
    engine::Size sceneSize;
    engine::WeakNodePtr<BirdFlyGameLayer> gameLayer;      // child at z 2
    int gameState = 0;                          // -1 waiting, 0 flying, 1 over, 2 pop-up shown
    int score = 0;
    int highScore = 0;
    int frameCount = 0;
    int timeLimitFrames = kTimeLimitFrames;
    float nextCloudX = 0;
    float nextHillX = 0;
    float startOffsetX = 0;
};
