// The action base classes.
#include "engine/actions/Action.h"

#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace engine {

// Supplies the defaults that concrete actions inherit: starting records the node twice, stopping
// clears only the current target, and stepping and updating do nothing.
void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() { target_ = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

Action* Action::reverse() const {
    // typeid on the object names its dynamic class, so the log shows which action lacks a reverse.
    logError("Action::reverse: %s has no reverse", typeid(*this).name());
    return nullptr;
}

FiniteTimeAction* FiniteTimeAction::reverse() const {
    logError("FiniteTimeAction::reverse: %s has no reverse", typeid(*this).name());
    return nullptr;
}

}  // namespace engine
