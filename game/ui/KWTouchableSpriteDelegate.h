// What a draggable tool sprite reports to its owner: the start, every move and the end of
// a drag, each first plainly and then with the touch of the event.
#pragma once

namespace engine {
class Touch;
}
class KWTouchableSprite;

class KWTouchableSpriteDelegate {
public:
    KWTouchableSpriteDelegate() = default;

    virtual void didStartMovingSprite(KWTouchableSprite* sprite) = 0;
    virtual void didMoveSprite(KWTouchableSprite* sprite) = 0;
    virtual void didEndMovingSprite(KWTouchableSprite* sprite) = 0;
    virtual void didStartMovingSpriteWithTouch(KWTouchableSprite* sprite, engine::Touch* touch);
    virtual void didMoveSpriteWithTouch(KWTouchableSprite* sprite, engine::Touch* touch);
    virtual void didEndMovingSpriteWithTouch(KWTouchableSprite* sprite, engine::Touch* touch);

protected:
    // The sprite never deletes its delegate; owners are scenes with their own lifetime.
    ~KWTouchableSpriteDelegate() = default;
};
