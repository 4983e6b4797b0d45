// A picture-digit number label that remembers the last number asked for and can count up
// to a new one over a duration.
#pragma once

#include <string>

#include "game/ui/KWImageLabelSprite.h"

class KWImageLabelSpriteFormated : public KWImageLabelSprite {
public:
    static KWImageLabelSpriteFormated* create(KWImageLabelSpriteFileType fileType,
                                              KWImageLabelSpriteTextAlignment alignment,
                                              unsigned maxLength, unsigned remainder);

    // The last text asked for (during a count-up: the end text, not the number on screen).
    std::string getText() const override;
    // Nothing when `text` equals the last text asked for; otherwise shows it at once.
    void setText(const char* text) override;
    // Counts from the last text asked for ("0" when none) to `text` over `duration` seconds;
    // a zero duration shows it at once. A running count is replaced. Text that is not a
    // number counts as 0.
    virtual void setText(const char* text, float duration);
    virtual unsigned getMaxLength() const { return maxLength; }
    virtual void setMaxLength(unsigned value) { maxLength = value; }
    virtual unsigned getRemainder() const { return remainder; }
    virtual void setRemainder(unsigned value) { remainder = value; }

    // Lays out `text` unless it is already the text on screen.
    void displayString(const char* text);

    // Tag of the running count-up action.
    static constexpr int kCountActionTag = 1;

protected:
    KWImageLabelSpriteFormated() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

    std::string targetText;
    unsigned maxLength = 0;
    unsigned remainder = 0;
};
