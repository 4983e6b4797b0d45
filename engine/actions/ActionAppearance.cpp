// Fade, tint and blink actions.
#include "engine/actions/ActionAppearance.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace engine {

namespace {
// Animates a node's opacity, colour and visibility from the progress value passed to update().
// Starting an action captures the node's current look, and each update computes the new value from
// that capture and not from the previous frame, so rounding does not build up. At progress 1 the
// exact end value is set, or for blinking the captured visibility. Updates without a target do
// nothing.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    const float v = static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t;
    // Clamping comes before the cast because converting an out-of-range float to uint8_t is
    // undefined. Halfway from 0 to 255 is 127.5, which rounds to 128.
    return static_cast<uint8_t>(std::lround(std::fmin(255.0f, std::fmax(0.0f, v))));
}
}  // namespace

bool FadeTo::init(float duration, uint8_t opacity) {
    end_ = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(t >= 1 ? end_ : lerpByte(start_, end_, t));
}

// The reverse fades to 0 from whatever opacity the node has when it starts, not back to the
// opacity seen before this fade.
FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }

bool TintTo::init(float duration, const Color3B& color) {
    end_ = color;
    return initWithDuration(duration);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        target_->setColor(end_);
        return;
    }
    target_->setColor(Color3B(lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t),
                              lerpByte(start_.b, end_.b, t)));
}

bool Blink::init(float duration, int times) {
    // At least one blink, since update() divides by this count.
    times_ = times < 1 ? 1 : times;
    return initWithDuration(duration);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) originalVisible_ = target->isVisible();
}

void Blink::stop() {
    // Must come before the base stop, which forgets the target; otherwise a blink cut short could
    // leave the node hidden.
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        target_->setVisible(originalVisible_);
        return;
    }
    // Each blink is hidden for its first half and shown for its second.
    const float slice = 1.0f / static_cast<float>(times_);
    // With two blinks a slice is 0.5: progress 0.6 lies 0.1 into its slice and is hidden, 0.8 lies
    // 0.3 in, past 0.25, and is shown.
    const float within = std::fmod(t, slice);
    target_->setVisible(within > slice / 2);
}

}  // namespace engine
