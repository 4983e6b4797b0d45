// Per-frame updates and interval timers in one list, run in the order they were started.
#include "engine/scheduler/Scheduler.h"

#include <cassert>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// Slack for float frame times summing to just under an interval (3 x 0.1f < 0.3f).
constexpr double kTimeSlack = 1e-6;
}  // namespace

// One scheduled callback. `entries_` owns it and fixes the running order, while the target's
// TargetState points to it for lookup. A killed entry leaves the lookup at once but keeps its
// slot, marked `dead`, until a purge.
struct Scheduler::Entry {
    enum class Kind { Update, Selector, Function };
    Kind kind = Kind::Function;
    // A raw pointer. Targets that are not nodes are kept alive by the reference addEntry() takes;
    // a dead entry's target may already be gone, so `dead` is tested before this is used.
    Ref* target = nullptr;
    SEL_SCHEDULE selector = nullptr;
    std::function<void(float)> callback;
    std::string key;
    double interval = 0;
    double delay = 0;
    // Time gathered towards the next run; it is measured against `delay` while `inDelay` is set
    // and against `interval` afterwards.
    double elapsed = 0;
    // Runs after the first one: 0 runs once, 2 runs three times.
    unsigned repeat = 0;
    unsigned runs = 0;
    bool inDelay = false;
    bool dead = false;
};

size_t Scheduler::SelectorHash::operator()(SEL_SCHEDULE selector) const {
    // Equal member-function pointers have equal bytes; hash the representation.
    unsigned char bytes[sizeof(SEL_SCHEDULE)];
    // Copied out as bytes because a pointer to a member function cannot be cast to an integer.
    std::memcpy(bytes, &selector, sizeof bytes);
    size_t hash = 1469598103934665603ull;
    for (unsigned char byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

Scheduler& Scheduler::instance() {
    // Never destroyed: nodes released during static destruction still unschedule here.
    static Scheduler* scheduler = new Scheduler();
    return *scheduler;
}

// --- running ----------------------------------------------------------------------------

void Scheduler::update(float dt) {
    // While this is above zero killEntry() only marks entries, so the indices of the loop below
    // stay valid when a callback unschedules something. It is a count, not a flag, so a nested
    // update() does not purge under the outer one.
    ++updateDepth_;
    // Entries added by callbacks of this pass sit beyond `count` and wait for the next frame.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        // The reference survives callbacks that add entries: growing the vector moves the
        // unique_ptrs, not the entries they own.
        Entry& entry = *entries_[i];
        if (entry.dead) continue;
        auto state = targets_.find(entry.target);
        // A paused target's timers gather no time, so after a resume they go on from where they
        // stopped.
        if (state != targets_.end() && state->second.paused) continue;
        fire(entry, dt);
    }
    --updateDepth_;
    if (updateDepth_ == 0 && batchDepth_ == 0) {
        purgeDeadEntries();
        settle();
    }
}

void Scheduler::fire(Entry& entry, float dt) {
    float passed = dt;
    if (entry.kind != Entry::Kind::Update) {
        entry.elapsed += static_cast<double>(dt);
        // With interval 1 and frames of 0.6, the first frame reaches 0.6 and returns; the second
        // reaches 1.2, runs the callback with 1.2 and leaves 0.2 in `elapsed`. An interval of 0 is
        // due in each frame, and `elapsed` is then set back to 0.
        const double due = entry.inDelay ? entry.delay : entry.interval;
        if (entry.elapsed + kTimeSlack < due) return;
        passed = static_cast<float>(entry.elapsed);
        // The overshoot counts towards the next run; at most one run per frame.
        entry.elapsed = due > 0 ? std::max(0.0, entry.elapsed - due) : 0.0;
        entry.inDelay = false;
        // The last run unschedules first, so the callback may schedule itself afresh.
        if (entry.repeat != kRepeatForever && entry.runs >= entry.repeat) killEntry(entry);
        // Counted after the test above, which therefore sees the number of earlier runs: with
        // `repeat` 2 it sees 0, 1 and 2, and kills the entry on the third run.
        ++entry.runs;
    }
    Ref* target = entry.target;
    // The callback may drop the last outside reference to its target; this one keeps the object
    // alive until the call has returned.
    target->retain();
    switch (entry.kind) {
        case Entry::Kind::Update:
            // The cast holds because scheduleUpdate(), which takes a Node, is where Update entries
            // are made.
            static_cast<Node*>(target)->update(passed);
            break;
        case Entry::Kind::Selector:
            (target->*entry.selector)(passed);
            break;
        case Entry::Kind::Function:
            // A copy, so that a callback that unschedules its own key stays intact.
            if (entry.callback) {
                auto callback = entry.callback;
                callback(passed);
            }
            break;
    }
    target->release();
}

// --- entries ----------------------------------------------------------------------------

Scheduler::Entry* Scheduler::findEntry(const Ref* target, SEL_SCHEDULE selector,
                                       const std::string* key, bool update) const {
    // Finds live entries only, since killEntry() takes an entry out of the index. `update` is
    // looked at first, then `key`, and `selector` counts only when neither is given.
    auto it = targets_.find(target);
    if (it == targets_.end() || it->second.entries == 0) return nullptr;
    const TargetState& state = it->second;
    if (update) return state.update;
    if (key) {
        auto found = state.functions.find(*key);
        return found == state.functions.end() ? nullptr : found->second;
    }
    auto found = state.selectors.find(selector);
    return found == state.selectors.end() ? nullptr : found->second;
}

// Overwrites whatever the slot held. scheduleUpdate() and addTimer() call findEntry() before
// adding, so no live entry loses its place here.
void Scheduler::indexEntry(TargetState& state, Entry& entry) {
    switch (entry.kind) {
        case Entry::Kind::Update:
            state.update = &entry;
            break;
        case Entry::Kind::Selector:
            state.selectors[entry.selector] = &entry;
            break;
        case Entry::Kind::Function:
            state.functions[entry.key] = &entry;
            break;
    }
}

void Scheduler::unindexEntry(TargetState& state, const Entry& entry) {
    switch (entry.kind) {
        case Entry::Kind::Update:
            // Here and in the cases below, the slot is cleared only if it still points to this
            // entry, so another entry under the same selector or key stays findable.
            if (state.update == &entry) state.update = nullptr;
            break;
        case Entry::Kind::Selector: {
            auto found = state.selectors.find(entry.selector);
            if (found != state.selectors.end() && found->second == &entry) state.selectors.erase(found);
            break;
        }
        case Entry::Kind::Function: {
            auto found = state.functions.find(entry.key);
            if (found != state.functions.end() && found->second == &entry) state.functions.erase(found);
            break;
        }
    }
}

void Scheduler::addEntry(std::unique_ptr<Entry> entry, bool paused) {
    Ref* target = entry->target;
    assert(target && "addEntry: an entry without a target");
    if (!target) return;
    auto [it, created] = targets_.try_emplace(target);
    TargetState& state = it->second;
    if (created) {
        state.isNode = dynamic_cast<Node*>(target) != nullptr;
        // Other targets are retained for as long as they have entries. A node is not, so it can
        // die while scheduled; its entries must be dropped before it goes, or the next pass would
        // call through a dangling pointer.
        if (!state.isNode) {
            target->retain();
            state.retained = true;
        }
    }
    // `paused` counts only for a target without live entries, and it can set the pause but not
    // lift it. A node paused earlier stays paused even when this argument is false.
    if (state.entries == 0 && paused) state.paused = true;
    ++state.entries;
    indexEntry(state, *entry);
    entries_.push_back(std::move(entry));
}

void Scheduler::addTimer(std::unique_ptr<Entry> timer, float interval, unsigned repeat, float delay,
                         bool paused) {
    // A timer scheduled again keeps running and only takes the new interval.
    const std::string* key = timer->kind == Entry::Kind::Function ? &timer->key : nullptr;
    if (Entry* existing = findEntry(timer->target, timer->selector, key, false)) {
        // Repeat, delay, pause and, for a function, the new callback are all ignored. The time
        // gathered stays: a timer past its delay with 0.8 of 1.0 gathered that is set to 0.5 runs
        // in the next pass.
        existing->interval = std::max(0.0f, interval);
        return;
    }
    timer->interval = std::max(0.0f, interval);
    timer->repeat = repeat;
    timer->delay = std::max(0.0f, delay);
    // With delay 2 and interval 1 the runs fall due at 2, 3 and 4. Without a delay the first run
    // waits one whole interval.
    timer->inDelay = delay > 0;
    addEntry(std::move(timer), paused);
}

void Scheduler::killEntry(Entry& entry) {
    if (entry.dead) return;
    entry.dead = true;
    ++deadEntries_;
    auto it = targets_.find(entry.target);
    if (it != targets_.end()) {
        TargetState& state = it->second;
        unindexEntry(state, entry);
        if (state.entries > 0) --state.entries;
        // A paused node keeps its state without entries, so that what is scheduled on it later
        // starts paused too. For other targets the state goes with the last entry.
        if (state.entries == 0 && (!state.isNode || !state.paused)) {
            // Queued rather than released here, because the release may destroy the target and so
            // re-enter the scheduler while a caller is still walking its lists.
            if (state.retained) deferredReleases_.push_back(entry.target);
            targets_.erase(it);
        }
    }
    // During a pass the callback stays in the entry: fire() kills a timer before its last run and
    // copies the callback only afterwards.
    if (updateDepth_ == 0) {
        // Outside a pass nothing runs this callback again: its captures go when the call
        // settles, while the dead slot waits for a bulk purge.
        droppedCallbacks_.push_back(std::move(entry.callback));
        entry.callback = nullptr;
        if (batchDepth_ == 0) settle();
    }
}

void Scheduler::settle() {
    // Purging only when more than half the slots are dead spreads the cost of compacting: of 10
    // entries, 5 dead ones stay and a sixth triggers the purge.
    if (deadEntries_ * 2 > entries_.size()) purgeDeadEntries();
    std::vector<std::function<void(float)>> dropped;
    // Swapped into a local first, because destroying a capture may unschedule something else and
    // push to `droppedCallbacks_` again.
    dropped.swap(droppedCallbacks_);
    dropped.clear();
    releaseDeferred();
}

void Scheduler::purgeDeadEntries() {
    if (deadEntries_ == 0) return;
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->dead; });
    deadEntries_ = 0;
}

void Scheduler::releaseDeferred() {
    // A release may destroy a target whose destructor unschedules more; loop until quiet.
    while (!deferredReleases_.empty()) {
        std::vector<Ref*> releasing;
        // Taken out before releasing, since a destructor that unschedules may append to
        // `deferredReleases_` and would upset a loop running over it.
        releasing.swap(deferredReleases_);
        for (Ref* object : releasing) object->release();
    }
}

// --- per-frame update -------------------------------------------------------------------

void Scheduler::scheduleUpdate(Node* target, bool paused) {
    assert(target && "scheduleUpdate: null target");
    // A second call leaves the existing entry as it is, including its place in the running order,
    // and ignores `paused`.
    if (!target || findEntry(target, nullptr, nullptr, true)) return;
    auto entry = std::make_unique<Entry>();
    entry->kind = Entry::Kind::Update;
    entry->target = target;
    entry->repeat = kRepeatForever;
    addEntry(std::move(entry), paused);
}

void Scheduler::unscheduleUpdate(Node* target) {
    if (Entry* entry = findEntry(target, nullptr, nullptr, true)) killEntry(*entry);
}

bool Scheduler::isUpdateScheduled(const Node* target) const {
    return findEntry(target, nullptr, nullptr, true) != nullptr;
}

// --- timers -----------------------------------------------------------------------------

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat,
                         float delay, bool paused) {
    assert(selector && target && "schedule: null selector or target");
    if (!selector || !target) return;
    auto entry = std::make_unique<Entry>();
    entry->kind = Entry::Kind::Selector;
    entry->target = target;
    entry->selector = selector;
    addTimer(std::move(entry), interval, repeat, delay, paused);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
    schedule(selector, target, interval, kRepeatForever, 0, paused);
}

void Scheduler::schedule(std::function<void(float)> callback, Ref* target, float interval,
                         unsigned repeat, float delay, bool paused, const std::string& key) {
    assert(callback && target && !key.empty() && "schedule: null callback, target or empty key");
    if (!callback || !target || key.empty()) return;
    auto entry = std::make_unique<Entry>();
    entry->kind = Entry::Kind::Function;
    entry->target = target;
    entry->callback = std::move(callback);
    entry->key = key;
    addTimer(std::move(entry), interval, repeat, delay, paused);
}

void Scheduler::schedule(std::function<void(float)> callback, Ref* target, float interval,
                         bool paused, const std::string& key) {
    schedule(std::move(callback), target, interval, kRepeatForever, 0, paused, key);
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
    if (Entry* entry = findEntry(target, selector, nullptr, false)) killEntry(*entry);
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    if (Entry* entry = findEntry(target, nullptr, &key, false)) killEntry(*entry);
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    auto it = targets_.find(target);
    if (it == targets_.end() || it->second.entries == 0) return;
    const TargetState& state = it->second;
    // Collected first because killEntry() erases from the very maps walked here. The pointers stay
    // good since no purge can happen while `batchDepth_` is raised.
    std::vector<Entry*> doomed;
    doomed.reserve(state.entries);
    if (state.update) doomed.push_back(state.update);
    for (const auto& [selector, entry] : state.selectors) doomed.push_back(entry);
    for (const auto& [key, entry] : state.functions) doomed.push_back(entry);
    // Killing the last entry erases the target's state; the list above outlives it.
    ++batchDepth_;
    for (Entry* entry : doomed) killEntry(*entry);
    if (--batchDepth_ == 0 && updateDepth_ == 0) settle();
}

void Scheduler::forgetTarget(Ref* target) {
    unscheduleAllForTarget(target);
    // Unscheduling leaves the state of a paused node behind. It has to go as well, or a new object
    // at the same address would start out paused.
    auto state = targets_.find(target);
    if (state != targets_.end() && state->second.entries == 0) targets_.erase(state);
}

void Scheduler::unscheduleAll() {
    // Holds back settle(), whose purge would shrink `entries_` in the middle of the loop below.
    ++batchDepth_;
    for (auto& entry : entries_) killEntry(*entry);
    if (--batchDepth_ == 0 && updateDepth_ == 0) settle();
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const {
    return findEntry(target, selector, nullptr, false) != nullptr;
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    return findEntry(target, nullptr, &key, false) != nullptr;
}

// --- pausing ----------------------------------------------------------------------------

void Scheduler::pauseTarget(Ref* target) {
    if (!target) return;
    auto it = targets_.find(target);
    if (it != targets_.end()) {
        it->second.paused = true;
        return;
    }
    // Only a node keeps a paused state without entries; it is dropped when the node dies.
    if (dynamic_cast<Node*>(target)) {
        // A state with no entries that only remembers the pause; addEntry() finds it when
        // something is scheduled later.
        TargetState state;
        state.isNode = true;
        state.paused = true;
        targets_.emplace(target, state);
    }
}

void Scheduler::resumeTarget(Ref* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    it->second.paused = false;
    // Without entries the state existed only to hold the pause, so it has no more use.
    if (it->second.entries == 0) targets_.erase(it);
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.paused;
}

size_t Scheduler::entryCount(const Ref* target) const {
    auto it = targets_.find(target);
    return it == targets_.end() ? 0 : it->second.entries;
}

size_t Scheduler::entryCount() const {
    // Counted one by one because `entries_` may still hold dead slots.
    size_t live = 0;
    for (const auto& entry : entries_) live += entry->dead ? 0 : 1;
    return live;
}

void Scheduler::reset() {
    if (updateDepth_ > 0) {
        // Called from a callback: entries must outlive the pass that is running them.
        unscheduleAll();
        // This also forgets paused nodes. The dead entries and the queued releases are left for
        // update() to clear when the outermost pass ends.
        targets_.clear();
        return;
    }
    // Has to come before the map is cleared: killEntry() learns from `targets_` which targets were
    // retained, and without that their references would not be given back.
    unscheduleAll();
    targets_.clear();
    entries_.clear();
    deadEntries_ = 0;
    releaseDeferred();
}

}  // namespace engine
