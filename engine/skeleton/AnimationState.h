// Plays skeleton animations on numbered tracks: set or queue an animation, cross-fade
// between named pairs, scale time, and report start, end, complete and event to listeners.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/skeleton/SkeletonClip.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

class Skeleton;

// One fired event key: the event kind's name and the key's values.
class SkeletonEvent {
public:
    SkeletonEvent(const SkeletonEventData& data, float time) : data_(&data), time_(time) {}
    const SkeletonEventData& getData() const { return *data_; }
    const std::string& getName() const { return data_->name; }
    float getTime() const { return time_; }

    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;

private:
    const SkeletonEventData* data_;
    float time_;
};

using TrackStartListener = std::function<void(int trackIndex)>;
using TrackEndListener = std::function<void(int trackIndex)>;
using TrackCompleteListener = std::function<void(int trackIndex, int loopCount)>;
using TrackEventListener = std::function<void(int trackIndex, const SkeletonEvent& event)>;

// An animation playing or waiting on a track. The state owns it; a pointer stays valid until
// the entry has ended (its end was reported) and the next update has begun.
class TrackEntry {
public:
    const SkeletonClip* getAnimation() const { return animation_; }
    bool getLoop() const { return loop_; }
    float getDelay() const { return delay_; }
    // Seconds played (may run past the duration; negative while a queued entry waits).
    float getTime() const { return time_; }
    float getEndTime() const { return endTime_; }
    float getMixDuration() const { return mixDuration_; }
    TrackEntry* getNext() const { return next_; }

    // Entry listeners run before the state's listeners of the same kind.
    void setStartListener(TrackStartListener listener) { onStart_ = std::move(listener); }
    void setEndListener(TrackEndListener listener) { onEnd_ = std::move(listener); }
    void setCompleteListener(TrackCompleteListener listener) { onComplete_ = std::move(listener); }
    void setEventListener(TrackEventListener listener) { onEvent_ = std::move(listener); }

private:
    friend class AnimationState;
    const SkeletonClip* animation_ = nullptr;
    bool loop_ = false;
    float delay_ = 0;
    float time_ = 0;
    float lastTime_ = -1;  // before the first apply, so keys at time 0 fire
    float endTime_ = 0;
    float mixTime_ = 0;
    float mixDuration_ = 0;
    TrackEntry* next_ = nullptr;      // queued after this one
    TrackEntry* previous_ = nullptr;  // faded out under this one
    TrackStartListener onStart_;
    TrackEndListener onEnd_;
    TrackCompleteListener onComplete_;
    TrackEventListener onEvent_;
};

class AnimationState {
public:
    static constexpr int kMaxTracks = 64;

    explicit AnimationState(std::shared_ptr<const SkeletonData> data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    // Cross-fade time when `to` replaces `from` on a track (0 when never set). Unknown
    // names are stored all the same.
    void setMix(const std::string& from, const std::string& to, float duration);
    float getMix(const SkeletonClip* from, const SkeletonClip* to) const;
    void setDefaultMix(float duration) { defaultMix_ = duration; }

    // Replaces the track's entry and its queue; the old entry's end and the new entry's
    // start are reported at once. Null (logged) for an unknown name or a bad track index.
    TrackEntry* setAnimation(int trackIndex, const std::string& name, bool loop);
    TrackEntry* setAnimation(int trackIndex, const SkeletonClip* animation, bool loop);
    // Queues after the track's last entry. A positive delay starts it that many seconds of
    // the previous entry's time after that entry started; a delay <= 0 starts it when the
    // previous entry's duration ends, less their mix time, plus the delay. On an empty
    // track it starts at once. Null (logged) for an unknown name or a bad track index.
    TrackEntry* addAnimation(int trackIndex, const std::string& name, bool loop, float delay);
    TrackEntry* addAnimation(int trackIndex, const SkeletonClip* animation, bool loop, float delay);
    // Null when the track holds nothing.
    TrackEntry* getCurrent(int trackIndex) const;
    void clearTrack(int trackIndex);
    void clearTracks();

    // Multiplies every time step; 1 by default.
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    void setStartListener(TrackStartListener listener) { onStart_ = std::move(listener); }
    void setEndListener(TrackEndListener listener) { onEnd_ = std::move(listener); }
    void setCompleteListener(TrackCompleteListener listener) { onComplete_ = std::move(listener); }
    void setEventListener(TrackEventListener listener) { onEvent_ = std::move(listener); }

    // Advances every track by dt (times the time scale) and moves to queued entries whose
    // time has come; a one-shot entry with nothing queued ends once it is past its duration.
    void update(float dt);
    // Poses the skeleton from every track (cross-fading where a mix is running) and reports
    // the events and completed loops passed since the previous apply.
    void apply(Skeleton& skeleton);

private:
    TrackEntry* newEntry(const SkeletonClip* animation, bool loop);
    void setCurrent(int trackIndex, TrackEntry* entry);
    void disposeChain(TrackEntry* entry);
    void dispose(TrackEntry* entry);
    bool validTrack(int trackIndex, const char* what) const;
    TrackEntry* tracks(int trackIndex) const;
    void fireStart(int track, TrackEntry* entry);
    void fireEnd(int track, TrackEntry* entry);

    std::shared_ptr<const SkeletonData> data_;
    std::vector<TrackEntry*> tracks_;
    std::vector<std::unique_ptr<TrackEntry>> live_;      // every entry not yet disposed
    std::vector<std::unique_ptr<TrackEntry>> disposed_;  // freed at the next update
    std::map<std::pair<std::string, std::string>, float> mixes_;
    float defaultMix_ = 0;
    float timeScale_ = 1;
    bool updating_ = false;
    TrackStartListener onStart_;
    TrackEndListener onEnd_;
    TrackCompleteListener onComplete_;
    TrackEventListener onEvent_;
};

}  // namespace engine
