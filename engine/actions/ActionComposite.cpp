// Sequence, spawn, repeat, repeat forever and speed.
#include "engine/actions/ActionComposite.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// Builds actions out of other actions. Sequence, Spawn and Repeat turn their own progress back
// into seconds and from that work out each member's progress, starting and stopping members as
// their time comes. RepeatForever and Speed instead pass frame time straight to the inner action's
// step(). Members are driven only through the composite, which also stops those still running when
// it is stopped itself. The slack, in seconds, lets a member end on its boundary although float
// progress times duration may land just short of it.
constexpr double kTimeSlack = 1e-6;

// An endless action never ends, so a composite could neither move past it nor end itself;
// it is refused (left out) rather than quietly cut short.
bool isFiniteMember(const FiniteTimeAction* action, const char* composite, const char* outcome) {
    // RepeatForever reports a duration of 0, so without this test the timing code would take it
    // for an instant and end it at once.
    if (!dynamic_cast<const RepeatForever*>(action)) return true;
    logError("%s: a RepeatForever member never ends and is not supported (%s); wrap the %s in "
             "the RepeatForever instead", composite, outcome, composite);
    // Halts only builds with assertions on; elsewhere the caller gets false and carries on without
    // the member.
    assert(false && "RepeatForever inside a Sequence, Spawn or Repeat is not supported");
    return false;
}
}  // namespace

// --- Sequence ---------------------------------------------------------------------------

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    // Start times are summed in double and stay index for index with the members, since a skipped
    // entry is added to neither list. Durations 1, 0 and 2 start at 0, 1 and 1, total 3.
    double total = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action || !isFiniteMember(action, "Sequence", "left out")) continue;
        actions_.emplace_back(action);
        startTimes_.push_back(total);
        total += action->getDuration();
    }
    return initWithDuration(static_cast<float>(total));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No member is started here. update() starts each one when its turn comes, so it captures the
    // node as the member before it left it.
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // Only the member in progress needs stopping: earlier ones were stopped as they finished,
    // later ones never started.
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    const double now = static_cast<double>(t) * duration_;
    // Holds this sequence while its members run: a call-back may stop it.
    RefPtr<Sequence> self(this);
    Node* target = target_;
    while (current_ < actions_.size()) {
        FiniteTimeAction* action = actions_[current_].get();
        if (!currentStarted_) {
            action->startWithTarget(target);
            currentStarted_ = true;
        }
        const double start = startTimes_[current_];
        const double length = action->getDuration();
        // One update can finish several members. With durations 1 and 2, progress 0.5 is 1.5 s:
        // the first gets its final update and stops, then the second starts and gets (1.5 - 1) / 2
        // = 0.25. Progress 1 finishes all that remain, whatever the rounding.
        if (t >= 1 || now + kTimeSlack >= start + length) {
            action->update(1);
            action->stop();
            ++current_;
            currentStarted_ = false;
            continue;
        }
        action->update(static_cast<float>(length > 0 ? (now - start) / length : 1));
        break;
    }
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    // Walks backwards so that the last step is undone first: A, B, C becomes C', B', A'. A single
    // member without a reverse makes the whole result null.
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return Sequence::create(reversed);
}

// --- Spawn ------------------------------------------------------------------------------

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    // The spawn lasts as long as its longest member; with no members it lasts 0.
    float longest = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action || !isFiniteMember(action, "Spawn", "left out")) continue;
        actions_.emplace_back(action);
        longest = std::max(longest, action->getDuration());
    }
    finished_.assign(actions_.size(), false);
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    // All members start before any is updated, so each captures the node's state as it was before
    // the spawn changed it.
    for (auto& action : actions_) action->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i) {
        // Members that ended during update() were already stopped there; the flag keeps each from
        // being stopped twice.
        if (!finished_[i]) actions_[i]->stop();
        finished_[i] = true;
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const double now = static_cast<double>(t) * duration_;
    RefPtr<Spawn> self(this);
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* action = actions_[i].get();
        const double length = action->getDuration();
        // With members of 1 s and 2 s, progress 0.5 is 1 s: the first ends, the second gets 0.5. A
        // zero length counts as ended, which also keeps the division below from running with it.
        const bool ends = t >= 1 || length <= 0 || now + kTimeSlack >= length;
        action->update(ends ? 1.0f : static_cast<float>(now / length));
        if (ends) {
            // Set before the member's stop(), so a Spawn::stop() called from within it passes this
            // member over.
            finished_[i] = true;
            action->stop();
        }
    }
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (const auto& action : actions_) {
        FiniteTimeAction* r = action->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return Spawn::create(reversed);
}

// --- Repeat -----------------------------------------------------------------------------

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        logError("Repeat: null action");
        return false;
    }
    if (!isFiniteMember(action, "Repeat", "no action made")) return false;
    inner_ = action;
    times_ = times;
    return initWithDuration(action->getDuration() * static_cast<float>(times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    innerRunning_ = false;
    // The first round starts here and later ones in update(). With zero times nothing starts, and
    // the loop in update() does not run either.
    if (times_ > 0) {
        inner_->startWithTarget(target);
        innerRunning_ = true;
    }
}

void Repeat::stop() {
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    RefPtr<Repeat> self(this);
    Node* target = target_;
    const double length = inner_->getDuration();
    const double now = static_cast<double>(t) * duration_;
    while (completed_ < times_) {
        if (!innerRunning_) {
            inner_->startWithTarget(target);
            innerRunning_ = true;
        }
        // Derived from the count of finished rounds, so rounding errors do not add up from round
        // to round.
        const double begin = completed_ * length;
        // For 3 rounds of 2 s, progress 0.75 is 4.5 s: rounds ending at 2 and 4 are completed, and
        // the third gets (4.5 - 4) / 2 = 0.25. An inner action of zero length runs all its rounds
        // in one update.
        if (t >= 1 || now + kTimeSlack >= begin + length) {
            inner_->update(1);
            inner_->stop();
            innerRunning_ = false;
            ++completed_;
            continue;
        }
        inner_->update(static_cast<float>(length > 0 ? (now - begin) / length : 1));
        break;
    }
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    // Reversing the inner action is enough, since all rounds are alike; the count stays.
    return r ? Repeat::create(r, times_) : nullptr;
}

// --- RepeatForever ----------------------------------------------------------------------

bool RepeatForever::init(ActionInterval* action) {
    if (!action) {
        logError("RepeatForever: null action");
        return false;
    }
    inner_ = action;
    // The duration is only a placeholder: step() is overridden and runs on the inner action's own
    // clock.
    return initWithDuration(0);
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    carry_ = 0;
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    // A call-back in the inner action may drop the last other reference to this object, whose
    // members are still used below.
    RefPtr<RepeatForever> self(this);
    Node* target = target_;
    // Time left over from the last cycle is added so that loops keep their pace. A 1 s cycle that
    // reached 1.02 s carries 0.02, and a next frame of 0.016 steps the inner action by 0.036.
    const float time = static_cast<float>(dt + carry_);
    carry_ = 0;
    inner_->step(time);
    if (inner_->isDone()) {
        // Capped at one cycle, so a very short cycle cannot build up an ever-growing debt.
        carry_ = std::clamp(inner_->getElapsed() - inner_->getDuration(), 0.0,
                            static_cast<double>(inner_->getDuration()));
        // Stopping and starting again makes the inner action capture the node's present state for
        // the next cycle.
        inner_->stop();
        // Its call-backs may have stopped this action (and forgotten the target).
        if (target_ == target && target) inner_->startWithTarget(target);
    }
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? RepeatForever::create(r) : nullptr;
}

// --- Speed ------------------------------------------------------------------------------

bool Speed::init(ActionInterval* action, float speed) {
    if (!action) {
        logError("Speed: null action");
        return false;
    }
    inner_ = action;
    speed_ = speed;
    return true;
}

void Speed::startWithTarget(Node* target) {
    // Keeps no duration or elapsed time of its own; the inner action's clock is the only one.
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void Speed::stop() {
    inner_->stop();
    Action::stop();
}

// Scales time, not progress: at speed 2, a frame of 0.016 s moves the inner action on by 0.032 s.
void Speed::step(float dt) { inner_->step(dt * speed_); }

Speed* Speed::reverse() const {
    ActionInterval* r = inner_->reverse();
    // The same factor is kept, so the reverse runs at the same pace; null if the inner action has
    // none.
    return r ? Speed::create(r, speed_) : nullptr;
}

}  // namespace engine
