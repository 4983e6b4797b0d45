// The action base: something a node runs over time through the action manager.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Tag.h"

namespace engine {

class Node;

// An action is started on a target (startWithTarget), stepped once per frame with the
// frame time until isDone(), then stopped. Actions are single-use per run: one action
// object runs on one target at a time.
class Action : public Ref {
public:
    Action() = default;

    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    // Called when the action ends; the target is forgotten.
    virtual void stop();
    // One frame of dt seconds.
    virtual void step(float dt);
    // Progress t in [0, 1]; 1 is delivered exactly once, at the end.
    virtual void update(float t);
    // A new action undoing this one, or null (with a log line) for kinds that have none.
    virtual Action* reverse() const;

    Node* getTarget() const { return target_; }
    void setTarget(Node* target) { target_ = target; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setOriginalTarget(Node* target) { originalTarget_ = target; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;          // non-owning: the manager keeps it alive while stepping
    Node* originalTarget_ = nullptr;  // the node it was started on, kept after stop
    int tag_ = kInvalidTag;
};

// An action with a known duration in seconds (instants have 0).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }
    FiniteTimeAction* reverse() const override;

protected:
    float duration_ = 0;
};

}  // namespace engine
