// Easing wrappers.
#include "engine/actions/ActionEase.h"

#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// Reshapes the progress of an inner interval action without stepping it. The wrapper takes over
// the inner duration and keeps the time itself; between the two ends an update passes t through
// ease() and hands the result straight to the inner update(). Reversing wraps the reversed inner
// action in a fitting curve, or gives null when the inner action has no reverse.
constexpr float kHalfPi = static_cast<float>(std::numbers::pi / 2);
constexpr float kPi = static_cast<float>(std::numbers::pi);
}  // namespace

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) {
        logError("ActionEase: null action");
        return false;
    }
    inner_ = action;
    return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

// The ends bypass ease(), because float rounding in a curve could leave the last value just off 1
// and the inner action short of its end state.
void ActionEase::update(float t) {
    if (t >= 1) {
        inner_->update(1);
    } else if (t <= 0) {
        inner_->update(0);
    } else {
        inner_->update(ease(t));
    }
}

bool EaseIn::init(ActionInterval* action, float rate) {
    rate_ = rate;
    return initWithAction(action);
}
float EaseIn::ease(float t) const { return std::pow(t, rate_); }
// Inverts the exponent: with rate 2 the reversed action eases by t^0.5, so t = 0.25 gives 0.5.
EaseIn* EaseIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseIn::create(r, 1 / rate_) : nullptr;
}

bool EaseOut::init(ActionInterval* action, float rate) {
    rate_ = rate;
    return initWithAction(action);
}
float EaseOut::ease(float t) const { return std::pow(t, 1 / rate_); }
EaseOut* EaseOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseOut::create(r, 1 / rate_) : nullptr;
}

bool EaseInOut::init(ActionInterval* action, float rate) {
    rate_ = rate;
    return initWithAction(action);
}
float EaseInOut::ease(float t) const {
    // The halves meet at 0.5. With rate 2, t = 0.25 gives u = 0.5 and 0.125; t = 0.75 gives u =
    // 1.5 and 0.875.
    const float u = t * 2;
    if (u < 1) return 0.5f * std::pow(u, rate_);
    return 1.0f - 0.5f * std::pow(2 - u, rate_);
}
// The rate is kept because the curve is symmetric: ease(1 - t) = 1 - ease(t).
EaseInOut* EaseInOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseInOut::create(r, rate_) : nullptr;
}

float EaseSineIn::ease(float t) const { return 1 - std::cos(t * kHalfPi); }
ActionEase* EaseSineIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? static_cast<ActionEase*>(EaseSineOut::create(r)) : nullptr;
}

float EaseSineOut::ease(float t) const { return std::sin(t * kHalfPi); }
ActionEase* EaseSineOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? static_cast<ActionEase*>(EaseSineIn::create(r)) : nullptr;
}

float EaseSineInOut::ease(float t) const { return -0.5f * (std::cos(kPi * t) - 1); }
ActionEase* EaseSineInOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? static_cast<ActionEase*>(EaseSineInOut::create(r)) : nullptr;
}

}  // namespace engine
