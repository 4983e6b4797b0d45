// An item of the bird fly game: a heart, a white or black balloon or a black cloud in the
// sky ahead of the bird, or a cloud or hill of the far landscape that is moved on when it
// leaves the screen.
#pragma once

#include "engine/scene/Sprite.h"
#include "engine/scene/WeakNodePtr.h"

class Bird;
class MiniGameBirdFlyScene;

class BirdFlyElement : public engine::Sprite {
public:
    static constexpr int kHeart = 0;
    static constexpr int kWhiteBalloon = 1;
    static constexpr int kBlackBalloon = 2;
    static constexpr int kBlackCloud = 3;
    static constexpr int kCloud = 4;
    static constexpr int kHill = 5;

    ENGINE_CREATE_FUNC(BirdFlyElement)
    BirdFlyElement() = default;

    void update(float dt) override;
    // Rising of balloons and black clouds as they come near the screen.
    void MoveProcess();
    // Moving a cloud or hill that has left the screen on beyond the last one of its kind.
    void CloudAndGrassProcess();

    engine::WeakNodePtr<engine::Sprite> bodySprite;  // child, centred unless the creator says otherwise
    int elementType = kHeart;
    float ySpeed = 0;

private:
    MiniGameBirdFlyScene* gameLayer() const;
    void skyStep();
    void applyTouch(MiniGameBirdFlyScene* game, Bird* bird);
};
