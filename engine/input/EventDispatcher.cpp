// Listener registry and the dispatch of touches, keys and readings in priority order.
#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventListenerAcceleration.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchAllAtOnce.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/detail/Event.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

// Keeps the registry of listeners and the table of touches that are down, and turns input reports
// into callbacks. Registration ends in `enroll` and removal in `detach`, which keep the owning
// list `listeners_` in step with the index by node. A dispatch takes a fresh snapshot from
// `orderedListeners` and walks it in `offer`, checking each listener again just before its call,
// so callbacks may add or remove listeners midway. Touches pass two stages: one-by-one listeners
// claim and may swallow single touches, then all-at-once listeners get the rest in one shared
// event.
struct VisitedNode {
    Node* node;
    float globalZ;
    size_t visitIndex;
};

// Records, in drawing order, the nodes that have listeners: children with negative local z,
// the node, then the other children. Invisible subtrees are included on purpose.
void collectInVisitOrder(Node* node,
                         const std::unordered_map<Node*, std::vector<EventListener*>>& withListeners,
                         std::vector<VisitedNode>& out, size_t& counter) {
    const std::vector<Node*>& children = node->getChildren();
    size_t i = 0;
    // Stops at the first child whose local z is not negative, so the order is right only while
    // `getChildren` is sorted by local z.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        collectInVisitOrder(children[i], withListeners, out, counter);
    // Example: a parent with leaf children at z -1 and 2, all with listeners, records the first
    // child as 0, itself as 1 and the second child as 2. With equal global z the caller then
    // offers them as 2, 1, 0.
    if (withListeners.count(node)) out.push_back({node, node->getGlobalZOrder(), counter});
    ++counter;
    for (; i < children.size(); ++i) collectInVisitOrder(children[i], withListeners, out, counter);
}

}  // namespace

EventDispatcher& EventDispatcher::instance() {
    // Never destroyed: nodes released during static destruction still unregister here.
    static EventDispatcher* dispatcher = new EventDispatcher;
    return *dispatcher;
}

// --- registration ----------------------------------------------------------------------------

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        assert(false && "addEventListenerWithSceneGraphPriority needs a listener and a node");
        logError("EventDispatcher: listener or node missing; nothing registered");
        return;
    }
    enroll(listener, node, 0);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener) {
        assert(false && "addEventListenerWithFixedPriority needs a listener");
        logError("EventDispatcher: listener missing; nothing registered");
        return;
    }
    enroll(listener, nullptr, priority);
}

void EventDispatcher::enroll(EventListener* listener, Node* node, int fixedPriority) {
    if (listener->registered_) {
        assert(false && "a listener can be registered only once");
        logError("EventDispatcher: listener already registered; ignored");
        return;
    }
    // Tested only at registration; a callback cleared later is caught by the empty check made
    // before each call.
    if (!listener->checkAvailable()) {
        logError("EventDispatcher: listener has no callbacks set; not registered");
        return;
    }
    // Reached with 0 only through the fixed-priority path. Where asserts are compiled out the
    // listener is still registered, at 1, so it comes after the node-bound ones.
    if (!node && fixedPriority == 0) {
        assert(false && "fixed priority 0 is reserved for node-bound listeners");
        fixedPriority = 1;
    }
    listener->registered_ = true;
    listener->paused_ = false;
    listener->node_ = node;
    listener->fixedPriority_ = fixedPriority;
    listener->registrationOrder_ = nextRegistrationOrder_++;
    // This entry holds the reference that keeps the listener alive; the index by node stores plain
    // pointers that rely on it, so both must change together.
    listeners_.emplace_back(listener);
    if (node) listenersByNode_[node].push_back(listener);
}

void EventDispatcher::detach(EventListener* listener) {
    // A dispatch in progress walks its own snapshot, which still contains this listener; the
    // cleared flag is what makes `isActive` skip it there.
    listener->registered_ = false;
    if (Node* node = listener->node_) {
        auto it = listenersByNode_.find(node);
        if (it != listenersByNode_.end()) {
            std::erase(it->second, listener);
            // Dropping the empty entry leaves no key behind for a node that may be about to be
            // destroyed.
            if (it->second.empty()) listenersByNode_.erase(it);
        }
        // The node may be on its way out; a listener kept elsewhere must not name it.
        listener->node_ = nullptr;
    }
    // Last: this may release the final reference to the listener.
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [listener](const RefPtr<EventListener>& l) { return l.get() == listener; });
    if (it != listeners_.end()) listeners_.erase(it);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    // The flag makes a repeated removal, or the removal of a listener that was never added, do
    // nothing.
    if (!listener || !listener->registered_) return;
    detach(listener);
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    // Collected first because `detach` erases from `listeners_`, which would invalidate a loop
    // running over it. The copied references also keep each listener alive until the loop is done.
    std::vector<RefPtr<EventListener>> matching;
    for (const auto& l : listeners_)
        if (l->getType() == type) matching.push_back(l);
    for (const auto& l : matching) detach(l.get());
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<RefPtr<EventListener>> all = listeners_;
    for (const auto& l : all) detach(l.get());
}

void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
    if (!listener || !listener->registered_) return;
    if (listener->node_) {
        assert(false && "setPriority applies to fixed-priority listeners only");
        logWarning("EventDispatcher: setPriority on a node-bound listener ignored");
        return;
    }
    if (fixedPriority == 0) {
        assert(false && "fixed priority 0 is reserved for node-bound listeners");
        fixedPriority = 1;
    }
    // No re-sorting is needed: `orderedListeners` reads the priority at each dispatch, so the
    // change counts from the next snapshot, while one already being walked keeps its order.
    listener->fixedPriority_ = fixedPriority;
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    setPausedForTarget(target, true, recursive);
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    setPausedForTarget(target, false, recursive);
}

// Sets the flag only on listeners bound at this moment; one added to the node later starts
// unpaused. The recursion covers children even when the target itself has no listeners.
void EventDispatcher::setPausedForTarget(Node* target, bool paused, bool recursive) {
    if (!target) return;
    auto it = listenersByNode_.find(target);
    if (it != listenersByNode_.end())
        for (EventListener* l : it->second) l->paused_ = paused;
    if (recursive)
        for (Node* child : target->getChildren()) setPausedForTarget(child, paused, true);
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    if (!target) return;
    auto it = listenersByNode_.find(target);
    if (it != listenersByNode_.end()) {
        // A copy, since `detach` erases from the indexed vector and removes the whole entry with
        // its last listener.
        std::vector<EventListener*> bound = it->second;
        for (EventListener* l : bound) detach(l);
    }
    if (recursive)
        for (Node* child : target->getChildren()) removeEventListenersForTarget(child, true);
}

void EventDispatcher::reset() {
    removeAllEventListeners();
    touches_.clear();
    enabled_ = true;
}

// --- ordering --------------------------------------------------------------------------------

bool EventDispatcher::isActive(const EventListener* listener) const {
    // Pausing and running are separate conditions: an explicit pause holds while the node runs,
    // and a node that is not running silences its listeners even when they are not paused.
    if (!listener->registered_ || !listener->enabled_ || listener->paused_) return false;
    return listener->node_ == nullptr || listener->node_->isRunning();
}

std::vector<RefPtr<EventListener>> EventDispatcher::orderedListeners(EventListener::Type type) {
    std::vector<EventListener*> negative, positive;
    std::unordered_map<Node*, std::vector<EventListener*>> byNode;
    std::vector<EventListener*> nodeBound;  // registration order
    // Inactive listeners are included here, because a callback may change their state before their
    // turn comes; `offer` decides at that point.
    for (const auto& l : listeners_) {
        if (l->getType() != type) continue;
        if (l->node_) {
            byNode[l->node_].push_back(l.get());
            nodeBound.push_back(l.get());
        } else {
            (l->fixedPriority_ < 0 ? negative : positive).push_back(l.get());
        }
    }
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        return a->fixedPriority_ < b->fixedPriority_;
    };
    // Stable, so equal priorities keep registration order. Fixed priorities 3, -1, -5, 1 end up as
    // -5, -1, then the node-bound listeners, then 1, 3.
    std::stable_sort(negative.begin(), negative.end(), byPriority);
    std::stable_sort(positive.begin(), positive.end(), byPriority);

    std::vector<RefPtr<EventListener>> ordered;
    ordered.reserve(negative.size() + nodeBound.size() + positive.size());
    for (EventListener* l : negative) ordered.emplace_back(l);

    if (!nodeBound.empty()) {
        std::unordered_set<Node*> placed;
        for (Node* root : Director::instance().getInputRoots()) {
            std::vector<VisitedNode> visited;
            size_t counter = 0;
            collectInVisitOrder(root, byNode, visited, counter);
            // Topmost first: higher global z, then later in the visit.
            std::sort(visited.begin(), visited.end(), [](const VisitedNode& a, const VisitedNode& b) {
                // Global z is compared only within one root. A node with a high global z under a
                // later root still comes after all nodes of an earlier root.
                if (a.globalZ != b.globalZ) return a.globalZ > b.globalZ;
                return a.visitIndex > b.visitIndex;
            });
            for (const VisitedNode& v : visited) {
                // A node reached from more than one root keeps its first place, so its listeners
                // are not offered the same event twice.
                if (!placed.insert(v.node).second) continue;
                for (EventListener* l : byNode[v.node]) ordered.emplace_back(l);
            }
        }
        // Running nodes outside every input root still hear events, after the rest.
        for (EventListener* l : nodeBound)
            if (!placed.count(l->node_)) ordered.emplace_back(l);
    }

    for (EventListener* l : positive) ordered.emplace_back(l);
    return ordered;
}

// --- dispatch --------------------------------------------------------------------------------

template <class Listener, class Event, class Deliver>
void EventDispatcher::offer(EventListener::Type type, Event& event, Deliver&& deliver) {
    // The snapshot holds references, so a listener removed by a callback stays valid for the rest
    // of the loop. Listeners added by a callback first take part in the next offer.
    for (const RefPtr<EventListener>& l : orderedListeners(type)) {
        if (!isActive(l.get())) continue;
        auto* listener = static_cast<Listener*>(l.get());
        // The callback may remove the node; it stays alive until the callback returns.
        RefPtr<Node> keepNode = listener->node_;
        event.setCurrentTarget(listener->node_);
        if (deliver(*listener) || event.isStopped()) break;
    }
}

void EventDispatcher::unclaimTouch(int id) {
    for (const auto& l : listeners_)
        if (l->getType() == EventListener::Type::TouchOneByOne)
            static_cast<EventListenerTouchOneByOne*>(l.get())->unclaim(id);
}

void EventDispatcher::dispatchTouchesBegan(const std::vector<TouchInput>& touches) {
    dispatchTouches(Phase::Began, touches);
}
void EventDispatcher::dispatchTouchesMoved(const std::vector<TouchInput>& touches) {
    dispatchTouches(Phase::Moved, touches);
}
void EventDispatcher::dispatchTouchesEnded(const std::vector<TouchInput>& touches) {
    dispatchTouches(Phase::Ended, touches);
}
void EventDispatcher::dispatchTouchesCancelled(const std::vector<TouchInput>& touches) {
    dispatchTouches(Phase::Cancelled, touches);
}

void EventDispatcher::dispatchTouches(Phase phase, const std::vector<TouchInput>& inputs) {
    const bool finishing = phase == Phase::Ended || phase == Phase::Cancelled;
    // Only touches are held back by a transition; keys and readings check just `enabled_`.
    const bool blocked = !enabled_ || Director::instance().isInTransition();
    if (blocked) {
        // A finger lifted while input is blocked leaves no stale touch behind.
        if (finishing)
            for (const TouchInput& input : inputs) touches_.erase(input.id);
        // A touch that begins while blocked is never entered in `touches_`, so its later moves and
        // end are ignored even once input is open again.
        return;
    }

    const Director& director = Director::instance();
    std::vector<RefPtr<Touch>> touches;  // keeps ended touches alive until dispatch is over
    for (const TouchInput& input : inputs) {
        Vec2 designPoint = director.convertToGL(input.location);
        if (phase == Phase::Began) {
            RefPtr<Touch> touch = new Touch;
            touch->release();  // RefPtr holds the only reference
            touch->start(input.id, input.location, designPoint);
            // Replaces any touch still stored under this id. If touch 3 was claimed and then
            // lifted while input was blocked, its claim is still recorded, which is why the
            // unclaiming below must come before the new touch is offered.
            touches_[input.id] = touch;
            // A new touch with an old id starts unclaimed.
            unclaimTouch(input.id);
            touches.push_back(touch);
        } else {
            auto it = touches_.find(input.id);
            if (it == touches_.end()) {
                logDebug("EventDispatcher: touch %d not down; report ignored", input.id);
                continue;
            }
            it->second->moveTo(input.location, designPoint);
            touches.push_back(it->second);
        }
    }

    // The cast works because both `Phase` enums list the same values in the same order; change
    // them together.
    const EventTouch::Phase eventPhase = static_cast<EventTouch::Phase>(phase);
    std::vector<Touch*> unswallowed;
    for (const RefPtr<Touch>& touch : touches) {
        const int id = touch->getId();
        // Each touch gets its own event, so stopping it affects that touch alone and also keeps it
        // from the all-at-once listeners.
        EventTouch event(eventPhase, {touch.get()});
        bool swallowed = false;
        offer<EventListenerTouchOneByOne>(EventListener::Type::TouchOneByOne, event, [&](auto& listener) {
            if (phase == Phase::Began) {
                // Callbacks run from copies: one may replace itself on its listener.
                const auto began = listener.onTouchBegan;
                bool claimed = began && began(touch.get(), &event);
                // The callback may have removed its own listener; then nothing is claimed or
                // swallowed and the touch goes on to the next one.
                if (claimed && listener.registered_) {
                    listener.claim(id);
                    // Without swallowing, the touch travels on and several listeners can claim it;
                    // each then gets its moves and its end.
                    swallowed = listener.swallowTouches_;
                }
            } else if (listener.hasClaimed(id)) {
                const auto callback = phase == Phase::Moved   ? listener.onTouchMoved
                                      : phase == Phase::Ended ? listener.onTouchEnded
                                                              : listener.onTouchCancelled;
                if (callback) callback(touch.get(), &event);
                // Set even when there is no callback for this phase, so a swallowing listener
                // hides a claimed touch from later ones throughout.
                swallowed = listener.swallowTouches_;
            }
            return swallowed;
        });
        // Done after the whole offer, since every claimant must still be found by `hasClaimed`
        // while the end or cancel is handed round.
        if (finishing) unclaimTouch(id);
        if (!swallowed && !event.isStopped()) unswallowed.push_back(touch.get());
    }

    if (!unswallowed.empty()) {
        // One event carries all remaining touches, so stopping it ends the delivery of the whole
        // group.
        EventTouch event(eventPhase, unswallowed);
        offer<EventListenerTouchAllAtOnce>(EventListener::Type::TouchAllAtOnce, event, [&](auto& listener) {
            const auto callback = phase == Phase::Began   ? listener.onTouchesBegan
                                  : phase == Phase::Moved ? listener.onTouchesMoved
                                  : phase == Phase::Ended ? listener.onTouchesEnded
                                                          : listener.onTouchesCancelled;
            if (callback) callback(unswallowed, &event);
            return false;
        });
    }

    // Last, so callbacks for an end or cancel still see the touch counted by
    // `getActiveTouchCount`.
    if (finishing)
        for (const RefPtr<Touch>& touch : touches) touches_.erase(touch->getId());
}

void EventDispatcher::dispatchKey(KeyCode code, bool pressed) {
    if (!enabled_) return;
    EventKeyboard event(code, pressed);
    offer<EventListenerKeyboard>(EventListener::Type::Keyboard, event, [&](auto& listener) {
        // Copied for the same reason as the touch callbacks; a listener with only the other
        // direction set is passed over quietly.
        const auto callback = pressed ? listener.onKeyPressed : listener.onKeyReleased;
        if (callback) callback(code, &event);
        return false;
    });
}

void EventDispatcher::dispatchAcceleration(const Acceleration& reading) {
    if (!enabled_) return;
    EventAcceleration event(reading);
    offer<EventListenerAcceleration>(EventListener::Type::Acceleration, event, [&](auto& listener) {
        // A fresh copy per listener: the callback gets a mutable pointer, and its changes must not
        // reach later listeners.
        Acceleration copy = reading;
        const auto callback = listener.onAcceleration;
        if (callback) callback(&copy, &event);
        return false;
    });
}

}  // namespace engine
