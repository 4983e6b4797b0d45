// Game 4 of the mini-game menu: a ball and a dragged paddle against one of three brick walls;
// bricks may drop an extra ball or a rocket. The game ends with no ball or no brick left.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/minigames/framework/MiniGameBaseLayer.h"
#include "game/minigames/framework/MiniGameGameOverDelegate.h"

namespace engine {
class Scene;
}

class MiniGameCommomBgLayer;
class Plate;
class PropElement;

class MiniGameBreakOutScene : public MiniGameBaseLayer, public MiniGameGameOverDelegate {
public:
    static constexpr const char* kHighScoreKey = "GAME_HITBRICK_HIGHSCORE";
    static constexpr int kFirstBallTag = 10;
    static constexpr int kRocketTag = 100;

    // Background, HUD without a clock and the game layer; play starts at once. Null (logged)
    // when the game layer cannot be made.
    static engine::Scene* scene();
    ENGINE_CREATE_FUNC(MiniGameBreakOutScene)
    MiniGameBreakOutScene();

    bool init() override;
    void update(float dt) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void ToResult() override;

    int confirmColorId();
    static bool isExistBrick(int layout, int row, int column);
    int getColorMatrixId(int layout, int row, int column) const;
    // Builds the wall of a random layout.
    void InitBrickMatrix();
    // Builds the wall of `layout` (0 to 2; other values build none, logged).
    void initBrickLayout(int layout);
    void AddBallToScene();

    struct ColorDraw {
        int pictureNumber = 0;
        bool drawn = false;
    };

    engine::WeakNodePtr<MiniGameCommomBgLayer> hudLayer;  // owned by the scene
    int gameState = 0;                          // 0 running, 1 over, 2 pop-up shown
    int score = 0;
    int highScore = 0;
    engine::Size brickSize, plateSize, wallSize, ballSize;
    engine::WeakNodePtr<Plate> plate;
    ColorDraw colorDraws[5];
    int slotColorIds[5] = {0, 0, 0, 0, 0};
    int brickCount = 0;
    float leftX = 0, rightX = 0, topY = 0;
    float bottomLineY = 0;
    float propLineY = 0;
    engine::WeakNodePtr<PropElement> ballProp;
    engine::WeakNodePtr<PropElement> rocketProp;
    int ballSerial = 0;
    int ballCount = 0;
    int ballPropStock = 0;
    int rocketPropStock = 0;
    bool rocketReady = false;
    engine::Vec2 lastTouchPos, currentTouchPos;
    int layoutIndex = -1;
};
