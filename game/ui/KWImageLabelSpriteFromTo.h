// Interval action that counts a number label from one integer to another, showing each
// intermediate value.
#pragma once

#include <cstdint>

#include "engine/actions/ActionInterval.h"

// The target must be a KWImageLabelSpriteFormated; any other target is left alone.
class KWImageLabelSpriteFromTo : public engine::ActionInterval {
public:
    static KWImageLabelSpriteFromTo* create(float duration, int64_t from, int64_t to);
    bool initWithDuration(float duration, int64_t from, int64_t to);
    using engine::ActionInterval::initWithDuration;

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    // The same duration, counting from the end value back to the start value.
    KWImageLabelSpriteFromTo* reverse() const override;

    int64_t getFrom() const { return from; }
    int64_t getTo() const { return to; }

    KWImageLabelSpriteFromTo() = default;
    bool init(float duration, int64_t fromValue, int64_t toValue) {
        return initWithDuration(duration, fromValue, toValue);
    }

private:
    int64_t to = 0;
    int64_t from = 0;
};
