// The draggable tool sprite: hit box, claim of the touch, following the finger and the
// drag reports.
#include "game/ui/KWTouchableSprite.h"

#include <new>
#include <string>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "game/ui/TQUtilities.h"

// Loads the picture before setting the defaults. The result is autoreleased, so a caller has to
// retain it or add it to a parent to keep it.
KWTouchableSprite* KWTouchableSprite::create(const char* fileName) {
    if (!fileName || !*fileName) {
        engine::logWarning("KWTouchableSprite: no picture name given");
        return nullptr;
    }
    auto* sprite = new (std::nothrow) KWTouchableSprite();
    if (!sprite) return nullptr;
    if (!sprite->engine::Sprite::init(std::string(fileName))) {
        // Not yet autoreleased at this point, so a plain delete is the right way to drop it.
        delete sprite;
        return nullptr;
    }
    sprite->initSprite();
    sprite->autorelease();
    return sprite;
}

KWTouchableSprite* KWTouchableSprite::spriteWithFileName(const char* fileName) {
    return create(fileName);
}

KWTouchableSprite::~KWTouchableSprite() {
    // The node's own destructor drops the listener from the dispatcher; make sure its
    // callbacks can never reach a dying sprite before that.
    if (touchListener) {
        touchListener->onTouchBegan = nullptr;
        touchListener->onTouchMoved = nullptr;
        touchListener->onTouchEnded = nullptr;
        touchListener->onTouchCancelled = nullptr;
    }
}

// Leaves the delegate and the touch listener as they are. Resetting hasCustomRect brings back the
// hit box derived from the content size.
void KWTouchableSprite::initSprite() {
    touchEnabled = true;
    isTouching = false;
    lastTouchPoint = engine::Vec2();
    customRect = engine::Rect();
    hasCustomRect = false;
    moveDelegateOnExit = true;
    touchableSpritePriority = 1;
    needUsedToolLevel = -1;
}

void KWTouchableSprite::onEnter() {
    engine::Sprite::onEnter();
    // One listener for the sprite's whole life: the dispatcher pauses it while the sprite
    // is off stage and resumes it on entry, so a fresh one per entry would only pile up
    // duplicate reports.
    if (!touchListener) {
        touchListener = engine::EventListenerTouchOneByOne::create();
        if (!touchListener) {
            engine::logError("KWTouchableSprite: the touch listener could not be made");
            return;
        }
        // A touch claimed by onTouchBegan is not passed on to the listeners behind this one, so a
        // drag does not also work what lies under the sprite.
        touchListener->setSwallowTouches(true);
        touchListener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
        touchListener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
        touchListener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
        touchListener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
    }
    if (!touchListener->isRegistered()) {
        // Scene graph priority ties the listener to this node: sprites drawn on top are asked
        // first.
        engine::EventDispatcher::instance().addEventListenerWithSceneGraphPriority(touchListener.get(), this);
    }
}

void KWTouchableSprite::onExit() {
    engine::Sprite::onExit();
}

void KWTouchableSprite::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled) return;
    touchEnabled = enabled;
    // Clearing the flag makes the rest of that finger's events be ignored even if touch is
    // switched on again before it lifts.
    if (!enabled) isTouching = false;
}

void KWTouchableSprite::setRect(const engine::Rect& rect) {
    customRect = rect;
    hasCustomRect = true;
}

// Without a custom rectangle, each side shorter than the minimum is grown to it and the extra is
// split evenly on both sides. With a minimum of 50, a 30 by 80 picture gives (-10, 0, 50, 80), so
// small tools stay easy to hit.
engine::Rect KWTouchableSprite::getRect() const {
    if (hasCustomRect) return customRect;
    const engine::Size& size = getContentSize();
    const float minimum = shouldShowHighRetinaImages() ? 100.0f : 50.0f;
    const float w = size.width > minimum ? size.width : minimum;
    const float h = size.height > minimum ? size.height : minimum;
    return engine::Rect(-(w - size.width) / 2, -(h - size.height) / 2, w, h);
}

bool KWTouchableSprite::shouldShowHighRetinaImages() const {
    const engine::Director& director = engine::Director::instance();
    switch (director.getTargetPlatform()) {
        case engine::TargetPlatform::iPad:
            return true;
        case engine::TargetPlatform::iPhone:
            return director.getWinSize().width > 320;
        default:
            return false;
    }
}

// Returning true claims the touch, and only then do its moves and its end reach this sprite. A
// disabled or parentless sprite refuses.
bool KWTouchableSprite::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!touchEnabled) return false;
    if (!isVisible()) return false;
    // A node's own visible flag says nothing about its ancestors, so the whole chain is checked;
    // otherwise a sprite in a hidden layer could still be grabbed.
    for (engine::Node* node = getParent(); node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    engine::Node* parent = getParent();
    if (!touch || !parent) return false;
    // The hit test needs the sprite's own space, the drag the parent's, because setPosition works
    // in parent coordinates.
    const engine::Vec2 own = TQUtilities::getPointInParentNode(touch, this);
    const engine::Vec2 inParent = TQUtilities::getPointInParentNode(touch, parent);

    isTouching = getRect().containsPoint(own);
    if (!isTouching) return false;

    if (delegate) {
        delegate->didStartMovingSprite(this);
        delegate->didStartMovingSpriteWithTouch(this, touch);
    }
    lastTouchPoint = inParent;
    return true;
}

void KWTouchableSprite::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (!touchEnabled || !touch) return;
    engine::Node* parent = getParent();
    if (!parent) return;
    const engine::Vec2 p = TQUtilities::getPointInParentNode(touch, parent);
    if (!isTouching) return;
    // Moves by the finger's change since the last event, so the sprite keeps the offset at which
    // it was grabbed. At (100, 100), a finger going from (110, 95) to (117, 99) puts it at (107,
    // 104).
    setPosition(getPosition() + (p - lastTouchPoint));
    lastTouchPoint = p;
    // Reported after the move, so a delegate reading the position gets the new one.
    if (delegate) {
        delegate->didMoveSprite(this);
        delegate->didMoveSpriteWithTouch(this, touch);
    }
}

void KWTouchableSprite::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (!touchEnabled) return;
    if (!isTouching) return;
    // Cleared before the reports, so a delegate that asks getIsTouching already sees the drag as
    // over, and a second end is not reported.
    isTouching = false;
    if (delegate) {
        delegate->didEndMovingSprite(this);
        delegate->didEndMovingSpriteWithTouch(this, touch);
    }
}

// A cancelled touch is reported to the delegate as an ordinary end.
void KWTouchableSprite::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    onTouchEnded(touch, event);
}
