// The back key of the mini-game screens.
#include "game/minigames/framework/MiniGameBaseLayer.h"

#include "game/app/LoadAhead.h"
#include "game/app/QXJniCalls.h"

// Key events are switched on only after the base layer is ready; if that fails, nothing further is
// set up.
bool MiniGameBaseLayer::init() {
    if (!engine::Layer::init()) return false;
    setKeypadEnabled(true);
    return true;
}

void MiniGameBaseLayer::onKeyPressed(engine::KeyCode code, engine::Event*) {
    if (code == engine::KeyCode::Back) showExitConfirmDlgJNI();
}

void MiniGameBaseLayer::onEnter() {
    engine::Layer::onEnter();
    // The layer's class name is the key that selects what to load ahead.
    LoadAhead::picturesFollowing(getClassName());
}
