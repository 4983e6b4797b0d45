// A text label whose face comes from a TrueType file in the package, or from a system font
// name; it draws and behaves exactly like LabelTTF.
#pragma once

#include <string>

#include "engine/scene/LabelTTF.h"

namespace engine {

class Label : public LabelTTF {
public:
    Label() = default;

    // `fontFile` is a package face file such as "fonts/Title.ttf"; a missing or unreadable
    // file logs once and draws with the default face.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(), TextHAlignment hAlignment = TextHAlignment::Left,
                                TextVAlignment vAlignment = TextVAlignment::Top);
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size(),
                                       TextHAlignment hAlignment = TextHAlignment::Left,
                                       TextVAlignment vAlignment = TextVAlignment::Top);

    // Colour and opacity in one value.
    void setTextColor(const Color4B& color);
};

}  // namespace engine
