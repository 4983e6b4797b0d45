// Base of every input listener: its kind, an enable switch and how it is registered
// (bound to a node at scene-graph priority, or at a fixed priority).
#pragma once

#include <cstdint>

#include "engine/core/Ref.h"

namespace engine {

class Node;

class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, TouchAllAtOnce, Keyboard, Acceleration };

    Type getType() const { return type_; }
    // A disabled listener stays registered but receives nothing.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isRegistered() const { return registered_; }
    // Paused with its node (the node left the stage or was paused explicitly).
    bool isPaused() const { return paused_; }
    // The node for scene-graph priority; null for fixed-priority listeners and once removed.
    Node* getAssociatedNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }
    // True when the callbacks that dispatch needs are set.
    virtual bool checkAvailable() const = 0;

protected:
    explicit EventListener(Type type) : type_(type) {}

private:
    friend class EventDispatcher;
    Type type_;
    bool enabled_ = true;
    bool paused_ = false;
    bool registered_ = false;
    Node* node_ = nullptr;  // non-owning: a node removes its listeners when it is destroyed
    int fixedPriority_ = 0;
    uint64_t registrationOrder_ = 0;
};

}  // namespace engine
