// A one-line label drawn with one picture per character, looked up in a character map and
// laid out left, centre or right aligned on the label's origin.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

enum KWImageLabelSpriteFileType : int {
    KWImageLabelSpriteFileTypeImage = 0,        // mapped names are image files
    KWImageLabelSpriteFileTypeSpriteFrame = 1,  // mapped names are sprite frames in the cache
};

enum KWImageLabelSpriteTextAlignment : int {
    KWImageLabelSpriteTextAlignmentLeft = 0,    // the first glyph starts at x 0
    KWImageLabelSpriteTextAlignmentCenter = 1,  // the line is centred on x 0
    KWImageLabelSpriteTextAlignmentRight = 2,   // the line ends at x 0
};

// The node keeps a zero content size; only its glyph children have size. A character
// without a mapped picture, or whose picture cannot be loaded, gets no glyph and no width
// (one warning line each), so the rest of the text still lays out.
class KWImageLabelSprite : public engine::Node {
public:
    static KWImageLabelSprite* node();

    // Only one-character keys are matched (the text is read byte by byte); a later entry for
    // the same key replaces the earlier one. Null or empty arguments are ignored.
    void mapTextWithImageName(const char* character, const char* imageName);

    // Lays out `text`, storing it and `space` (0 when the text is shorter than 2 characters);
    // fileType and alignment are used for this layout only.
    void setTextWithSpace(const char* text, float space, KWImageLabelSpriteFileType fileType,
                          KWImageLabelSpriteTextAlignment alignment);

    virtual std::string getText() const;
    // setTextWithSpace with the stored space, file type and alignment.
    virtual void setText(const char* text);
    virtual float getSpace() const { return space; }
    virtual void setSpace(float value) { space = value; }
    virtual KWImageLabelSpriteFileType getFileType() const { return fileType; }
    virtual void setFileType(KWImageLabelSpriteFileType value) { fileType = value; }
    virtual KWImageLabelSpriteTextAlignment getAlignment() const { return alignment; }
    virtual void setAlignment(KWImageLabelSpriteTextAlignment value) { alignment = value; }

    // Stores the anchor that glyphs get at the next layout; the node's own anchor is kept
    // (with a zero content size it would place nothing anyway).
    void setAnchorPoint(const engine::Vec2& point) override;
    const engine::Vec2& getGlyphAnchorPoint() const { return glyphAnchorPoint; }

    int getImageLabelCount() const { return static_cast<int>(glyphs.size()); }
    // The glyphs now shown, in text order (characters without a glyph are absent).
    const std::vector<engine::RefPtr<engine::Sprite>>& getGlyphs() const { return glyphs; }

    // Tints the glyphs now shown; glyphs of a later layout start untinted.
    void setColor(const engine::Color3B& color) override;

protected:
    KWImageLabelSprite() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

    std::vector<engine::RefPtr<engine::Sprite>> glyphs;
    std::map<char, std::string> imageMap;
    engine::Vec2 glyphAnchorPoint;
    float space = 0;
    KWImageLabelSpriteFileType fileType = KWImageLabelSpriteFileTypeImage;
    KWImageLabelSpriteTextAlignment alignment = KWImageLabelSpriteTextAlignmentLeft;
    std::string text;
};
