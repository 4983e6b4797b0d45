// Easing wrappers: run an interval action with its progress reshaped.
#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Base of the easings: the inner action gets ease(t); ease(0) = 0 and ease(1) = 1 exactly.
class ActionEase : public ActionInterval {
public:
    // Must succeed before the action is started or reversed, since those methods use inner_
    // unchecked. A null action returns false and leaves inner_ unset.
    bool initWithAction(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

protected:
    // update() asks for 0 < t < 1 only, so a curve needs no handling of the ends.
    virtual float ease(float t) const = 0;
    // Gets update() but no step(), so its own elapsed time stands still; ask the wrapper whether
    // the action is done.
    RefPtr<ActionInterval> inner_;
};

// t^rate: slow start.
class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, float rate) {
        return createAutoreleased<EaseIn>(action, rate);
    }
    bool init(ActionInterval* action, float rate);
    EaseIn* reverse() const override;

protected:
    float ease(float t) const override;
    // Exponent: above 1 starts slowly, 1 is linear, between 0 and 1 starts fast.
    float rate_ = 2;
};

// t^(1/rate): slow end.
class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* action, float rate) {
        return createAutoreleased<EaseOut>(action, rate);
    }
    bool init(ActionInterval* action, float rate);
    EaseOut* reverse() const override;

protected:
    float ease(float t) const override;
    // Used inverted: with rate 2, t = 0.25 already gives 0.5.
    float rate_ = 2;
};

// Slow start and end.
class EaseInOut : public ActionEase {
public:
    static EaseInOut* create(ActionInterval* action, float rate) {
        return createAutoreleased<EaseInOut>(action, rate);
    }
    bool init(ActionInterval* action, float rate);
    EaseInOut* reverse() const override;

protected:
    float ease(float t) const override;
    float rate_ = 2;
};

// Quarter cosine wave: t = 0.5 gives about 0.29. reverse() changes the type, hence its base class
// return.
class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* action) {
        return createAutoreleased<EaseSineIn>(action);
    }
    bool init(ActionInterval* action) { return initWithAction(action); }
    ActionEase* reverse() const override;

protected:
    float ease(float t) const override;
};

// Quarter sine wave: t = 0.5 gives about 0.71. It mirrors EaseSineIn exactly, so each reverses
// into the other.
class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action) {
        return createAutoreleased<EaseSineOut>(action);
    }
    bool init(ActionInterval* action) { return initWithAction(action); }
    ActionEase* reverse() const override;

protected:
    float ease(float t) const override;
};

// Half cosine wave, slow at both ends: t = 0.25 gives about 0.15. Being symmetric, it reverses
// into its own kind.
class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action) {
        return createAutoreleased<EaseSineInOut>(action);
    }
    bool init(ActionInterval* action) { return initWithAction(action); }
    ActionEase* reverse() const override;

protected:
    float ease(float t) const override;
};

}  // namespace engine
