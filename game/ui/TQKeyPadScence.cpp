// Back key: the host's exit confirmation; no screen is popped by it.
#include "game/ui/TQKeyPadScence.h"

#include "game/app/QXJniCalls.h"

bool TQKeyPadScence::init() {
    if (!engine::Layer::init()) return false;
    setKeypadEnabled(true);
    return true;
}

void TQKeyPadScence::onKeyPressed(engine::KeyCode code, engine::Event*) {
    if (code == engine::KeyCode::Back) showExitConfirmDlgJNI();
}
