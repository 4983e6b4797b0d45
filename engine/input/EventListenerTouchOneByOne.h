// A touch listener offered each touch on its own: began claims (true) or declines; the
// claimed touch's moves, end and cancel then come to this listener, whatever it returns.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/input/EventListener.h"

namespace engine {

class Event;
class Touch;

class EventListenerTouchOneByOne : public EventListener {
public:
    ENGINE_CREATE_FUNC(EventListenerTouchOneByOne)
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
    bool init() { return true; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    // A swallowing listener keeps the touches it claims from every later listener.
    void setSwallowTouches(bool swallow) { swallowTouches_ = swallow; }
    bool isSwallowTouches() const { return swallowTouches_; }

    bool checkAvailable() const override { return static_cast<bool>(onTouchBegan); }

    // Ids of the touches this listener has claimed and that have not ended yet.
    const std::vector<int>& getClaimedTouchIds() const { return claimedTouchIds_; }
    bool hasClaimed(int touchId) const {
        return std::find(claimedTouchIds_.begin(), claimedTouchIds_.end(), touchId) !=
               claimedTouchIds_.end();
    }

private:
    friend class EventDispatcher;
    void claim(int touchId) { if (!hasClaimed(touchId)) claimedTouchIds_.push_back(touchId); }
    void unclaim(int touchId) { std::erase(claimedTouchIds_, touchId); }

    bool swallowTouches_ = false;
    std::vector<int> claimedTouchIds_;
};

}  // namespace engine
