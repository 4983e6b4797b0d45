// Game 2 of the mini-game menu: a jumper bounces up an endless column of one-use platforms,
// steered by tilting; the score is the height reached, and a long fall ends the game.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/minigames/framework/MiniGameBaseLayer.h"
#include "game/minigames/framework/MiniGameGameOverDelegate.h"
#include "game/minigames/framework/MiniGameTapLayerFinishedDelegate.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

class JumpGameLayer;
class MiniGameCommomBgLayer;

// The game layer (a layer, despite its name); scene() builds the scene around it.
class MiniGameJumpScene : public MiniGameBaseLayer,
                          public MiniGameTapLayerFinishedDelegate,
                          public MiniGameGameOverDelegate {
public:
    static constexpr const char* kHighScoreKey = "GAME_FIVE_HIGHSCORE";

    // Game layer, HUD without a clock, then the tap-to-start overlay; null (logged) when the
    // game layer cannot be made.
    static engine::Scene* scene();
    ENGINE_CREATE_FUNC(MiniGameJumpScene)
    MiniGameJumpScene();

    bool init() override;
    void update(float dt) override;
    void goStart() override;
    void ToResult() override;
    void initTapLayer();

    engine::WeakNodePtr<MiniGameCommomBgLayer> hudLayer;  // owned by the scene
    int gameState = 0;                          // 0 waiting or playing, 1 over, 2 pop-up shown
    engine::Size sceneSize;
    engine::WeakNodePtr<engine::Sprite> repeatBgSprite;   // child at z -1
    engine::WeakNodePtr<engine::Sprite> startBgSprite;    // child at z -1
    engine::WeakNodePtr<JumpGameLayer> gameLayer;         // child at z 1
    int score = 0;
    int highScore = 0;
};
