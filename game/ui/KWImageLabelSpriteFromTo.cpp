// Count-up action for number labels.
#include "game/ui/KWImageLabelSpriteFromTo.h"

#include <cinttypes>
#include <cstdio>

#include "game/ui/KWImageLabelSpriteFormated.h"

KWImageLabelSpriteFromTo* KWImageLabelSpriteFromTo::create(float duration, int64_t fromValue,
                                                           int64_t toValue) {
    return engine::createAutoreleased<KWImageLabelSpriteFromTo>(duration, fromValue, toValue);
}

bool KWImageLabelSpriteFromTo::initWithDuration(float duration, int64_t fromValue, int64_t toValue) {
    if (!engine::ActionInterval::initWithDuration(duration)) return false;
    from = fromValue;
    to = toValue;
    return true;
}

void KWImageLabelSpriteFromTo::startWithTarget(engine::Node* target) {
    engine::ActionInterval::startWithTarget(target);
}

void KWImageLabelSpriteFromTo::update(float t) {
    auto* label = dynamic_cast<KWImageLabelSpriteFormated*>(getTarget());
    if (!label) return;
    // The step is taken in single precision and truncated, so the last step (t = 1) lands
    // on the end value exactly for differences up to 2^24.
    float difference = static_cast<float>(to - from);
    int64_t value = from + static_cast<int64_t>(difference * t);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%" PRId64, value);
    label->displayString(buffer);
}

KWImageLabelSpriteFromTo* KWImageLabelSpriteFromTo::reverse() const {
    return create(getDuration(), to, from);
}
