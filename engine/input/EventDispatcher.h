// Dispatches touches, keys and accelerometer readings to listeners, in priority order:
// negative fixed priorities (lowest first), then listeners bound to nodes (topmost first:
// the overlay root's tree, then the running scene's), then positive fixed priorities.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/input/Acceleration.h"
#include "engine/input/EventListener.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

class Node;

class EventDispatcher {
public:
    static EventDispatcher& instance();

    // --- registration ---------------------------------------------------------------------
    // Bound to `node`: offered in the node's drawing order, topmost first (global z before
    // tree order; negative-z children come after their parent). Several listeners may share
    // a node; they are offered in registration order. Inactive while the node is not
    // running; removed when the node is destroyed. A listener registers once.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Lower priorities first; negative ones before every node-bound listener, positive ones
    // after. 0 is reserved for node-bound listeners (asserts; treated as 1).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    // Safe at any time, also from inside a callback of the listener itself.
    void removeEventListener(EventListener* listener);
    void removeEventListenersForType(EventListener::Type type);
    void removeAllEventListeners();
    void setPriority(EventListener* listener, int fixedPriority);
    size_t getListenerCount() const { return listeners_.size(); }

    // Listeners bound to a node follow its lifecycle: paused while it is not running,
    // removed when it is destroyed. `recursive` extends the call to the whole subtree.
    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);
    void removeEventListenersForTarget(Node* target, bool recursive = false);

    // A disabled dispatcher drops every event.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // --- input from the window --------------------------------------------------------------
    // Points in view pixels (y down). Each touch is offered to the listeners on its own.
    // Touches are dropped while the director runs a transition.
    void dispatchTouchesBegan(const std::vector<TouchInput>& touches);
    void dispatchTouchesMoved(const std::vector<TouchInput>& touches);
    void dispatchTouchesEnded(const std::vector<TouchInput>& touches);
    void dispatchTouchesCancelled(const std::vector<TouchInput>& touches);
    void dispatchKey(KeyCode code, bool pressed);
    void dispatchAcceleration(const Acceleration& reading);
    // Touches down at the moment (began and not yet ended or cancelled).
    size_t getActiveTouchCount() const { return touches_.size(); }

    // Drops every listener and active touch and re-enables dispatch (tests, shutdown).
    void reset();

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    bool isActive(const EventListener* listener) const;
    // The registered listeners of one kind, in the order they are offered events.
    std::vector<RefPtr<EventListener>> orderedListeners(EventListener::Type type);
    void dispatchTouches(Phase phase, const std::vector<TouchInput>& inputs);
    // Offers `event` to the active listeners of `type` in order, as `Listener`, until it is
    // stopped or `deliver` returns true (the listener swallowed it).
    template <class Listener, class Event, class Deliver>
    void offer(EventListener::Type type, Event& event, Deliver&& deliver);
    // Forgets every one-by-one listener's claim on touch `id`.
    void unclaimTouch(int id);
    // Both registrations end here: rejects a listener registered already or without
    // callbacks, else records it (bound to `node` when not null, else at `fixedPriority`).
    void enroll(EventListener* listener, Node* node, int fixedPriority);
    void setPausedForTarget(Node* target, bool paused, bool recursive);
    void detach(EventListener* listener);

    std::vector<RefPtr<EventListener>> listeners_;  // registration order
    std::unordered_map<Node*, std::vector<EventListener*>> listenersByNode_;
    std::unordered_map<int, RefPtr<Touch>> touches_;
    uint64_t nextRegistrationOrder_ = 1;
    bool enabled_ = true;
};

}  // namespace engine
