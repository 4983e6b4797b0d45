// Dispatches touches, keys and accelerometer readings to listeners.
#pragma once

namespace engine {

class Node;

class EventDispatcher {
public:
    static EventDispatcher& instance();

    // Listeners bound to a node follow its lifecycle: paused while it is not running,
    // removed when it is destroyed.
    void pauseEventListenersForTarget(Node* target);
    void resumeEventListenersForTarget(Node* target);
    void removeEventListenersForTarget(Node* target);
};

}  // namespace engine
