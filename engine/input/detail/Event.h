// The event handed to listener callbacks: its kind, the node of the listener being called,
// and a way to stop it reaching later listeners.
#pragma once

#include <vector>

#include "engine/input/Acceleration.h"
#include "engine/input/KeyCode.h"

namespace engine {

class Node;
class Touch;

class Event {
public:
    enum class Type { Touch, Keyboard, Acceleration };

    explicit Event(Type type) : type_(type) {}
    virtual ~Event() = default;

    Type getType() const { return type_; }
    // No later listener receives this event (for touches: no touch of it).
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    // The node the listener being called is bound to; null for fixed-priority listeners.
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* node) { currentTarget_ = node; }

private:
    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

class EventTouch : public Event {
public:
    enum class Phase { Began, Moved, Ended, Cancelled };
    EventTouch(Phase phase, std::vector<Touch*> touches)
        : Event(Type::Touch), phase_(phase), touches_(std::move(touches)) {}
    Phase getPhase() const { return phase_; }
    const std::vector<Touch*>& getTouches() const { return touches_; }

private:
    Phase phase_;
    std::vector<Touch*> touches_;
};

class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode code, bool pressed) : Event(Type::Keyboard), code_(code), pressed_(pressed) {}
    KeyCode getKeyCode() const { return code_; }
    bool isPressed() const { return pressed_; }

private:
    KeyCode code_;
    bool pressed_;
};

class EventAcceleration : public Event {
public:
    explicit EventAcceleration(const Acceleration& reading) : Event(Type::Acceleration), reading_(reading) {}
    const Acceleration& getAcceleration() const { return reading_; }

private:
    Acceleration reading_;
};

}  // namespace engine
