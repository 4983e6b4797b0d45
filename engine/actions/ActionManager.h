// Runs the actions of every node once per frame. One per process; used on the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class Action;
class Node;
class Ref;

// Actions are retained while they are managed; a node is retained around the steps of its
// actions, so an action's call-back may remove (and release) its own node. A removed action
// never runs again, not even later in the same update; it is released once the update that
// removed it has finished, so an action may remove itself while it runs. Actions added
// during an update take their first step in the next update.
class ActionManager {
public:
    static ActionManager& instance();

    void update(float dt);

    // Starts the action on the target (startWithTarget is called at once). `paused` pauses
    // the target's actions; a paused target stays paused until resumed.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    // The first action of the target with this tag.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Called by a node being destroyed: drops its actions (detached from it) and its state.
    void forgetTarget(Node* target);

    // Drops every action and paused state (tests, shutdown).
    void reset();

private:
    ActionManager() = default;
    struct Slot {
        Action* action = nullptr;  // retained; null marks a removed slot
        uint64_t addedInUpdate = 0;
    };
    struct Element {
        Node* target = nullptr;  // non-owning: a node forgets its actions when destroyed
        std::vector<Slot> slots;
        size_t live = 0;
    };
    // Mutations nest (a release may destroy a node that drops its own actions): storage is
    // compacted and released objects are let go only when the outermost one ends.
    void beginBatch() { ++depth_; }
    void endBatch();
    Element* elementOf(const Node* target) const;
    void removeSlot(Element& element, size_t index);

    std::vector<std::unique_ptr<Element>> elements_;  // in order of the first action
    std::unordered_map<const Node*, Element*> byTarget_;
    std::unordered_set<const Node*> paused_;
    std::vector<Ref*> deferredReleases_;
    int depth_ = 0;
    uint64_t updateSerial_ = 0;
    bool updating_ = false;
    bool dirty_ = false;
};

}  // namespace engine
