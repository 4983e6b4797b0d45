// The jump game's world layer: the jumper, the platform patterns laid out one screen ahead,
// the drifting clouds, the tilt steering and the camera that scrolls it all.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/input/Acceleration.h"
#include "engine/scene/Layer.h"
#include "engine/scene/WeakNodePtr.h"

class BRFollow;
class Jumper;

class JumpGameLayer : public engine::Layer {
public:
    // A world with its jumper, camera, first patterns and clouds; null on failure.
    static JumpGameLayer* createLevel();
    JumpGameLayer() = default;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    // Tilt, then the next pattern when one is due.
    void update(float dt) override;
    void onAcceleration(engine::Acceleration* reading, engine::Event* event) override;

    bool loadLevel();
    void didOperate();
    void InitMatrix();
    void MatrixUpdate();
    void InitOneMatrix(int pattern);
    static int getMatrixInfo(int pattern, int row, int column);

    BRFollow* follow = nullptr;  // run by this layer
    engine::Size layerSize;
    engine::Acceleration acceleration;
    engine::WeakNodePtr<Jumper> jumper;    // child at z 2
    float nextMatrixY = 0;

    // Below this the low patterns are chosen, below the next the middle ones.
    static constexpr float kLowBandTop = 3840;
    static constexpr float kMiddleBandTop = 8640;
};
