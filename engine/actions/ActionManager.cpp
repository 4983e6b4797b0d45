// Runs the actions of every node once per frame, tolerating call-backs that remove actions
// or whole nodes while the update is running.
#include "engine/actions/ActionManager.h"

#include <algorithm>
#include <cassert>

#include "engine/actions/Action.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace engine {

// Keeps one element per node, holding its actions in slots in the order they were added, with a
// map to find the element by node. Work that changes slots runs inside a batch: removal only
// blanks a slot and queues the release, and the outermost endBatch() compacts the lists and then
// releases. Loops further up the call stack thus keep valid indices and live objects while
// call-backs add or remove actions. Pausing is a separate set of nodes, so it needs no element.
ActionManager& ActionManager::instance() {
    // Never destroyed: nodes released during static destruction still come here.
    static ActionManager* manager = new ActionManager();
    return *manager;
}

void ActionManager::endBatch() {
    // Inner batches stop here, since an outer loop may still be walking the slots or elements.
    if (--depth_ > 0) return;
    if (dirty_) {
        for (auto& element : elements_) {
            if (element->live == 0) {
                auto it = byTarget_.find(element->target);
                // The entry goes only if it still names this element, so another element's entry
                // is left alone.
                if (it != byTarget_.end() && it->second == element.get()) byTarget_.erase(it);
            } else if (element->live != element->slots.size()) {
                std::erase_if(element->slots, [](const Slot& s) { return s.action == nullptr; });
            }
        }
        std::erase_if(elements_, [](const std::unique_ptr<Element>& e) { return e->live == 0; });
        dirty_ = false;
    }
    // A release may destroy nodes whose destructors come back here; loop until quiet.
    while (!deferredReleases_.empty()) {
        std::vector<Ref*> releasing;
        // Swapped into a local list because releases can queue more objects, which would otherwise
        // change the vector being walked.
        releasing.swap(deferredReleases_);
        for (Ref* object : releasing) object->release();
    }
}

ActionManager::Element* ActionManager::elementOf(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

// Blanks the slot instead of erasing it, and leaves the release to endBatch(), so an action can be
// removed during its own step. An empty slot is ignored, which keeps live correct on repeated
// removal. stop() is not called here; update() calls it for actions that finish.
void ActionManager::removeSlot(Element& element, size_t index) {
    Slot& slot = element.slots[index];
    if (!slot.action) return;
    deferredReleases_.push_back(slot.action);
    slot.action = nullptr;
    --element.live;
    dirty_ = true;
}

// --- running ----------------------------------------------------------------------------

void ActionManager::update(float dt) {
    beginBatch();
    updating_ = true;
    const uint64_t serial = ++updateSerial_;
    // Fixed up front: elements for nodes that gain their first action during this update are
    // appended past count and wait for the next one.
    const size_t count = elements_.size();
    for (size_t i = 0; i < count; ++i) {
        Element* element = elements_[i].get();
        if (element->live == 0 || !element->target) continue;
        Node* target = element->target;
        if (paused_.count(target)) continue;
        // Kept alive until the update ends: a call-back may remove and release its node.
        target->retain();
        deferredReleases_.push_back(target);
        for (size_t j = 0; j < element->slots.size(); ++j) {
            // Copied, because an action added to the same node during step() can reallocate slots
            // and leave a reference dangling.
            Slot slot = element->slots[j];
            if (!slot.action || slot.addedInUpdate == serial) continue;
            // A call-back may pause or clean up its own node; then nothing more of it runs.
            if (element->live == 0 || paused_.count(target)) break;
            slot.action->step(dt);
            // The step may have removed its own action; the blank slot shows that, and stop() is
            // then skipped.
            if (element->slots[j].action == slot.action && slot.action->isDone()) {
                slot.action->stop();
                // stop() may run game code that already removed it.
                if (element->slots[j].action == slot.action) removeSlot(*element, j);
            }
        }
    }
    updating_ = false;
    endBatch();
}

// --- adding and removing ----------------------------------------------------------------

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    assert(action && target && "addAction: null action or target");
    if (!action || !target) return;
    beginBatch();
    Element* element = elementOf(target);
    if (!element) {
        elements_.push_back(std::make_unique<Element>());
        element = elements_.back().get();
        element->target = target;
        byTarget_[target] = element;
    }
    action->retain();
    // The stamp makes a running update pass over the new action: one added in update 5 is first
    // stepped in update 6. Outside an update the stamp is 0.
    element->slots.push_back({action, updating_ ? updateSerial_ : 0});
    ++element->live;
    // Pauses the whole node, including actions it already had. Passing false does not resume a
    // node that is already paused.
    if (paused) paused_.insert(target);
    // Started last, when the action is already registered, so code run by the start can find or
    // remove it; the open batch keeps it alive.
    action->startWithTarget(target);
    endBatch();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    beginBatch();
    auto removeFrom = [&](Element* element) {
        if (!element) return false;
        for (size_t j = 0; j < element->slots.size(); ++j) {
            if (element->slots[j].action == action) {
                removeSlot(*element, j);
                return true;
            }
        }
        return false;
    };
    // The original target usually leads straight to the element; if the action is not found there,
    // all elements are searched.
    if (!removeFrom(elementOf(action->getOriginalTarget()))) {
        for (auto& element : elements_) {
            if (removeFrom(element.get())) break;
        }
    }
    endBatch();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    assert(tag != kInvalidTag && "removeActionByTag: invalid tag");
    Element* element = elementOf(target);
    if (!element) return;
    beginBatch();
    for (size_t j = 0; j < element->slots.size(); ++j) {
        Action* action = element->slots[j].action;
        if (action && action->getTag() == tag) {
            removeSlot(*element, j);
            // Stops at the first match, which is the one added earliest.
            break;
        }
    }
    endBatch();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Element* element = elementOf(target);
    if (!element) return;
    beginBatch();
    for (size_t j = 0; j < element->slots.size(); ++j) {
        Action* action = element->slots[j].action;
        if (action && action->getTag() == tag) removeSlot(*element, j);
    }
    endBatch();
}

// The paused state stays, so actions added later still wait for resumeTarget().
void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* element = elementOf(target);
    if (!element) return;
    beginBatch();
    for (size_t j = 0; j < element->slots.size(); ++j) removeSlot(*element, j);
    endBatch();
}

void ActionManager::removeAllActions() {
    beginBatch();
    for (auto& element : elements_) {
        for (size_t j = 0; j < element->slots.size(); ++j) removeSlot(*element, j);
    }
    endBatch();
}

void ActionManager::forgetTarget(Node* target) {
    beginBatch();
    if (Element* element = elementOf(target)) {
        for (size_t j = 0; j < element->slots.size(); ++j) {
            Action* action = element->slots[j].action;
            if (!action) continue;
            // The node is going away; an action kept elsewhere must not reach it.
            if (action->getTarget() == target) action->setTarget(nullptr);
            if (action->getOriginalTarget() == target) action->setOriginalTarget(nullptr);
            removeSlot(*element, j);
        }
        // Both links are cut at once, not at the end of the batch, so a new node at the same
        // address gets a fresh element. The old one has no live slots left and is dropped by
        // endBatch().
        element->target = nullptr;
        byTarget_.erase(target);
    }
    // Outside the check above, as a node can be paused without having any actions.
    paused_.erase(target);
    endBatch();
}

// --- queries ----------------------------------------------------------------------------

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    assert(tag != kInvalidTag && "getActionByTag: invalid tag");
    Element* element = elementOf(target);
    if (!element) return nullptr;
    for (const Slot& slot : element->slots) {
        // Blank slots occur when this is called within a batch. The result is not retained for the
        // caller.
        if (slot.action && slot.action->getTag() == tag) return slot.action;
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* element = elementOf(target);
    return element ? element->live : 0;
}

// Counts paused actions too, but not slots blanked earlier in the current batch.
size_t ActionManager::getNumberOfRunningActions() const {
    size_t total = 0;
    for (const auto& element : elements_) total += element->live;
    return total;
}

// --- pausing ----------------------------------------------------------------------------

void ActionManager::pauseTarget(Node* target) {
    if (target) paused_.insert(target);
}

void ActionManager::resumeTarget(Node* target) { paused_.erase(target); }

bool ActionManager::isTargetPaused(const Node* target) const { return paused_.count(target) > 0; }

void ActionManager::reset() {
    beginBatch();
    for (auto& element : elements_) {
        for (size_t j = 0; j < element->slots.size(); ++j) removeSlot(*element, j);
    }
    // Unlike removeAllActions(), this also lifts every pause. Called from within an update, the
    // emptied elements stay until that update ends.
    paused_.clear();
    endBatch();
}

}  // namespace engine
