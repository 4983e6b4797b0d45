// Actions built from other actions: sequence, spawn, repeat, repeat forever and speed.
#pragma once

#include <type_traits>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Runs its actions one after another; each starts (and captures its start values) when the
// one before it has ended. Instants at the same moment all run in the same step.
// Null members are ignored, so a trailing nullptr is harmless. A RepeatForever member is
// not supported (it could never end): it asserts, and release builds leave it out with a log
// line. The same holds for Spawn; Repeat of a RepeatForever fails to create.
class Sequence : public ActionInterval {
public:
    template <class... Actions>
        requires(std::is_convertible_v<Actions, FiniteTimeAction*> && ...)
    static Sequence* create(Actions... actions) {
        return createAutoreleased<Sequence>(
            std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions) {
        return createAutoreleased<Sequence>(actions);
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Sequence* reverse() const override;
    size_t getActionCount() const { return actions_.size(); }

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<double> startTimes_;
    size_t current_ = 0;
    bool currentStarted_ = false;
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    template <class... Actions>
        requires(std::is_convertible_v<Actions, FiniteTimeAction*> && ...)
    static Spawn* create(Actions... actions) {
        return createAutoreleased<Spawn>(
            std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions) {
        return createAutoreleased<Spawn>(actions);
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Spawn* reverse() const override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> finished_;
};

// Runs an action `times` times in a row, restarting it (and its start values) each time.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times) {
        return createAutoreleased<Repeat>(action, times);
    }
    bool init(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Repeat* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 0;
    unsigned completed_ = 0;
    bool innerRunning_ = false;
};

// Restarts an interval action whenever it ends, for as long as it is not stopped. At most
// one cycle ends per frame; time past the end of a cycle counts towards the next.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action) {
        return createAutoreleased<RepeatForever>(action);
    }
    bool init(ActionInterval* action);

    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    RepeatForever* reverse() const override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

private:
    RefPtr<ActionInterval> inner_;
    double carry_ = 0;
};

// Runs an action faster or slower (speed 2 = twice as fast).
class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed) {
        return createAutoreleased<Speed>(action, speed);
    }
    bool init(ActionInterval* action, float speed);

    bool isDone() const override { return inner_->isDone(); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    Speed* reverse() const override;
    float getSpeed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }
    ActionInterval* getInnerAction() const { return inner_.get(); }

private:
    RefPtr<ActionInterval> inner_;
    float speed_ = 1;
};

}  // namespace engine
