// Factories of the file-face label.
#include "engine/scene/Label.h"

namespace engine {

// Creates labels for a face file or a system font name by handing all arguments to initWithString.
// Both factories share one path, so the two kinds of name are not told apart here.
Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return createAutoreleasedWith<Label>([&](Label& label) {
        return label.initWithString(text, fontFile, fontSize, dimensions, hAlignment, vAlignment);
    });
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return createWithTTF(text, fontName, fontSize, dimensions, hAlignment, vAlignment);
}

// Overwrites the node's own colour and opacity, so later setColor or setOpacity calls replace
// these values.
void Label::setTextColor(const Color4B& color) {
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
}

}  // namespace engine
