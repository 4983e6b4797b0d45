// An item of the jump game's world: a one-use platform that throws the jumper up, or a cloud
// that drifts at half the world's speed and is recycled above the jumper.
#pragma once

#include "engine/scene/Sprite.h"
#include "engine/scene/WeakNodePtr.h"

class Jumper;
class MiniGameJumpScene;

class GameElement : public engine::Sprite {
public:
    static constexpr int kPlatform = 0;
    static constexpr int kCloud = 1;

    ENGINE_CREATE_FUNC(GameElement)
    GameElement() = default;

    // Cloud step for clouds, platform step for platforms.
    void update(float dt) override;
    void propUpdate();
    void cloudUpdate();

    engine::WeakNodePtr<engine::Sprite> bodySprite;  // child, centred on the item
    int elementType = kPlatform;

private:
    // The jumper while the game runs and it is playing; null otherwise.
    Jumper* activeJumper() const;
};
