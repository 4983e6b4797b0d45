// A listener for accelerometer readings.
#pragma once

#include <functional>

#include "engine/input/Acceleration.h"
#include "engine/input/EventListener.h"

namespace engine {

// Holds one callback for readings. Registration is refused while it is empty, so set it, directly
// or through `init`, before adding the listener.
class Event;

class EventListenerAcceleration : public EventListener {
public:
    using Callback = std::function<void(Acceleration*, Event*)>;
    ENGINE_CREATE_FUNC(EventListenerAcceleration)
    EventListenerAcceleration() : EventListener(Type::Acceleration) {}
    bool init() { return true; }
    bool init(Callback callback) { onAcceleration = std::move(callback); return true; }

    // May be cleared after registration; dispatch then skips the call.
    Callback onAcceleration;

    bool checkAvailable() const override { return static_cast<bool>(onAcceleration); }
};

}  // namespace engine
