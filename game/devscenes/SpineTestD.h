// A stand-alone trial scene: a runner skeleton that moves only while a one-way slider is
// dragged along its track; half a second of animation per full length of the track.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/scene/Layer.h"
#include "game/ui/KWTouchableSpriteDelegate.h"

namespace engine {
class Ref;
class Scene;
class SkeletonAnimation;
}  // namespace engine

class SpineTestD : public engine::Layer, public KWTouchableSpriteDelegate {
public:
    // A new scene whose only child is a new layer of this class.
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(SpineTestD)
    SpineTestD() = default;
    ~SpineTestD() override;

    void onEnter() override;
    void onExit() override;
    bool init() override;

    // The scrub step: keeps the slider on its track, refuses a move against the direction,
    // logs the progress, flips the direction at an end and advances the runner.
    void didStartMovingSprite(KWTouchableSprite* sprite) override;
    void didMoveSprite(KWTouchableSprite* sprite) override;
    void didEndMovingSprite(KWTouchableSprite* sprite) override;

    // Pushes the mini-game menu over this scene; nothing calls it.
    void toMiniMainPage(engine::Ref* sender);
    void toMini(engine::Ref* sender);

    // Children of the layer; null when their files could not be loaded (logged).
    engine::SkeletonAnimation* skeletonNode = nullptr;
    KWTouchableSprite* sliderSprite = nullptr;
    float sliderY = 0;
    float sliderHalfWidth = 0;
    int sliderDirection = 0;  // 0: only rightwards; 1: only leftwards
    float sliderProgress = 0;
    float lastProgress = 0;
    engine::Vec2 lastSliderPosition;

private:
    // Where x stands on the track, 0 to 1; 0 on a track too short to move along.
    float progressAt(float x) const;
};
