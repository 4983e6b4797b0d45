// The find differences game: a grid of equal pictures with one odd cell; tapping the odd
// cell scores 2, every third find grows the grid from 2 x 2 up to 4 x 4; 45 s of play.
#pragma once

#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/minigames/framework/MiniGameBaseLayer.h"
#include "game/minigames/framework/MiniGameCountDownFinishedDelegate.h"
#include "game/minigames/framework/MiniGameGameOverDelegate.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

class MiniGameCommomBgLayer;
class Picture;

// The game layer (a layer, despite its name); scene() builds the scene around it.
class MiniGameFindDiffScene : public MiniGameBaseLayer,
                              public MiniGameCountDownFinishedDelegate,
                              public MiniGameGameOverDelegate {
public:
    static constexpr const char* kHighScoreKey = "GAME_ONE_HIGHSCORE";
    // The full-score row the reward is reckoned by: no menu gives this game an id of its own.
    static constexpr int kRewardGameId = 7;
    static constexpr int kTimeLimitFrames = 2700;
    static constexpr int kJudgeFrames = 40;

    // Background, HUD and game layer, then the count-down. Null (logged) when the game
    // layer cannot be made.
    static engine::Scene* scene();
    ENGINE_CREATE_FUNC(MiniGameFindDiffScene)
    MiniGameFindDiffScene() = default;
    ~MiniGameFindDiffScene() override;

    bool init() override;
    void update(float dt) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void ToResult() override;
    void goStart() override;

    void initCountDownLayer();
    void InitPicMatrix(int rows, int columns);
    void ChangMatrixStyle();
    void confirmRuleDifId();
    int getPairId();
    void GameTimeUpdate();

    // --- play state, read by the tests -----------------------------------------------------
    engine::WeakNodePtr<MiniGameCommomBgLayer> hudLayer;  // owned by the scene
    engine::WeakNodePtr<engine::Sprite> selectMark;       // child of the layer
    int gameState = 0;
    int rowCount = 2;
    int columnCount = 2;
    int foundCount = 0;
    int oddRow = 0;
    int oddColumn = 0;
    int oddIndex = 0;
    int lastPairId = -1;
    std::vector<engine::RefPtr<Picture>> pictures;
    engine::Size sceneSize;
    engine::Size cellSize;
    int timeLimitFrames = kTimeLimitFrames;
    int frameCount = 0;
    int score = 0;
    int highScore = 0;
    int pauseFrames = 0;
    bool isShowingResult = false;
};
