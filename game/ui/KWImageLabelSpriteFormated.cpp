// Number label: immediate display and count-up to a new number.
#include "game/ui/KWImageLabelSpriteFormated.h"

#include <cerrno>
#include <cstdlib>

#include "game/ui/KWImageLabelSpriteFromTo.h"

namespace {

// Signed 64-bit decimal; anything that is not a whole number reads as 0.
int64_t parseNumber(const std::string& text) {
    if (text.empty()) return 0;
    // strtoll sets errno on overflow but does not clear it on success, so an older error would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    // Rejects overflow, text without digits and trailing characters: "1,234" stops at the comma
    // and reads as 0.
    if (errno != 0 || end == text.c_str() || *end != '\0') return 0;
    return static_cast<int64_t>(value);
}

}  // namespace

KWImageLabelSpriteFormated* KWImageLabelSpriteFormated::create(
    KWImageLabelSpriteFileType type, KWImageLabelSpriteTextAlignment align, unsigned maxLen,
    unsigned rem) {
    auto* label = engine::createAutoreleased<KWImageLabelSpriteFormated>();
    if (!label) return nullptr;
    label->setFileType(type);
    label->setAlignment(align);
    label->setMaxLength(maxLen);
    label->setRemainder(rem);
    return label;
}

std::string KWImageLabelSpriteFormated::getText() const {
    return targetText;
}

void KWImageLabelSpriteFormated::setText(const char* newText) {
    std::string value = newText ? newText : "";
    if (value == targetText) return;
    targetText = value;
    displayString(value.c_str());
}

void KWImageLabelSpriteFormated::setText(const char* newText, float duration) {
    std::string value = newText ? newText : "";
    if (value == targetText) return;
    if (duration == 0) {
        setText(value.c_str());
        return;
    }
    std::string start = targetText.empty() ? std::string("0") : targetText;
    // Two counts running together would both write to the label, so the old one goes before the
    // new one starts.
    stopActionByTag(kCountActionTag);
    auto* count = KWImageLabelSpriteFromTo::create(duration, parseNumber(start), parseNumber(value));
    if (count) {
        count->setTag(kCountActionTag);
        runAction(count);
    }
    targetText = value;
}

void KWImageLabelSpriteFormated::displayString(const char* shown) {
    std::string value = shown ? shown : "";
    // Compares with the text on screen, not targetText, as the two differ during a count; frames
    // that produce the same number then skip rebuilding the sprites.
    if (value == text) return;
    // The qualified call is needed: the virtual setText would lead back to the override, which
    // handles requested text rather than shown text.
    KWImageLabelSprite::setText(value.c_str());
}
