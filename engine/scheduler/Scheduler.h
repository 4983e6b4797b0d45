// Per-frame updates and interval timers, run once per frame in the order they were started.
// One per process; used on the main thread.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scheduler/Selector.h"

namespace engine {

class Node;
class Ref;

// Timers belong to a target. Node targets are not retained (a node removes its own entries
// at cleanup and on destruction); any other Ref target is retained while it has an entry.
// A target is retained around each of its callbacks, so a callback may release or remove
// its own node. Entries started during a pass first run in the next frame.
//
// Timing: a timer fires in the first frame in which the time since it was started (or since
// it last fired) reaches its interval, or its delay for the first run; the overshoot is kept
// for the next run. A timer fires at most once per frame. `repeat` counts the runs after the
// first (kRepeatForever for endless).
//
// Cost: finding, adding and removing an entry is constant time (entries are indexed by
// target, then by selector or key); a frame runs every entry once, in start order.
class Scheduler {
public:
    static Scheduler& instance();

    // Runs every active entry once (per-frame updates get dt; timers get the time since
    // their last run).
    void update(float dt);

    // --- per-frame update of a node (calls node->update(dt)) ---------------------------
    void scheduleUpdate(Node* target, bool paused);
    void unscheduleUpdate(Node* target);
    bool isUpdateScheduled(const Node* target) const;

    // --- timers ----------------------------------------------------------------------------
    // Scheduling the same (target, selector) or (target, key) again only changes the
    // interval of the existing entry. `paused` pauses the target when it has no entries
    // yet (a paused target stays paused).
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat,
                  float delay, bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);
    void schedule(std::function<void(float)> callback, Ref* target, float interval,
                  unsigned repeat, float delay, bool paused, const std::string& key);
    void schedule(std::function<void(float)> callback, Ref* target, float interval,
                  bool paused, const std::string& key);
    void unschedule(SEL_SCHEDULE selector, Ref* target);
    void unschedule(const std::string& key, Ref* target);
    // Timers and the per-frame update of the target.
    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();
    bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;
    bool isScheduled(const std::string& key, const Ref* target) const;

    // --- pausing ---------------------------------------------------------------------------
    // A node's paused state is kept even while it has no entries (it is not running);
    // other targets are paused only through their entries.
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;

    // Called by a node being destroyed: drops its entries and its paused state.
    void forgetTarget(Ref* target);

    // Live entries (timers and per-frame updates) of one target, or of all targets.
    size_t entryCount(const Ref* target) const;
    size_t entryCount() const;

    // Drops every entry and paused state (tests, shutdown).
    void reset();

private:
    Scheduler() = default;
    struct Entry;
    struct SelectorHash {
        size_t operator()(SEL_SCHEDULE selector) const;
    };
    // A target's live entries, by kind: at most one update, one timer per selector or key.
    struct TargetState {
        size_t entries = 0;
        bool paused = false;
        bool retained = false;
        bool isNode = false;
        Entry* update = nullptr;
        std::unordered_map<SEL_SCHEDULE, Entry*, SelectorHash> selectors;
        std::unordered_map<std::string, Entry*> functions;
    };

    Entry* findEntry(const Ref* target, SEL_SCHEDULE selector, const std::string* key,
                     bool update) const;
    static void indexEntry(TargetState& state, Entry& entry);
    static void unindexEntry(TargetState& state, const Entry& entry);
    void addEntry(std::unique_ptr<Entry> entry, bool paused);
    // Files a selector or function timer with its timing, or retimes the one it repeats.
    void addTimer(std::unique_ptr<Entry> timer, float interval, unsigned repeat, float delay, bool paused);
    void killEntry(Entry& entry);
    void purgeDeadEntries();
    // After a call from outside a pass: purges when dead slots are many, drops the
    // callbacks of removed timers, releases targets that lost their last entry.
    void settle();
    void releaseDeferred();
    void fire(Entry& entry, float dt);

    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<const Ref*, TargetState> targets_;
    std::vector<Ref*> deferredReleases_;
    std::vector<std::function<void(float)>> droppedCallbacks_;
    int updateDepth_ = 0;  // passes of update() running
    int batchDepth_ = 0;   // removals of many entries running
    // Dead entries still in entries_; purged in bulk so that a removal stays constant time.
    size_t deadEntries_ = 0;
};

}  // namespace engine
