// A sprite that reports a shake on every frame while the device's acceleration on any axis
// is at least 1.5 g, with a bobbing two-arrow hint beside it.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/input/Acceleration.h"
#include "engine/scene/Sprite.h"
#include "game/ui/KWShakeAccelerateSpriteDelegate.h"

namespace engine {
class Event;
class EventListenerAcceleration;
class Touch;
}  // namespace engine

class KWShakeAccelerateSprite : public engine::Sprite {
public:
    // Null when the picture cannot be loaded.
    static KWShakeAccelerateSprite* spriteWithFileName(const char* fileName);
    ~KWShakeAccelerateSprite() override;

    // The values of a new sprite; starts the per-frame shake test.
    virtual void initSprite();
    // Not owned.
    virtual KWShakeAccelerateSpriteDelegate* getDelegate() const { return delegate; }
    virtual void setDelegate(KWShakeAccelerateSpriteDelegate* value) { delegate = value; }
    // No listener ever calls it.
    virtual bool ccTouchBegan(engine::Touch* touch, engine::Event* event);
    // Stores the reading (in hundredths of g) while the accelerometer flag is on.
    virtual void didAccelerate(engine::Acceleration* acceleration, engine::Event* event);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    bool getAccelerometerStatu() const { return accelerometerEnabled; }
    // Does nothing: the sprite takes no touches.
    void setTouchEnabled(bool enabled);
    // Registers a listener (and switches the device accelerometer on) only while the sprite
    // is on the stage; off the stage only the flag changes and no reading will arrive.
    void setAccelerometerEnabled(bool enabled);

    engine::Vec2 getPointInParentNode(engine::Touch* touch, engine::Node* node) const;
    engine::Rect getRect() const;

    // Two arrows on the sprite's parent bob 30 units down and back; stopping hides them.
    void startAccelerateTipAction();
    void stopAccelerateTipAction();
    void updateTipSpritePosition(float dt);
    engine::Sprite* getFirstTipSprite() const { return firstTip.get(); }
    engine::Sprite* getSecondTipSprite() const { return secondTip.get(); }

    KWShakeAccelerateSprite() = default;

protected:
    KWShakeAccelerateSpriteDelegate* delegate = nullptr;  // not owned
    engine::RefPtr<engine::EventListenerAcceleration> accelerationListener;
    bool touchEnabled = false;
    bool accelerometerEnabled = false;
    float xReading = 0, xThreshold = 150;
    float yReading = 0, yThreshold = 150;
    float zReading = 0, zThreshold = 150;
    // Held so the arrows can be taken off the parent when this sprite goes.
    engine::RefPtr<engine::Sprite> firstTip, secondTip;
    engine::Vec2 firstTipBase, secondTipBase;
    int tipMaximum = 30;
    int tipOffset = 0;
    bool tipMovingDown = false;
};
