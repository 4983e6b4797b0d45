// A sprite the player tips by tilting the device: it turns step by step toward an angle
// that follows the tilt, between a resting angle and a pour angle, and reports the pour once
// tipped far enough; a tap tips it to the pour angle at once.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/input/Acceleration.h"
#include "engine/scene/Sprite.h"
#include "game/ui/KWPourOutAccelerateSpriteDelegate.h"

namespace engine {
class Event;
class EventListenerAcceleration;
class EventListenerTouchOneByOne;
class Touch;
}  // namespace engine

// Only the first orientation is handled; any other value makes the sprite ignore readings.
enum PourOutOrientationEnum : int { kPourOutOrientationDefault = 0 };
// Other values are only stored.
enum PourOutModeEnum : int { kPourOutModeTilt = 0, kPourOutModePoured = 1 };

class KWPourOutAccelerateSprite : public engine::Sprite {
public:
    // Null when the picture cannot be loaded.
    static KWPourOutAccelerateSprite* spriteWithFileName(const char* fileName);
    ~KWPourOutAccelerateSprite() override;

    // The values of a new sprite; switches the device accelerometer on at the frame rate.
    virtual void initSprite();
    // Not owned.
    virtual KWPourOutAccelerateSpriteDelegate* getDelegate() const { return delegate; }
    virtual void setDelegate(KWPourOutAccelerateSpriteDelegate* value) { delegate = value; }
    // A tap inside the content box tips the sprite to the pour angle. Claims every touch;
    // the listener does not swallow, so others still get it.
    virtual bool ccTouchBegan(engine::Touch* touch, engine::Event* event);
    // One tilt step (see the class comment); ignored unless tilting is on, the mode is
    // kPourOutModeTilt and the orientation the default one.
    virtual void didAccelerate(engine::Acceleration* acceleration);

    void onEnter() override;
    void onExit() override;

    bool getAccelerometerStatu() const { return accelerometerEnabled; }
    bool isTouchEnabled() const { return touchEnabled; }
    void setTouchEnabled(bool enabled);
    // Off the stage only the flag changes; the listener follows at the next entry.
    void setAccelerometerEnabled(bool enabled);

    void setPourOutOrientationEnum(PourOutOrientationEnum value) { orientation = value; }
    PourOutOrientationEnum getPourOutOrientationEnum() const { return orientation; }
    // Sets the rotation to `start`; `minimum` is the pour angle (most tipped), `maximum`
    // the resting angle. Only for the default orientation.
    void setPourOutAngleRange(float start, float minimum, float maximum);
    // Poured switches touch and tilting off; tilt sets the tilting flag and clears the touch
    // flag without registering or removing a listener.
    void setSpritePourOutMode(PourOutModeEnum value);
    PourOutModeEnum getSpritePourOutMode() const { return mode; }
    float getTargetAngle() const { return targetAngle; }

    // Reports the finished pour; run at the end of the tap rotation.
    void startSpritePourOutInTouchCallFunc();
    void tipSpriteRemoveCallFunc(engine::Node* node);

    // The touch in `node`'s space, and the content box (0, 0, width, height).
    engine::Vec2 getPointInParentNode(engine::Touch* touch, engine::Node* node) const;
    engine::Rect getRect() const;

    // The swinging hint beside the sprite, added to the sprite's parent (none without one).
    void startAccelerateTipAction();
    void stopAccelerateTipAction();
    void updateTipSpriteRotation(float dt);
    engine::Sprite* getTipSprite() const { return tipSprite.get(); }

    KWPourOutAccelerateSprite() = default;

protected:
    void addTouchListener();
    void removeTouchListener();
    void addAccelerationListener();
    void removeAccelerationListener();

    KWPourOutAccelerateSpriteDelegate* delegate = nullptr;  // not owned
    // Held so the hint can be taken off the parent even after the parent let it go.
    engine::RefPtr<engine::Sprite> tipSprite;
    engine::RefPtr<engine::EventListenerAcceleration> accelerationListener;
    bool touchEnabled = true;
    bool accelerometerEnabled = true;
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener;
    PourOutOrientationEnum orientation = kPourOutOrientationDefault;
    PourOutModeEnum mode = kPourOutModeTilt;
    float minAngle = 0;
    float maxAngle = 0;
    float targetAngle = 0;
    float rotationStep = 2;
    float targetThreshold = 20;
    int tipMaximum = 40;
    int tipAngle = 0;
    bool tipIncreasing = false;
};
