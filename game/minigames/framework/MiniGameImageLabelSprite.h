// A short text, in practice a number, drawn as a row of pictures: one picture per character,
// looked up in a character map, laid out left, centre or right of the label's origin.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

enum MiniGameImageLabelSpriteFileType : int {
    MiniGameImageLabelSpriteFileTypeImage = 0,        // mapped names are image files
    MiniGameImageLabelSpriteFileTypeSpriteFrame = 1,  // any other value: sprite frames in the cache
};

enum MiniGameImageLabelSpriteTextAlignment : int {
    MiniGameImageLabelSpriteTextAlignmentLeft = 0,    // the text starts at the origin
    MiniGameImageLabelSpriteTextAlignmentCenter = 1,  // the text is centred on the origin
    MiniGameImageLabelSpriteTextAlignmentRight = 2,   // any other value: the text ends there
};

// The label keeps no content size of its own; its glyphs are its children. A character
// without a mapping, or whose picture cannot be loaded, gets no glyph and no width (one
// warning line), so the rest of the text still lays out.
class MiniGameImageLabelSprite : public engine::Node {
public:
    static MiniGameImageLabelSprite* node();

    // Stores `imageName` under the one-character key `character`, replacing an earlier entry.
    // Null or empty arguments are ignored.
    void mapTextWithImageName(const char* character, const char* imageName);

    // Rebuilds every glyph for `text` (null is empty). Glyph i sits at
    // x = i * (its own width + space) + start, where start is 0, -total / 2 or -total and
    // total sums each glyph's width + space.
    void setTextWithSpace(const char* text, float space, MiniGameImageLabelSpriteFileType fileType,
                          MiniGameImageLabelSpriteTextAlignment alignment);

    // The glyphs now shown, in text order.
    const std::vector<engine::RefPtr<engine::Sprite>>& getGlyphSprites() const { return glyphSprites; }

protected:
    MiniGameImageLabelSprite() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

    std::vector<engine::RefPtr<engine::Sprite>> glyphSprites;
    std::map<char, std::string> characterImages;
};
