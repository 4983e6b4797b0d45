// The tilt-to-pour sprite: listeners, the tilt steps, the tap pour and the swinging hint.
#include "game/ui/KWPourOutAccelerateSprite.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Accelerometer.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerAcceleration.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "game/ui/TQUtilities.h"

namespace {

// The hint lives on the sprite's parent; take it away unless that parent is being destroyed
// right now (it is then dropping its children itself).
void removeFromLiveParent(engine::Node* node) {
    if (!node) return;
    engine::Node* parent = node->getParent();
    if (parent && parent->referenceCount() > 0) node->removeFromParentAndCleanup(true);
}

}  // namespace

// The defaults are set only once the picture has initialised the sprite. A failed allocation or
// picture leaves made false, which keepIfInitialised receives together with the pointer.
KWPourOutAccelerateSprite* KWPourOutAccelerateSprite::spriteWithFileName(const char* fileName) {
    if (!fileName || !*fileName) {
        engine::logWarning("KWPourOutAccelerateSprite: no picture name given");
        return nullptr;
    }
    auto* sprite = new (std::nothrow) KWPourOutAccelerateSprite();
    const bool made = sprite && sprite->engine::Sprite::init(std::string(fileName));
    if (made) sprite->initSprite();
    return engine::keepIfInitialised(sprite, made);
}

KWPourOutAccelerateSprite::~KWPourOutAccelerateSprite() {
    // The listeners may outlive this sprite in a dispatcher pass; they must not call back.
    if (touchListener) touchListener->onTouchBegan = nullptr;
    if (accelerationListener) accelerationListener->onAcceleration = nullptr;
    // The hint is a sibling on the parent, not a child, so it would not go away with this sprite
    // by itself.
    removeFromLiveParent(tipSprite.get());
}

// Writes the flags directly because nothing is registered yet; onEnter reads them to add the
// listeners. With the range and target all 0, a sprite at rotation 0 does not move on tilting
// until setPourOutAngleRange gives it room.
void KWPourOutAccelerateSprite::initSprite() {
    delegate = nullptr;
    tipSprite = nullptr;
    touchEnabled = true;
    accelerometerEnabled = true;
    orientation = kPourOutOrientationDefault;
    mode = kPourOutModeTilt;
    minAngle = 0;
    maxAngle = 0;
    targetAngle = 0;
    rotationStep = 2;
    targetThreshold = 20;
    tipMaximum = 40;
    tipAngle = 0;
    tipIncreasing = false;
    engine::Accelerometer::instance().setEnabled(true);
    // Asks for readings at the frame interval. didAccelerate turns the sprite by at most
    // rotationStep per reading, so this interval also sets how fast it can pour.
    engine::Accelerometer::instance().setInterval(engine::Director::instance().getAnimationInterval());
}

void KWPourOutAccelerateSprite::addTouchListener() {
    // At most one listener is held; a second one would handle each tap twice.
    if (touchListener) return;
    touchListener = engine::EventListenerTouchOneByOne::create();
    if (!touchListener) {
        engine::logError("KWPourOutAccelerateSprite: the touch listener could not be made");
        return;
    }
    // ccTouchBegan returns true even for touches outside the picture, so swallowing would keep
    // them from whatever lies beneath.
    touchListener->setSwallowTouches(false);
    touchListener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return ccTouchBegan(t, e); };
    engine::EventDispatcher::instance().addEventListenerWithSceneGraphPriority(touchListener.get(), this);
}

void KWPourOutAccelerateSprite::removeTouchListener() {
    if (!touchListener) return;
    engine::EventDispatcher::instance().removeEventListener(touchListener.get());
    touchListener = nullptr;
}

void KWPourOutAccelerateSprite::addAccelerationListener() {
    if (accelerationListener) return;
    accelerationListener = engine::EventListenerAcceleration::create(
        [this](engine::Acceleration* reading, engine::Event*) { didAccelerate(reading); });
    if (!accelerationListener) {
        engine::logError("KWPourOutAccelerateSprite: the acceleration listener could not be made");
        return;
    }
    engine::EventDispatcher::instance().addEventListenerWithSceneGraphPriority(accelerationListener.get(), this);
}

void KWPourOutAccelerateSprite::removeAccelerationListener() {
    if (!accelerationListener) return;
    engine::EventDispatcher::instance().removeEventListener(accelerationListener.get());
    accelerationListener = nullptr;
}

void KWPourOutAccelerateSprite::onEnter() {
    if (touchEnabled) addTouchListener();
    engine::Sprite::onEnter();
    if (accelerometerEnabled) addAccelerationListener();
}

void KWPourOutAccelerateSprite::onExit() {
    // Both listeners go whatever the flags say, and the flags stay as they are, so the next
    // onEnter registers the same inputs again.
    removeTouchListener();
    engine::Sprite::onExit();
    removeAccelerationListener();
}

void KWPourOutAccelerateSprite::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled) return;
    // Off the stage the entry registers it; registering here as well would report taps twice.
    if (enabled && isRunning()) {
        addTouchListener();
    } else if (!enabled) {
        removeTouchListener();
    }
    touchEnabled = enabled;
}

void KWPourOutAccelerateSprite::setAccelerometerEnabled(bool enabled) {
    if (enabled == accelerometerEnabled) return;
    // Off the stage only the flag changes, and onEnter acts on it later. didAccelerate checks the
    // flag as well.
    accelerometerEnabled = enabled;
    if (!isRunning()) return;
    if (enabled) {
        addAccelerationListener();
    } else {
        removeAccelerationListener();
    }
}

// The minimum is the angle at which the sprite counts as poured, the maximum its resting angle.
// The start is not clamped: it should lie within the range, because didAccelerate turns the sprite
// only while its rotation is inside.
void KWPourOutAccelerateSprite::setPourOutAngleRange(float start, float minimum, float maximum) {
    if (orientation != kPourOutOrientationDefault) return;
    if (minimum > maximum) {
        engine::logWarning("KWPourOutAccelerateSprite: pour angle %g above resting angle %g; swapped",
                           minimum, maximum);
        // The clamp in didAccelerate relies on minAngle not exceeding maxAngle.
        std::swap(minimum, maximum);
    }
    setRotation(start);
    minAngle = minimum;
    maxAngle = maximum;
}

void KWPourOutAccelerateSprite::setSpritePourOutMode(PourOutModeEnum value) {
    mode = value;
    // Both inputs go off so that no further tap or tilt can start a second pour.
    if (value == kPourOutModePoured) {
        setTouchEnabled(false);
        setAccelerometerEnabled(false);
    } else if (value == kPourOutModeTilt) {
        accelerometerEnabled = true;
        touchEnabled = false;
    }
}

// Works in two stages: a reading may move targetAngle, then the rotation follows it by one step.
// The sprite thus turns smoothly even when the reading jumps, and goes on turning towards the old
// target when a reading is ignored.
void KWPourOutAccelerateSprite::didAccelerate(engine::Acceleration* acceleration) {
    if (!acceleration || !accelerometerEnabled || mode != kPourOutModeTilt ||
        orientation != kPourOutOrientationDefault) {
        return;
    }
    // The delegate may drop the last reference to this sprite.
    engine::RefPtr<KWPourOutAccelerateSprite> self(this);
    if (acceleration->x < 0) {
        // Only negative x sets a target. With a range of -90 to 0 and a target of 0, x -0.05 asks
        // for -15 and is ignored as within the threshold of 20, x -0.2 gives -60, and x -0.5 asks
        // for -150 and is held at -90.
        const float wanted = static_cast<float>(300.0 * acceleration->x);
        // Small wobbles of the hand would make the sprite jitter; only clear changes count.
        if (std::fabs(targetAngle - wanted) > targetThreshold) {
            targetAngle = std::max(minAngle, std::min(wanted, maxAngle));
        }
    }
    const float rotation = getRotation();
    if (rotation >= minAngle && rotation <= maxAngle) {
        // Stopping once within a step of the target prevents swinging back and forth across it:
        // with target -60 and step 2, the sprite rests at -58.
        const bool far = std::fabs(rotation - targetAngle) > rotationStep;
        if (targetAngle >= rotation && far) {
            setRotation(std::min(rotation + rotationStep, maxAngle));
        } else if (targetAngle < rotation && far) {
            const float next = rotation - rotationStep;
            // Within one step of the pour angle counts as poured, whatever angle the sprite
            // started from, so an odd start angle cannot leave it stuck just short of it.
            if (next <= minAngle + rotationStep) {
                // With minAngle -90 and step 2, a sprite at -86 gets next -88, which meets the
                // limit of -88 and finishes there. From -85 it first goes to -87, then finishes at
                // -89.
                setRotation(std::max(next, minAngle));
                setTouchEnabled(false);
                setAccelerometerEnabled(false);
                // Input is already off here, so the finish is reported once, and a delegate that
                // switches input back on is not overruled afterwards. The return keeps a rotation
                // report from following the finish.
                if (delegate) delegate->didFinishPourOut(this);
                return;
            }
            setRotation(next);
        }
    }
    // Sent for each accepted reading that does not finish the pour, even when the rotation stayed
    // the same.
    if (delegate) delegate->didChangePourOutRotation(getRotation());
}

bool KWPourOutAccelerateSprite::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    const engine::Vec2 point = getPointInParentNode(touch, this);
    // getRect starts at 0, 0, so the point has to be in the sprite's own coordinates, not the
    // parent's.
    if (getRect().containsPoint(point)) {
        // Turns at 100 degrees a second whatever the distance: from 0 to -90 takes 0.9 s.
        const float seconds = std::fabs(getRotation() - minAngle) / 100.0f;
        runAction(engine::Sequence::create(
            engine::RotateTo::create(seconds, minAngle),
            engine::CallFunc::create([this] { startSpritePourOutInTouchCallFunc(); })));
        // Switches both inputs off while the turn runs; a tilt step would otherwise work against
        // RotateTo, and another tap would queue a second finish.
        setSpritePourOutMode(kPourOutModePoured);
    }
    return true;
}

// Ends the tap pour once the turn is complete. Unlike the tilt path, this one sends the delegate
// no rotation reports on the way.
void KWPourOutAccelerateSprite::startSpritePourOutInTouchCallFunc() {
    if (delegate) delegate->didFinishPourOut(this);
}

void KWPourOutAccelerateSprite::tipSpriteRemoveCallFunc(engine::Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}

engine::Vec2 KWPourOutAccelerateSprite::getPointInParentNode(engine::Touch* touch, engine::Node* node) const {
    return TQUtilities::getPointInParentNode(touch, node);
}

engine::Rect KWPourOutAccelerateSprite::getRect() const {
    const engine::Size& size = getContentSize();
    return engine::Rect(0, 0, size.width, size.height);
}

void KWPourOutAccelerateSprite::startAccelerateTipAction() {
    // A second start replaces the first hint instead of leaving it behind on the parent.
    stopAccelerateTipAction();
    if (engine::Node* parent = getParent()) {
        engine::Sprite* tip = engine::Sprite::create("zzgc_gj_zsjt.png");
        if (tip) {
            // The position is copied once, so the hint does not follow if the sprite moves later.
            // As a sibling it also keeps its own rotation when the sprite turns.
            tip->setPosition(getPosition());
            parent->addChild(tip, 15);
            tipSprite = tip;
        }
    } else {
        engine::logWarning("KWPourOutAccelerateSprite: the hint needs the sprite on a parent; none shown");
    }
    tipMaximum = 40;
    tipAngle = 0;
    tipIncreasing = true;
    // The timer runs even when no hint could be made; updateTipSpriteRotation checks for that on
    // each tick.
    schedule(schedule_selector(KWPourOutAccelerateSprite::updateTipSpriteRotation), 0.01f);
}

void KWPourOutAccelerateSprite::stopAccelerateTipAction() {
    // The timer stops first, and the pointer is cleared after removal so that a repeated stop
    // finds nothing left to remove.
    unschedule(schedule_selector(KWPourOutAccelerateSprite::updateTipSpriteRotation));
    if (tipSprite) {
        tipSprite->removeFromParentAndCleanup(true);
        tipSprite = nullptr;
    }
}

// Swings between 0 and tipMaximum, one degree a tick: after reaching 40 the next tick gives 39,
// and after 0 it gives 1, so a full swing takes 80 ticks. The sign is flipped when applied, so the
// hint leans towards negative angles, as a tilt does.
void KWPourOutAccelerateSprite::updateTipSpriteRotation(float) {
    tipAngle += tipIncreasing ? 1 : -1;
    if (tipAngle >= tipMaximum) tipIncreasing = false;
    if (tipAngle <= 0) tipIncreasing = true;
    if (tipSprite) tipSprite->setRotation(static_cast<float>(-tipAngle));
}
