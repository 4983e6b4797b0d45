// Layer set-up and the listeners behind its touch, key and accelerometer switches.
#include "engine/scene/Layer.h"

#include "engine/director/Director.h"
#include "engine/input/Accelerometer.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerAcceleration.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchAllAtOnce.h"
#include "engine/input/EventListenerTouchOneByOne.h"

namespace engine {

// Turns each input switch into a listener registered with the shared EventDispatcher, whose
// callbacks forward to the layer's virtual handlers, so a subclass only overrides the handlers it
// needs. The flags record what is switched on, and the RefPtr members keep the matching listeners
// so they can be removed later. The callbacks capture a raw pointer to the layer, which is why the
// destructor takes the listeners out of the dispatcher before the members are released.
Layer::~Layer() {
    EventDispatcher& dispatcher = EventDispatcher::instance();
    dispatcher.removeEventListener(touchListener_.get());
    dispatcher.removeEventListener(keyboardListener_.get());
    dispatcher.removeEventListener(accelerationListener_.get());
}

bool Layer::init() {
    if (!Node::init()) return false;
    ignoreAnchorPointForPosition(true);
    // Read once, at set-up; a subclass that wants another size sets it after this call.
    setContentSize(Director::instance().getWinSize());
    return true;
}

// --- touches ---------------------------------------------------------------------------------

void Layer::registerTouchListener() {
    // Drops the old listener first, so registering again after a mode change does not leave two of
    // them delivering the same touches.
    unregisterTouchListener();
    if (touchMode_ == TouchMode::OneByOne) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallowsTouches_);
        // Unlike the other callbacks this one passes a result back, the handler's answer on
        // whether it claims the touch.
        listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        touchListener_ = listener;
    } else {
        auto* listener = EventListenerTouchAllAtOnce::create();
        listener->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) { onTouchesBegan(t, e); };
        listener->onTouchesMoved = [this](const std::vector<Touch*>& t, Event* e) { onTouchesMoved(t, e); };
        listener->onTouchesEnded = [this](const std::vector<Touch*>& t, Event* e) { onTouchesEnded(t, e); };
        listener->onTouchesCancelled = [this](const std::vector<Touch*>& t, Event* e) {
            onTouchesCancelled(t, e);
        };
        touchListener_ = listener;
    }
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(touchListener_.get(), this);
}

void Layer::unregisterTouchListener() {
    if (!touchListener_) return;
    // Needs the pointer, so it comes before the reference is cleared.
    EventDispatcher::instance().removeEventListener(touchListener_.get());
    touchListener_ = nullptr;
}

void Layer::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    if (enabled)
        registerTouchListener();
    else
        unregisterTouchListener();
}

void Layer::setTouchMode(TouchMode mode) {
    if (mode == touchMode_) return;
    touchMode_ = mode;
    // With touches off the mode is only stored, and the next setTouchEnabled(true) picks it up.
    if (touchEnabled_) registerTouchListener();
}

void Layer::setSwallowsTouches(bool swallow) {
    if (swallow == swallowsTouches_) return;
    swallowsTouches_ = swallow;
    // The live listener is changed in place. The cast relies on the mode check: setTouchMode()
    // replaces the listener whenever the mode changes, so in one-by-one mode it has this type. In
    // all-at-once mode the value is just kept for the next one-by-one listener.
    if (touchEnabled_ && touchMode_ == TouchMode::OneByOne)
        static_cast<EventListenerTouchOneByOne*>(touchListener_.get())->setSwallowTouches(swallow);
}

bool Layer::onTouchBegan(Touch*, Event*) { return false; }
void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}
void Layer::onTouchCancelled(Touch*, Event*) {}
void Layer::onTouchesBegan(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesMoved(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesEnded(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesCancelled(const std::vector<Touch*>&, Event*) {}

// --- keys ------------------------------------------------------------------------------------

void Layer::setKeypadEnabled(bool enabled) {
    // Without this check, switching on twice would overwrite keyboardListener_ while the first
    // listener was still registered, leaving no pointer to remove it by.
    if (enabled == keypadEnabled_) return;
    keypadEnabled_ = enabled;
    EventDispatcher& dispatcher = EventDispatcher::instance();
    if (enabled) {
        auto* listener = EventListenerKeyboard::create();
        listener->onKeyPressed = [this](KeyCode code, Event* e) { onKeyPressed(code, e); };
        listener->onKeyReleased = [this](KeyCode code, Event* e) { onKeyReleased(code, e); };
        keyboardListener_ = listener;
        dispatcher.addEventListenerWithSceneGraphPriority(listener, this);
    } else {
        dispatcher.removeEventListener(keyboardListener_.get());
        keyboardListener_ = nullptr;
    }
}

void Layer::onKeyPressed(KeyCode, Event*) {}

// Back and menu act on release, not on press. An override that does not call this version no
// longer gets keyBackClicked() or keyMenuClicked().
void Layer::onKeyReleased(KeyCode code, Event*) {
    if (code == KeyCode::Back)
        keyBackClicked();
    else if (code == KeyCode::Menu)
        keyMenuClicked();
}

// --- accelerometer ---------------------------------------------------------------------------

void Layer::setAccelerometerEnabled(bool enabled) {
    if (enabled == accelerometerEnabled_) return;
    accelerometerEnabled_ = enabled;
    EventDispatcher& dispatcher = EventDispatcher::instance();
    if (enabled) {
        // The device is switched on before the listener is added; the matching branch below
        // removes only this layer's listener.
        Accelerometer::instance().setEnabled(true);
        auto* listener = EventListenerAcceleration::create(
            [this](Acceleration* reading, Event* e) { onAcceleration(reading, e); });
        accelerationListener_ = listener;
        dispatcher.addEventListenerWithSceneGraphPriority(listener, this);
    } else {
        dispatcher.removeEventListener(accelerationListener_.get());
        accelerationListener_ = nullptr;
    }
}

// Goes to the shared Accelerometer instance, so the interval is not private to this layer, and it
// is passed on whether or not this layer is listening.
void Layer::setAccelerometerInterval(double seconds) { Accelerometer::instance().setInterval(seconds); }

void Layer::onAcceleration(Acceleration*, Event*) {}

}  // namespace engine
