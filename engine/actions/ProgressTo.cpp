// Progress actions: the percentage is interpolated linearly and set on every step.
#include "engine/actions/ProgressTo.h"

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/ProgressTimer.h"

namespace engine {

bool ProgressTo::init(float duration, float percent) {
    to_ = percent;
    return initWithDuration(duration);
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // dynamic_cast of null gives null, so a null target takes the same path as one of the wrong
    // kind.
    timer_ = dynamic_cast<ProgressTimer*>(target);
    if (!timer_) {
        logWarning("ProgressTo: the target is not a progress display; nothing to do");
        return;
    }
    from_ = timer_->getPercentage();
}

void ProgressTo::update(float t) {
    // The comparison keeps a timer_ left from an earlier start from being used once target_ no
    // longer matches it.
    if (!timer_ || target_ != timer_) return;
    timer_->setPercentage(t >= 1 ? to_ : from_ + (to_ - from_) * t);
}

bool ProgressFromTo::init(float duration, float from, float to) {
    start_ = from;
    return ProgressTo::init(duration, to);
}

void ProgressFromTo::startWithTarget(Node* target) {
    ProgressTo::startWithTarget(target);
    // Must follow the base call, which overwrites from_ with the displayed percentage on each
    // start; that is why the configured value has its own field.
    from_ = start_;
}

}  // namespace engine
