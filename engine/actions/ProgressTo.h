// Actions that run a progress display's percentage to a value over a duration.
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

class ProgressTimer;

// From the percentage the display shows at the start to `percent`; lands on it exactly.
// On a target that is not a progress display it does nothing (logged once at the start).
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent) {
        return createAutoreleased<ProgressTo>(duration, percent);
    }
    bool init(float duration, float percent);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ProgressTimer* timer_ = nullptr;  // the target, when it is a progress display
    float from_ = 0, to_ = 0;
};

// From `from` to `to` whatever the display showed before; the reverse runs back.
class ProgressFromTo : public ProgressTo {
public:
    static ProgressFromTo* create(float duration, float from, float to) {
        return createAutoreleased<ProgressFromTo>(duration, from, to);
    }
    bool init(float duration, float from, float to);
    void startWithTarget(Node* target) override;
    ProgressFromTo* reverse() const override { return create(duration_, to_, start_); }

private:
    float start_ = 0;
};

}  // namespace engine
