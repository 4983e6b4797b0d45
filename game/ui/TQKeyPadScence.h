// Layer base whose back key asks the host for its exit confirmation.
#pragma once

#include "engine/scene/Layer.h"

class TQKeyPadScence : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(TQKeyPadScence)
    TQKeyPadScence() = default;

    // The layer's initialisation, then key events on.
    bool init() override;
    // The back key (6) asks the host to show its exit dialog; other keys are ignored.
    void onKeyPressed(engine::KeyCode code, engine::Event* event) override;
};
