// A stand-alone trial scene: a runner skeleton that moves only while a crank handle is
// turned counter-clockwise on its circle; a tenth of a second per radian.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/scene/Layer.h"
#include "game/ui/KWTouchableSpriteDelegate.h"

namespace engine {
class Scene;
class SkeletonAnimation;
class Touch;
}  // namespace engine

class SpineTestE : public engine::Layer, public KWTouchableSpriteDelegate {
public:
    // A new scene whose only child is a new layer of this class.
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(SpineTestE)
    SpineTestE() = default;
    ~SpineTestE() override;

    void onEnter() override;
    void onExit() override;
    bool init() override;

    void didStartMovingSprite(KWTouchableSprite* sprite) override;
    void didMoveSprite(KWTouchableSprite* sprite) override;
    void didEndMovingSprite(KWTouchableSprite* sprite) override;
    // Remembers where the handle and the finger start.
    void didStartMovingSpriteWithTouch(KWTouchableSprite* sprite, engine::Touch* touch) override;
    // The crank step: a turn counter-clockwise of both handle and finger is kept on the
    // circle and advances the runner; anything else puts the handle back.
    void didMoveSpriteWithTouch(KWTouchableSprite* sprite, engine::Touch* touch) override;
    void didEndMovingSpriteWithTouch(KWTouchableSprite* sprite, engine::Touch* touch) override;

    // The signed angle in radians from u to v, counter-clockwise positive; below 2^-23 in
    // size it is 0.
    static float angleBetween(const engine::Vec2& u, const engine::Vec2& v);

    // Children of the layer; null when their files could not be loaded (logged).
    engine::SkeletonAnimation* skeletonNode = nullptr;
    KWTouchableSprite* crankSprite = nullptr;
    engine::Vec2 crankCentre;
    float crankRadius = 150;
    engine::Vec2 lastCrankPosition;
    engine::Vec2 lastCrankTouch;
};
