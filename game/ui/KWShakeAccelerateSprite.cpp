// The shake sprite: its listener, the per-frame threshold test and the bobbing hint.
#include "game/ui/KWShakeAccelerateSprite.h"

#include <cmath>
#include <new>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Accelerometer.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerAcceleration.h"
#include "game/ui/TQUtilities.h"

namespace {

// The arrows live on the sprite's parent; take them away unless that parent is being
// destroyed right now (it is then dropping its children itself).
void removeFromLiveParent(engine::Node* node) {
    // A null node, such as an arrow that was not created, is accepted here, so callers need no
    // check of their own.
    if (!node) return;
    engine::Node* parent = node->getParent();
    if (parent && parent->referenceCount() > 0) node->removeFromParentAndCleanup(true);
}

}  // namespace

// Returns null for a missing or empty name. Otherwise the new sprite loads its picture first, and
// only a loaded one gets initSprite, so the per-frame test is not scheduled on a sprite that
// failed to load. Both outcomes end in keepIfInitialised, which is told through `made` whether the
// sprite is usable.
KWShakeAccelerateSprite* KWShakeAccelerateSprite::spriteWithFileName(const char* fileName) {
    if (!fileName || !*fileName) {
        engine::logWarning("KWShakeAccelerateSprite: no picture name given");
        return nullptr;
    }
    auto* sprite = new (std::nothrow) KWShakeAccelerateSprite();
    // The short circuit keeps a failed nothrow allocation from being dereferenced.
    const bool made = sprite && sprite->engine::Sprite::init(std::string(fileName));
    if (made) sprite->initSprite();
    return engine::keepIfInitialised(sprite, made);
}

KWShakeAccelerateSprite::~KWShakeAccelerateSprite() {
    // The listener's callback captures a raw `this`, and other holders of a reference can keep the
    // listener alive longer than the sprite, so the callback is cleared first.
    if (accelerationListener) accelerationListener->onAcceleration = nullptr;
    removeFromLiveParent(firstTip.get());
    removeFromLiveParent(secondTip.get());
}

void KWShakeAccelerateSprite::initSprite() {
    delegate = nullptr;
    touchEnabled = false;
    accelerometerEnabled = false;
    xReading = yReading = zReading = 0;
    // Same unit as the readings, hundredths of g: 150 stands for 1.5 g.
    xThreshold = yThreshold = zThreshold = 150;
    firstTipBase = secondTipBase = engine::Vec2();
    tipMaximum = 30;
    tipOffset = 0;
    tipMovingDown = false;
    scheduleUpdate();
}

bool KWShakeAccelerateSprite::ccTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

// Only stores the reading; update does the judging. Readings can therefore arrive at any rate
// while the delegate is called at most once per frame.
void KWShakeAccelerateSprite::didAccelerate(engine::Acceleration* acceleration, engine::Event*) {
    if (!acceleration || !accelerometerEnabled) return;
    // Scales g to hundredths to match the thresholds: -1.62 g is stored as -162, and its absolute
    // value passes 150.
    xReading = static_cast<float>(100.0 * acceleration->x);
    yReading = static_cast<float>(100.0 * acceleration->y);
    zReading = static_cast<float>(100.0 * acceleration->z);
}

void KWShakeAccelerateSprite::onEnter() {
    engine::Sprite::onEnter();
}

void KWShakeAccelerateSprite::onExit() {
    engine::Sprite::onExit();
    if (accelerometerEnabled && accelerationListener) {
        engine::EventDispatcher::instance().removeEventListener(accelerationListener.get());
        accelerationListener = nullptr;
    }
}

void KWShakeAccelerateSprite::update(float) {
    if (!accelerometerEnabled) return;
    // Each axis is judged alone, not the length of the vector: 1.2 g on both x and y gives 120 and
    // 120 and reports nothing. The last reading stays in force until another replaces it, so one
    // strong reading can be reported on several frames.
    if (std::fabs(xReading) >= xThreshold || std::fabs(yReading) >= yThreshold ||
        std::fabs(zReading) >= zThreshold) {
        if (delegate) delegate->didShakeSprite(this);
    }
}

void KWShakeAccelerateSprite::setTouchEnabled(bool) {}

void KWShakeAccelerateSprite::setAccelerometerEnabled(bool enabled) {
    if (enabled == accelerometerEnabled) return;
    accelerometerEnabled = enabled;
    if (!isRunning()) return;
    auto& dispatcher = engine::EventDispatcher::instance();
    if (enabled) {
        if (accelerationListener) return;
        // The member keeps a reference because removal needs the same listener object later.
        accelerationListener = engine::EventListenerAcceleration::create(
            [this](engine::Acceleration* reading, engine::Event* event) { didAccelerate(reading, event); });
        if (!accelerationListener) {
            engine::logError("KWShakeAccelerateSprite: the acceleration listener could not be made");
            return;
        }
        dispatcher.addEventListenerWithSceneGraphPriority(accelerationListener.get(), this);
        engine::Accelerometer::instance().setEnabled(true);
    } else if (accelerationListener) {
        dispatcher.removeEventListener(accelerationListener.get());
        accelerationListener = nullptr;
    }
}

engine::Vec2 KWShakeAccelerateSprite::getPointInParentNode(engine::Touch* touch, engine::Node* node) const {
    return TQUtilities::getPointInParentNode(touch, node);
}

engine::Rect KWShakeAccelerateSprite::getRect() const {
    const engine::Size& size = getContentSize();
    return engine::Rect(0, 0, size.width, size.height);
}

void KWShakeAccelerateSprite::startAccelerateTipAction() {
    // A second start replaces the arrows instead of leaving the first pair behind.
    unschedule(schedule_selector(KWShakeAccelerateSprite::updateTipSpritePosition));
    // The arrows must leave the parent before the references are dropped, since the references are
    // the only way this class finds them.
    removeFromLiveParent(firstTip.get());
    removeFromLiveParent(secondTip.get());
    firstTip = nullptr;
    secondTip = nullptr;
    if (engine::Node* parent = getParent()) {
        // The arrows are siblings of the sprite, so their places are in the parent's space and are
        // fixed at the start; they do not follow a sprite that moves later. For a 200 by 100
        // sprite at (300, 200) they stand at (180, 200) and (420, 220).
        const engine::Vec2 at = getPosition();
        const engine::Size& size = getContentSize();
        if (engine::Sprite* first = engine::Sprite::create("zzgc_gj_jt_1.png")) {
            firstTipBase = engine::Vec2(at.x - 0.6f * size.width, at.y);
            first->setPosition(firstTipBase);
            parent->addChild(first, 2);
            firstTip = first;
        }
        if (engine::Sprite* second = engine::Sprite::create("zzgc_gj_jt_2.png")) {
            secondTipBase = engine::Vec2(at.x + 0.6f * size.width, at.y + 0.2f * size.height);
            second->setPosition(secondTipBase);
            parent->addChild(second, 2);
            secondTip = second;
        }
    } else {
        engine::logWarning("KWShakeAccelerateSprite: the hint needs the sprite on a parent; none shown");
    }
    tipMaximum = 30;
    tipOffset = 0;
    tipMovingDown = true;
    schedule(schedule_selector(KWShakeAccelerateSprite::updateTipSpritePosition), 0.01f);
}

// The hidden arrows stay on the parent and in the members until the next start or the destructor
// removes them.
void KWShakeAccelerateSprite::stopAccelerateTipAction() {
    unschedule(schedule_selector(KWShakeAccelerateSprite::updateTipSpritePosition));
    if (firstTip) firstTip->setVisible(false);
    if (secondTip) secondTip->setVisible(false);
}

// Moves the offset one unit per call and turns round at both ends: 0, 1, ... 30, 29, ... 0, 1. The
// positions are computed from the stored bases rather than from the current ones, so no error
// builds up.
void KWShakeAccelerateSprite::updateTipSpritePosition(float) {
    tipOffset += tipMovingDown ? 1 : -1;
    if (tipOffset >= tipMaximum) tipMovingDown = false;
    if (tipOffset <= 0) tipMovingDown = true;
    const float offset = static_cast<float>(tipOffset);
    if (firstTip) firstTip->setPosition(firstTipBase.x, firstTipBase.y - offset);
    if (secondTip) secondTip->setPosition(secondTipBase.x, secondTipBase.y - offset);
}
