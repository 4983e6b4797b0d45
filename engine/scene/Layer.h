// A full-window node with per-layer switches for touches, keys and the accelerometer; each
// switch registers a listener bound to the layer that calls the virtual handlers below.
#pragma once

#include <vector>

#include "engine/input/Acceleration.h"
#include "engine/input/EventListener.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Node.h"

namespace engine {

class Event;
class Touch;

class Layer : public Node {
public:
    ENGINE_CREATE_FUNC(Layer)
    Layer() = default;
    ~Layer() override;
    // Ignores the anchor for position; content size = the window size.
    bool init() override;

    // --- touches ----------------------------------------------------------------------------
    enum class TouchMode { OneByOne, AllAtOnce };
    // Registers (or removes) one listener at the layer's scene-graph priority. One-by-one
    // by default, not swallowing.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Changing either while touches are on re-registers the listener.
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return touchMode_; }
    void setSwallowsTouches(bool swallow);
    bool isSwallowsTouches() const { return swallowsTouches_; }
    // One-by-one handlers: return true from began to claim the touch (default declines).
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // All-at-once handlers.
    virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event);

    // --- keys -------------------------------------------------------------------------------
    virtual void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }
    virtual void onKeyPressed(KeyCode code, Event* event);
    // The default calls keyBackClicked for the back key and keyMenuClicked for the menu key.
    virtual void onKeyReleased(KeyCode code, Event* event);
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}

    // --- accelerometer ----------------------------------------------------------------------
    // Switching on also switches the device accelerometer on; switching off leaves it on for
    // other listeners.
    virtual void setAccelerometerEnabled(bool enabled);
    bool isAccelerometerEnabled() const { return accelerometerEnabled_; }
    void setAccelerometerInterval(double seconds);
    virtual void onAcceleration(Acceleration* reading, Event* event);

private:
    void registerTouchListener();
    void unregisterTouchListener();

    bool touchEnabled_ = false;
    TouchMode touchMode_ = TouchMode::OneByOne;
    bool swallowsTouches_ = false;
    bool keypadEnabled_ = false;
    bool accelerometerEnabled_ = false;
    // Owned here and by the dispatcher; their callbacks reach this layer only while
    // registered, and the layer unregisters them before it goes.
    RefPtr<EventListener> touchListener_;
    RefPtr<EventListener> keyboardListener_;
    RefPtr<EventListener> accelerationListener_;
};

}  // namespace engine
