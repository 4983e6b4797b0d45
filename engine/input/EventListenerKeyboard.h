// A listener for key presses and releases.
#pragma once

#include <functional>

#include "engine/input/EventListener.h"
#include "engine/input/KeyCode.h"

namespace engine {

// Pairs two optional callbacks, one for each key direction; dispatch picks the one matching the
// event and calls it if set.
class Event;

class EventListenerKeyboard : public EventListener {
public:
    ENGINE_CREATE_FUNC(EventListenerKeyboard)
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
    bool init() { return true; }

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

    // One callback is enough to register.
    bool checkAvailable() const override { return onKeyPressed || onKeyReleased; }
};

}  // namespace engine
