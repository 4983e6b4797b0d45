// Timed actions: the progress rule shared by every interval action.
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// Slack for float frame times summing to just under a duration.
constexpr double kTimeSlack = 1e-6;
}  // namespace

bool ActionInterval::initWithDuration(float duration) {
    if (!(duration >= 0)) {
        logWarning("ActionInterval: negative or invalid duration %f; using 0", duration);
        duration = 0;
    }
    duration_ = duration;
    elapsed_ = 0;
    done_ = false;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

void ActionInterval::step(float dt) {
    if (done_) return;
    elapsed_ += std::max(0.0f, dt);
    float t = 1;
    if (duration_ > 0 && elapsed_ + kTimeSlack < duration_) {
        t = static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
        if (t >= 1) t = std::nextafter(1.0f, 0.0f);  // 1 belongs to the final step only
    } else {
        done_ = true;
    }
    update(t);
}

ActionInterval* ActionInterval::reverse() const {
    logError("ActionInterval::reverse: this action has no reverse");
    return nullptr;
}

}  // namespace engine
