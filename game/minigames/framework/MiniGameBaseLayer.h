// The base of every game layer and of most mini-game screens: the back key asks the host for
// its exit confirmation and changes nothing on the screen.
#pragma once

#include "engine/scene/Layer.h"

class MiniGameBaseLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(MiniGameBaseLayer)
    MiniGameBaseLayer() = default;

    // The layer's own initialisation, then key events on.
    bool init() override;
    // Starts decoding what the screens after this one usually show.
    void onEnter() override;
    // Back key: showExitConfirmDlgJNI(); every other key is ignored.
    void onKeyPressed(engine::KeyCode code, engine::Event* event) override;
};
