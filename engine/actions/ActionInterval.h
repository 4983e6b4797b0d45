// Actions that run over a duration, and the plain delay.
#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Base of every timed action, including the game's own: override update(t) (and
// startWithTarget to capture start values; call the base first). The first step counts its
// frame time; the step that reaches the duration delivers update(1) exactly, and a
// zero-duration action ends on its first step.
class ActionInterval : public FiniteTimeAction {
public:
    virtual bool initWithDuration(float duration);

    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    ActionInterval* reverse() const override;
    // Seconds run since the start (may pass the duration on the last step).
    double getElapsed() const { return elapsed_; }

protected:
    double elapsed_ = 0;
    bool done_ = false;
};

// Waits; 0 s is allowed and ends on its first step.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration) {
        return createAutoreleased<DelayTime>(duration);
    }
    bool init(float duration) { return initWithDuration(duration); }
    DelayTime* reverse() const override { return DelayTime::create(duration_); }
};

}  // namespace engine
