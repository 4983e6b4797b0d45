// A sprite that follows a finger that went down inside its hit box and reports the drag to
// its delegate; switching its touch off ends a drag at once and silently.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Sprite.h"
#include "game/ui/KWTouchableSpriteDelegate.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

class KWTouchableSprite : public engine::Sprite {
public:
    // The picture `fileName` (null when it cannot be loaded), with every default set.
    static KWTouchableSprite* create(const char* fileName);
    static KWTouchableSprite* spriteWithFileName(const char* fileName);
    ~KWTouchableSprite() override;

    // Not owned, not retained.
    virtual KWTouchableSpriteDelegate* getDelegate() const { return delegate; }
    virtual void setDelegate(KWTouchableSpriteDelegate* value) { delegate = value; }
    // A value kept for the owner; the sprite never reads it.
    virtual int getNeedUsedToolLevel() const { return needUsedToolLevel; }
    virtual void setNeedUsedToolLevel(int value) { needUsedToolLevel = value; }
    // Back to the defaults: touch on, idle, no custom rectangle, level -1.
    virtual void initSprite();
    virtual bool getMoveDelelgateOnExit() const { return moveDelegateOnExit; }
    virtual void setMoveDelelgateOnExit(bool value) { moveDelegateOnExit = value; }

    void onEnter() override;
    void onExit() override;

    // Switching off also ends a drag under way without an end report.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled; }
    bool getIsTouching() const { return isTouching; }
    // Stored only.
    void setTouchableSpritePriority(int priority) { touchableSpritePriority = priority; }
    int getTouchableSpritePriority() const { return touchableSpritePriority; }

    // A hit rectangle in the sprite's own space; once set it replaces the grown content box.
    void setRect(const engine::Rect& rect);
    // The hit rectangle in the sprite's own space (unscaled local units).
    engine::Rect getRect() const;
    engine::Vec2 getLastTouchPoint() const { return lastTouchPoint; }

    // True on iPad, or on iPhone with a window wider than 320 (never on Android).
    bool shouldShowHighRetinaImages() const;
    // Kept for callers; registration happens at the first entry.
    void registerWithTouchDispatcher() {}
    void unregisterWithTouchDispatcher() {}

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch* touch, engine::Event* event);

    // The sprite's one touch listener (null before the first entry).
    engine::EventListenerTouchOneByOne* getTouchListener() const { return touchListener.get(); }

    KWTouchableSprite() = default;

protected:
    KWTouchableSpriteDelegate* delegate = nullptr;  // not owned
    int needUsedToolLevel = -1;
    engine::Vec2 lastTouchPoint;  // parent space
    int touchableSpritePriority = 1;
    bool moveDelegateOnExit = true;
    engine::Rect customRect;
    bool hasCustomRect = false;
    bool isTouching = false;
    bool touchEnabled = true;

private:
    // Made and registered once; the dispatcher pauses it while the sprite is off stage.
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener;
};
