// Instant actions and call-backs.
#include "engine/actions/ActionInstant.h"

#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace engine {

// Performs a one-time effect on the first step after a start, whatever the frame time. Starting
// clears the done flag, the step sets it and calls update(1), and update() does the work, ignoring
// its argument. Call-back actions go one level further: update() calls the virtual execute(),
// which the variants override to pass more arguments.
void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    if (done_) return;
    // Set before update(), so a call-back that steps this action again does not run the effect
    // twice.
    done_ = true;
    update(1);
}

void Show::update(float) {
    // The target can be null: ActionManager::forgetTarget() clears it on actions that outlive
    // their node.
    if (target_) target_->setVisible(true);
}

ActionInstant* Show::reverse() const { return Hide::create(); }

void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

ActionInstant* Hide::reverse() const { return Show::create(); }

void ToggleVisibility::update(float) {
    if (target_) target_->setVisible(!target_->isVisible());
}

void RemoveSelf::update(float) {
    // Under ActionManager::update() the node survives its own removal here, as the manager holds a
    // reference until the batch ends.
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

// --- call-backs -------------------------------------------------------------------------

bool CallFunc::init(std::function<void()> function) {
    function_ = std::move(function);
    return true;
}

bool CallFunc::init(Ref* selectorTarget, SEL_CallFunc selector) {
    if (!selectorTarget || !selector) {
        logError("CallFunc: null target or selector");
        return false;
    }
    selectorTarget_ = selectorTarget;
    selector_ = selector;
    return true;
}

void CallFunc::update(float) {
    // The action (and so the function and its captures) outlives the call even when the
    // call-back stops it.
    RefPtr<CallFunc> self(this);
    execute();
}

// A selector wins over a function. The self-reference is taken in update(), so a direct caller
// must keep the action alive itself.
void CallFunc::execute() {
    if (selector_ && selectorTarget_) {
        (selectorTarget_.get()->*selector_)();
    } else if (function_) {
        function_();
    }
}

bool CallFuncN::init(std::function<void(Node*)> function) {
    function_ = std::move(function);
    return true;
}

bool CallFuncN::init(Ref* selectorTarget, SEL_CallFuncN selector) {
    if (!selectorTarget || !selector) {
        logError("CallFuncN: null target or selector");
        return false;
    }
    selectorTarget_ = selectorTarget;
    selector_ = selector;
    return true;
}

// Reads this class's own function_ and selector_, which are separate from the private ones in
// CallFunc; only selectorTarget_ is shared.
void CallFuncN::execute() {
    if (selector_ && selectorTarget_) {
        (selectorTarget_.get()->*selector_)(target_);
    } else if (function_) {
        function_(target_);
    }
}

bool CallFuncND::init(std::function<void(Node*, void*)> function, void* data) {
    function_ = std::move(function);
    // Kept as a plain pointer and not freed here, so it must stay valid until the last call-back.
    data_ = data;
    return true;
}

bool CallFuncND::init(Ref* selectorTarget, SEL_CallFuncND selector, void* data) {
    if (!selectorTarget || !selector) {
        logError("CallFuncND: null target or selector");
        return false;
    }
    selectorTarget_ = selectorTarget;
    selector_ = selector;
    data_ = data;
    return true;
}

void CallFuncND::execute() {
    if (selector_ && selectorTarget_) {
        (selectorTarget_.get()->*selector_)(target_, data_);
    } else if (function_) {
        function_(target_, data_);
    }
}

}  // namespace engine
