// The moving pieces of the breakout game: the ball, the paddle, the bricks, and the
// pick-ups that fall from bricks together with the rocket that rides on the paddle.
#pragma once

#include "engine/scene/Sprite.h"

class MiniGameBreakOutScene;

// Base of the pieces: they live on the game layer and read its fields.
class BreakOutPiece : public engine::Sprite {
protected:
    MiniGameBreakOutScene* gameLayer() const;
};

class Ball : public BreakOutPiece {
public:
    ENGINE_CREATE_FUNC(Ball)
    Ball() = default;

    void update(float dt) override;
    void SetBallPostion();
    // Out of play: invisible, kept with its tag.
    void lose();

    float angle = 0;  // start direction, radians
    float ySpeed = 0;
    float xSpeed = 0;
    bool isDead = false;
};

class Plate : public BreakOutPiece {
public:
    ENGINE_CREATE_FUNC(Plate)
    Plate() = default;
    // Bounces the balls that land on its top; loses those that reach it lower.
    void update(float dt) override;
};

class Brick : public BreakOutPiece {
public:
    ENGINE_CREATE_FUNC(Brick)
    Brick() = default;
    // The first ball touching it bounces and destroys it; else the launched rocket may.
    void update(float dt) override;
    void CreateProp();
    void HitRockrt();

private:
    void destroy();
};

class PropElement : public BreakOutPiece {
public:
    static constexpr int kBallProp = 1;
    static constexpr int kRocketProp = 2;
    static constexpr int kRocket = 3;

    ENGINE_CREATE_FUNC(PropElement)
    PropElement() = default;

    void update(float dt) override;
    void RocketProcess();

    int propType = kBallProp;
    float speed = 0;
    bool isFalling = false;
    int rocketState = 0;  // the rocket: 1 on the paddle, 2 launched
};
