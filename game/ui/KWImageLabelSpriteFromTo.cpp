// Count-up action for number labels.
#include "game/ui/KWImageLabelSpriteFromTo.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>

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

namespace {

// A step too large for 64 bits is held at the nearest end instead of overflowing.
int64_t saturatingAdd(int64_t base, double step) {
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    if (step >= kLimit) return std::numeric_limits<int64_t>::max();
    if (step < -kLimit) return std::numeric_limits<int64_t>::min();
    int64_t sum = 0;
    if (__builtin_add_overflow(base, static_cast<int64_t>(step), &sum))
        return step < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return sum;
}

}  // namespace

void KWImageLabelSpriteFromTo::update(float t) {
    auto* label = dynamic_cast<KWImageLabelSpriteFormated*>(getTarget());
    if (!label) return;
    // Steps on the way are taken in single precision and truncated, which is plenty for a
    // count that lasts a fraction of a second; the last one shows the end value itself, as
    // a float step would miss it once the difference passes 2^24 and the label would then
    // keep a number that was never asked for.
    int64_t value = to;
    if (t < 1.0f) {
        const float difference = static_cast<float>(static_cast<double>(to) - static_cast<double>(from));
        value = saturatingAdd(from, std::trunc(static_cast<double>(difference * t)));
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%" PRId64, value);
    label->displayString(buffer);
}

KWImageLabelSpriteFromTo* KWImageLabelSpriteFromTo::reverse() const {
    return create(getDuration(), to, from);
}
