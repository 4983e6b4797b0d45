// The factory through which a platform creates the game's delegate.
#include "game/app/GameApplication.h"

#include <memory>

#include "engine/director/Application.h"
#include "game/app/AppDelegate.h"

void installGameApplication() {
    engine::Application::setFactory([] { return std::make_unique<AppDelegate>(); });
}
