// Runs a frame animation on a sprite.
#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Animation.h"

namespace engine {

class Sprite;

// Lasts delay x frames x loops. Frame i of a pass shows from i / frames of that pass on; the
// final step shows the last frame, and stopping puts the sprite's frame from the start back
// when the animation restores it. On a target that is not a sprite it does nothing (logged).
class Animate : public ActionInterval {
public:
    ENGINE_CREATE_FUNC(Animate)
    // False (logged) for a null animation.
    bool init(Animation* animation);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // The frames in reverse order, same timing and flags.
    Animate* reverse() const override;
    Animation* getAnimation() const { return animation_.get(); }

private:
    RefPtr<Animation> animation_;
    RefPtr<Texture2D> originalTexture_;
    Rect originalRect_;
    Sprite* sprite_ = nullptr;  // the target, when it is a sprite
    int shownFrame_ = -1;
    long shownPass_ = -1;
};

}  // namespace engine
