// The optional touch variants of the drag reports do nothing unless an owner wants them.
#include "game/ui/KWTouchableSpriteDelegate.h"

void KWTouchableSpriteDelegate::didStartMovingSpriteWithTouch(KWTouchableSprite*, engine::Touch*) {}
void KWTouchableSpriteDelegate::didMoveSpriteWithTouch(KWTouchableSprite*, engine::Touch*) {}
void KWTouchableSpriteDelegate::didEndMovingSpriteWithTouch(KWTouchableSprite*, engine::Touch*) {}
