// Actions on how a node looks: fades, tint and blink.
#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/core/Color.h"

namespace engine {

// Fades from the opacity captured at the start to the given one.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity) {
        return createAutoreleased<FadeTo>(duration, opacity);
    }
    bool init(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t end_ = 255, start_ = 255;
};

// To 255 from the current opacity.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration) {
        return createAutoreleased<FadeIn>(duration);
    }
    bool init(float duration) { return FadeTo::init(duration, 255); }
    FadeTo* reverse() const override;
};

// To 0 from the current opacity.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration) {
        return createAutoreleased<FadeOut>(duration);
    }
    bool init(float duration) { return FadeTo::init(duration, 0); }
    FadeTo* reverse() const override;
};

// Tints from the colour captured at the start to the given one.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b) {
        return createAutoreleased<TintTo>(duration, r, g, b);
    }
    static TintTo* create(float duration, const Color3B& color) {
        return createAutoreleased<TintTo>(duration, color);
    }
    bool init(float duration, uint8_t r, uint8_t g, uint8_t b) {
        return init(duration, Color3B(r, g, b));
    }
    bool init(float duration, const Color3B& color);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Color3B end_, start_;
};

// Toggles visibility `times` times over the duration; the visibility the node had at the
// start is restored when the action ends or is stopped by a sequence.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int times) {
        return createAutoreleased<Blink>(duration, times);
    }
    bool init(float duration, int times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Blink* reverse() const override { return Blink::create(duration_, times_); }

private:
    int times_ = 1;
    bool originalVisible_ = true;
};

}  // namespace engine
