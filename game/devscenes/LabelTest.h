// A stand-alone trial scene: a bitmap-font clock that shows the seconds of the wall clock in
// a new random colour every frame, and a log line for every accelerometer reading.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class LabelBMFont;
class Ref;
class Scene;
}  // namespace engine

class LabelTest : public engine::Layer {
public:
    // A new scene whose only child is a new layer of this class.
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(LabelTest)
    LabelTest() = default;
    ~LabelTest() override;

    bool init() override;
    // Shows "<seconds since 1970>m" and draws a new colour.
    void update(float dt) override;
    // Ends the application; no control is bound to it.
    void menuCloseCallback(engine::Ref* sender);

    // Child of the layer; null when the font file could not be loaded (logged by the engine).
    engine::LabelBMFont* clockLabel = nullptr;
};
