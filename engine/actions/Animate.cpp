// Frame selection over time for frame animations.
#include "engine/actions/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

bool Animate::init(Animation* animation) {
    if (!animation) {
        logWarning("Animate: no animation");
        return false;
    }
    animation_ = animation;
    // All loops form one interval, so t in update spans every pass. The loop count is read again
    // there, so changing it after init changes the number of passes but not this duration.
    return initWithDuration(animation->getDuration() * float(animation->getLoops()));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    if (!sprite_ && target) logWarning("Animate: target %s is not a sprite; nothing animates", target->getClassName().c_str());
    // No frame index is -1, so the first frame chosen in a run is set even if the previous run
    // ended on the same one.
    shownFrame_ = -1;
    shownPass_ = -1;
    if (sprite_) {
        originalTexture_ = sprite_->getTexture();
        originalRect_ = sprite_->getTextureRect();
    }
}

void Animate::stop() {
    if (sprite_ && animation_->getRestoreOriginalFrame()) {
        sprite_->setTexture(originalTexture_.get());
        sprite_->setTextureRect(originalRect_);
    }
    // Clearing the sprite also keeps a second stop from restoring the frame again.
    sprite_ = nullptr;
    originalTexture_ = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    const auto& frames = animation_->getFrames();
    if (!sprite_ || frames.empty()) return;
    size_t count = frames.size();
    long pass = 0;
    float within = 1;  // the end shows the last frame of the last pass
    if (t < 1) {
        float passes = t * float(animation_->getLoops());
        pass = long(std::floor(passes));
        within = passes - float(pass);
    }
    // With 4 frames and 2 loops, t = 0.7 gives passes = 1.4, so pass 1, within 0.4 and index 1
    // (1.6 cut down). At the end within is 1 and the product is 4, which min brings back to 3.
    size_t index = std::min(count - 1, size_t(within * float(count)));
    // The pass is compared too, so a one-frame animation sets its frame again on each new pass.
    if (int(index) == shownFrame_ && pass == shownPass_) return;
    shownFrame_ = int(index);
    shownPass_ = pass;
    sprite_->setSpriteFrame(frames[index].get());
}

Animate* Animate::reverse() const {
    Animation* reversed = Animation::create();
    const auto& frames = animation_->getFrames();
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) reversed->addSpriteFrame(it->get());
    reversed->setDelayPerUnit(animation_->getDelayPerUnit());
    reversed->setLoops(animation_->getLoops());
    reversed->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return Animate::create(reversed);
}

}  // namespace engine

