// Track timing, queued entries, cross-fades and listener dispatch. Listeners may change the
// state they are called from; entries they replace stay allocated until the next update.
#include "engine/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {

namespace {
// A track switches at most this many queued entries in one update (zero-length entries
// could otherwise chain without end).
constexpr int kMaxSwitchesPerUpdate = 64;
}  // namespace

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

AnimationState::~AnimationState() = default;

void AnimationState::setMix(const std::string& from, const std::string& to, float duration) {
    // The key is ordered, so a mix from A to B says nothing about B to A. Setting a pair again
    // overwrites it, and a negative duration is stored as 0, meaning a hard cut.
    mixes_[{from, to}] = std::max(0.0f, duration);
}

float AnimationState::getMix(const SkeletonClip* from, const SkeletonClip* to) const {
    if (!from || !to) return defaultMix_;
    auto it = mixes_.find({from->getName(), to->getName()});
    return it == mixes_.end() ? defaultMix_ : it->second;
}

bool AnimationState::validTrack(int trackIndex, const char* what) const {
    if (trackIndex >= 0 && trackIndex < kMaxTracks) return true;
    logWarning("AnimationState: %s on track %d, outside 0..%d", what, trackIndex, kMaxTracks - 1);
    return false;
}

// Also null for a valid index that has not been used yet, because `tracks_` grows only when an
// entry is set.
TrackEntry* AnimationState::tracks(int trackIndex) const {
    return trackIndex >= 0 && size_t(trackIndex) < tracks_.size() ? tracks_[size_t(trackIndex)] : nullptr;
}

TrackEntry* AnimationState::getCurrent(int trackIndex) const { return tracks(trackIndex); }

// `live_` owns the entry; the track slot and the `next_` and `previous_` links are plain pointers
// into it. The clip must not be null, as its duration is read here.
TrackEntry* AnimationState::newEntry(const SkeletonClip* animation, bool loop) {
    auto entry = std::make_unique<TrackEntry>();
    entry->animation_ = animation;
    entry->loop_ = loop;
    entry->endTime_ = animation->getDuration();
    live_.push_back(std::move(entry));
    return live_.back().get();
}

// Ends ownership without freeing: the entry moves to `disposed_`, so pointers held by listeners or
// by a caller further up the stack still work until `update` clears that list. An entry no longer
// in `live_` is ignored, which lets nested calls dispose the same one twice.
void AnimationState::dispose(TrackEntry* entry) {
    if (!entry) return;
    auto it = std::find_if(live_.begin(), live_.end(), [&](const auto& e) { return e.get() == entry; });
    if (it == live_.end()) return;
    disposed_.push_back(std::move(*it));
    live_.erase(it);
}

void AnimationState::disposeChain(TrackEntry* entry) {
    while (entry) {
        // Read before the entry is given up; its own link is not reset here.
        TrackEntry* next = entry->next_;
        dispose(entry);
        entry = next;
    }
}

void AnimationState::fireStart(int track, TrackEntry* entry) {
    // Each listener is copied before the call, so one that replaces or clears itself does not
    // destroy the function while it is running.
    if (TrackStartListener own = entry->onStart_) own(track);
    if (TrackStartListener all = onStart_) all(track);
}

void AnimationState::fireEnd(int track, TrackEntry* entry) {
    if (TrackEndListener own = entry->onEnd_) own(track);
    if (TrackEndListener all = onEnd_) all(track);
}

// Shared by `setAnimation` and the queue switch in `update`. All links are settled before any
// listener runs, because a listener may call back in and replace `entry` itself. The index must
// already be checked, since the track list is grown to fit it.
void AnimationState::setCurrent(int trackIndex, TrackEntry* entry) {
    if (tracks_.size() <= size_t(trackIndex)) tracks_.resize(size_t(trackIndex) + 1, nullptr);
    TrackEntry* old = tracks_[size_t(trackIndex)];
    if (old) {
        // When a queued entry is promoted it is cut loose first, otherwise disposing the old queue
        // would dispose it and those waiting behind it.
        if (old->next_ == entry) old->next_ = nullptr;
        disposeChain(old->next_);
        old->next_ = nullptr;
        // Only the entry being replaced fades out; an older fade ends here.
        dispose(old->previous_);
        old->previous_ = nullptr;
        entry->mixDuration_ = getMix(old->animation_, entry->animation_);
        // A promoted entry starts with the time by which the switch was overshot, so its fade is
        // already that far along: 0.1 s late means 0.1 s of the mix is done.
        entry->mixTime_ = std::max(0.0f, entry->time_);
        if (entry->mixDuration_ > 0) entry->previous_ = old;
    }
    tracks_[size_t(trackIndex)] = entry;
    if (old) {
        // The end is reported at the moment of replacement, even if the old entry goes on fading
        // out underneath.
        fireEnd(trackIndex, old);
        // Without a fade nothing refers to the old entry any more. If the end listener replaced
        // `entry`, its `previous_` was reset and `old` disposed in that nested call, and this
        // second dispose does nothing.
        if (entry->previous_ != old) dispose(old);
    }
    // Skipped when the end listener has put something else on the track, so an entry that was
    // already replaced reports no start.
    if (tracks_[size_t(trackIndex)] == entry) fireStart(trackIndex, entry);
}

TrackEntry* AnimationState::setAnimation(int trackIndex, const std::string& name, bool loop) {
    const SkeletonClip* animation = data_->findAnimation(name);
    if (!animation) {
        logWarning("AnimationState: no animation \"%s\"", name.c_str());
        return nullptr;
    }
    return setAnimation(trackIndex, animation, loop);
}

TrackEntry* AnimationState::setAnimation(int trackIndex, const SkeletonClip* animation, bool loop) {
    if (!animation || !validTrack(trackIndex, "setAnimation")) return nullptr;
    TrackEntry* entry = newEntry(animation, loop);
    setCurrent(trackIndex, entry);
    return entry;
}

TrackEntry* AnimationState::addAnimation(int trackIndex, const std::string& name, bool loop, float delay) {
    const SkeletonClip* animation = data_->findAnimation(name);
    if (!animation) {
        logWarning("AnimationState: no animation \"%s\"", name.c_str());
        return nullptr;
    }
    return addAnimation(trackIndex, animation, loop, delay);
}

TrackEntry* AnimationState::addAnimation(int trackIndex, const SkeletonClip* animation, bool loop,
                                         float delay) {
    if (!animation || !validTrack(trackIndex, "addAnimation")) return nullptr;
    TrackEntry* entry = newEntry(animation, loop);
    TrackEntry* last = tracks(trackIndex);
    // There is nothing to wait for on an empty track, so the entry starts at once; the delay is
    // stored but has no further effect on it.
    if (!last) {
        entry->delay_ = std::max(0.0f, delay);
        setCurrent(trackIndex, entry);
        return entry;
    }
    while (last->next_) last = last->next_;
    // After a 2 s clip with a 0.5 s mix, a delay of 0 becomes 1.5, so the fade finishes as the
    // clip does. `endTime_` is one pass of the clip even for a looping entry, which therefore
    // counts from the end of its first pass.
    if (delay <= 0) delay += last->endTime_ - getMix(last->animation_, animation);
    entry->delay_ = delay;
    last->next_ = entry;
    return entry;
}

void AnimationState::clearTrack(int trackIndex) {
    TrackEntry* current = tracks(trackIndex);
    if (!current) return;
    // Emptied before the end listener runs, so that an animation the listener sets on this track
    // is kept and starts without a fade.
    tracks_[size_t(trackIndex)] = nullptr;
    disposeChain(current->next_);
    current->next_ = nullptr;
    dispose(current->previous_);
    current->previous_ = nullptr;
    fireEnd(trackIndex, current);
    dispose(current);
}

void AnimationState::clearTracks() {
    // The size is read each round because an end listener may add tracks; an entry set on an index
    // already passed stays.
    for (size_t i = 0; i < tracks_.size(); ++i) clearTrack(int(i));
}

void AnimationState::update(float dt) {
    // A nested update would free the disposed entries that the outer one may still be using.
    if (updating_) {
        logWarning("AnimationState: update from inside a listener ignored");
        return;
    }
    updating_ = true;
    disposed_.clear();
    dt *= timeScale_;
    if (!std::isfinite(dt)) dt = 0;
    std::vector<SkeletonEvent> events;
    for (size_t i = 0; i < tracks_.size(); ++i) {
        const int track = int(i);
        TrackEntry* current = tracks_[i];
        if (!current) continue;
        // A finished one-shot ends once its last pose has been shown.
        if (!current->next_ && !current->loop_ && current->lastTime_ >= current->endTime_) {
            clearTrack(track);
            continue;
        }
        // Both entries of a fade advance together, so the outgoing animation keeps moving while it
        // is faded out.
        current->time_ += dt;
        if (current->previous_) {
            current->previous_->time_ += dt;
            current->mixTime_ += dt;
        }
        // Each round handles the current entry up to its switch point or the present. After a
        // switch the new entry gets its own round in the same update, so its keys at time 0 are
        // reported now.
        for (int switches = 0; current && switches < kMaxSwitchesPerUpdate; ++switches) {
            TrackEntry* next = current->next_;
            const bool switching = next && current->time_ >= next->delay_;
            // Events and completions up to the switch point belong to the outgoing entry.
            const float until = switching ? next->delay_ : current->time_;
            const float from = current->lastTime_;
            events.clear();
            current->animation_->collectEvents(from, until, current->loop_, events);
            for (const SkeletonEvent& event : events) {
                if (TrackEventListener own = current->onEvent_) own(track, event);
                if (TrackEventListener all = onEvent_) all(track, event);
                // The listener may have replaced or cleared the entry, whose remaining events are
                // then dropped; the same test after the loop leaves the track for this update.
                if (tracks_[i] != current) break;
            }
            if (tracks_[i] != current) break;
            const float duration = current->endTime_;
            const float start = std::max(from, 0.0f);
            int completed = 0;
            if (current->loop_ && duration > 0) {
                // In double and clamped: a tiny duration gives loop counts beyond int.
                const double loopsNow = std::floor(double(until) / double(duration));
                // The count is the total of passes finished so far, reported once per step. With a
                // 2 s loop, going from 3.9 to 4.1 reports 2, and a long step from 1.9 to 6.1 makes
                // a single call with 3.
                if (loopsNow > std::floor(double(start) / double(duration)))
                    completed = loopsNow >= 2147483647.0 ? 2147483647 : int(loopsNow);
            } else if ((from < duration || (duration <= 0 && from < 0)) && until >= duration) {
                completed = 1;
            }
            // The next step collects from here, so no span is reported twice. It also lets the
            // following update see that a one-shot has reached its end.
            current->lastTime_ = until;
            if (completed > 0) {
                if (TrackCompleteListener own = current->onComplete_) own(track, completed);
                if (TrackCompleteListener all = onComplete_) all(track, completed);
                if (tracks_[i] != current) break;
            }
            if (!switching) break;
            // Carries the overshoot over: at 1.6 s with a delay of 1.5, the next entry starts at
            // 0.1 and no time is lost.
            next->time_ = current->time_ - next->delay_;
            setCurrent(track, next);
            // A start or end listener may have changed the track; null then ends the loop, and the
            // new entry first advances in the next update.
            current = tracks_[i] == next ? next : nullptr;
        }
    }
    updating_ = false;
}

// Poses from the times that `update` left behind and calls no listeners. Tracks are applied in
// index order, so higher ones act on the result of lower ones.
void AnimationState::apply(Skeleton& skeleton) {
    for (TrackEntry* current : tracks_) {
        if (!current) continue;
        if (TrackEntry* previous = current->previous_) {
            previous->animation_->apply(skeleton, previous->time_, previous->loop_, 1);
            // The outgoing pose goes in at full strength and the incoming one over it by this
            // share: 0.1 s into a 0.4 s mix gives 0.25.
            float alpha = current->mixDuration_ > 0 ? current->mixTime_ / current->mixDuration_ : 1;
            if (alpha >= 1) {
                alpha = 1;
                current->previous_ = nullptr;
                // The fade is finished here rather than in `update`, so the outgoing entry stays
                // alive until a pose is applied after the mix time has run out.
                dispose(previous);
            }
            current->animation_->apply(skeleton, current->time_, current->loop_, alpha);
        } else {
            current->animation_->apply(skeleton, current->time_, current->loop_, 1);
        }
    }
}

}  // namespace engine
