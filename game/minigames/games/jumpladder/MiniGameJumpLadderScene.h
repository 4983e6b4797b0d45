// Game 1 of the mini-game menu: a child climbs a diagonal ladder of clouds one or two clouds
// per jump within 45 s; landing on a bomb cloud blows the child up and ends the game.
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
class MenuItemImage;
class Node;
class Ref;
class Scene;
class Sprite;
}  // namespace engine

class LadderProp;
class MiniGameCommomBgLayer;

// The game layer (a layer, despite its name); scene() builds the scene around it.
class MiniGameJumpLadderScene : public MiniGameBaseLayer,
                                public MiniGameCountDownFinishedDelegate,
                                public MiniGameGameOverDelegate {
public:
    static constexpr const char* kHighScoreKey = "GAME_JUMPLADDER_HIGHSCORE";
    // One ladder step in design units (half values doubled).
    static constexpr float kStepX = 124, kStepY = 88;
    static constexpr int kTimeLimitFrames = 2700;
    static constexpr int kExplosionFrames = 18;

    // Background, game layer, HUD, buttons and middle ground, then the count-down. Null
    // (logged) when the game layer cannot be made.
    static engine::Scene* scene();
    ENGINE_CREATE_FUNC(MiniGameJumpLadderScene)
    MiniGameJumpLadderScene() = default;
    ~MiniGameJumpLadderScene() override;

    bool init() override;
    void update(float dt) override;
    void goStart() override;
    void ToResult() override;

    void initCountDownLayer();
    void oneGridItemClick(engine::Ref* sender);
    void twoGridItemClick(engine::Ref* sender);
    void jumpOneGridEndCallBack(engine::Node* sender);
    void jumpTwoGridEndCallBack(engine::Node* sender);

    void InitPropArray();
    void SortInitOneActor(int index);
    void initDaojuBeijing();
    void moveBg(int steps);
    void updateBeiJingDaoju(int steps);
    void ChangePropArray(int steps);
    void addPropActor();
    void propBombRunAction();
    void GameTimeUpdate();
    void hitBombProcess();

    // Uniform in [0, 2147483647] from the engine's generator; every draw of this game.
    static int random();

    engine::WeakNodePtr<MiniGameCommomBgLayer> hudLayer;  // owned by the scene

    // --- what tests and the scene factory look at -----------------------------------------
    int getGameState() const { return gameState; }
    int getScore() const { return score; }
    int getHighScore() const { return highScore; }
    int getFrameCount() const { return frameCount; }
    int getCurrentPropIndex() const { return currentPropIndex; }
    int getPropCountSinceBomb() const { return propCountSinceBomb; }
    bool getIsBombHit() const { return isBombHit; }
    const std::vector<engine::RefPtr<LadderProp>>& getPropArray() const { return propArray; }
    const std::vector<engine::RefPtr<engine::Sprite>>& getDaojuBeijingArray() const { return daojuBeijingArray; }
    engine::Layer* getWorldLayer() const { return worldLayer; }
    engine::Layer* getButtonLayer() const { return buttonLayer.get(); }
    engine::Layer* getMiddleLayer() const { return middleLayer.get(); }
    engine::Sprite* getPlayerSprite() const { return playerSprite; }
    engine::Sprite* getZhongjingSprite() const { return zhongjingSprite; }
    engine::MenuItemImage* getOneGridItem() const { return oneGridItem; }
    engine::MenuItemImage* getTwoGridItem() const { return twoGridItem; }

private:
    void jump(int steps);
    void land(int steps);
    void setButtonsEnabled(bool enabled);
    void showGameOver();
    engine::Sprite* makeBackgroundProp();

    engine::WeakNodePtr<engine::Layer> worldLayer;             // child at z 1
    engine::RefPtr<engine::Layer> buttonLayer;       // the scene's child at z 3
    engine::RefPtr<engine::Layer> middleLayer;       // the scene's child at z -1
    int gameState = 0;
    std::vector<engine::RefPtr<LadderProp>> propArray;
    std::vector<engine::RefPtr<engine::Sprite>> daojuBeijingArray;
    engine::Size sceneSize;
    float scaleFactor = 2;
    engine::WeakNodePtr<engine::Sprite> playerSprite;
    bool isFirstJump = true;
    engine::WeakNodePtr<engine::MenuItemImage> oneGridItem;
    engine::WeakNodePtr<engine::MenuItemImage> twoGridItem;
    int currentPropIndex = 0;
    int propCountSinceBomb = 0;
    engine::WeakNodePtr<engine::Sprite> zhongjingSprite;
    int timeLimitFrames = kTimeLimitFrames;
    int frameCount = 0;
    int score = 0;
    int highScore = 0;
    int explosionFrames = 0;
    bool isBombHit = false;
};
