// Picture-per-character label of the mini-game screens.
#include "game/minigames/framework/MiniGameImageLabelSprite.h"

#include "engine/core/Log.h"

// Draws a text as one sprite per character and aligns the row on the label's origin. Characters
// are first mapped to pictures with mapTextWithImageName; setTextWithSpace then looks them up,
// builds the sprites and places them. The lookup happens only at that moment, so a mapping changed
// later shows after the next setTextWithSpace.
MiniGameImageLabelSprite* MiniGameImageLabelSprite::node() {
    return engine::createAutoreleased<MiniGameImageLabelSprite>();
}

void MiniGameImageLabelSprite::mapTextWithImageName(const char* character, const char* imageName) {
    if (!character || !character[0] || !imageName || !imageName[0]) {
        engine::logWarning("MiniGameImageLabelSprite: ignoring an empty character mapping");
        return;
    }
    // Only the first character of the key counts: "12" would set the picture for '1'.
    characterImages[character[0]] = imageName;
}

void MiniGameImageLabelSprite::setTextWithSpace(const char* text, float space,
                                                MiniGameImageLabelSpriteFileType fileType,
                                                MiniGameImageLabelSpriteTextAlignment alignment) {
    // The glyphs are held both here and as children, so both holds are dropped before the new row
    // is built.
    glyphSprites.clear();
    removeAllChildrenWithCleanup(true);

    const std::string shown = text ? text : "";
    float totalWidth = 0;
    for (char c : shown) {
        auto found = characterImages.find(c);
        if (found == characterImages.end()) {
            engine::logWarning("MiniGameImageLabelSprite: no picture for character '%c' in \"%s\"", c,
                               shown.c_str());
            continue;
        }
        engine::Sprite* glyph = fileType == MiniGameImageLabelSpriteFileTypeImage
                                    ? engine::Sprite::create(found->second)
                                    : engine::Sprite::createWithSpriteFrameName(found->second);
        if (!glyph) {
            engine::logWarning("MiniGameImageLabelSprite: picture \"%s\" for '%c' could not be loaded",
                               found->second.c_str(), c);
            continue;
        }
        glyphSprites.emplace_back(glyph);
        // The space after the last glyph counts too: three glyphs 20 wide with space 2 total 66,
        // so right-aligned text starts at -66 and its last picture ends at -2.
        totalWidth += glyph->getContentSize().width + space;
    }

    setAnchorPoint(engine::Vec2(0, 0));
    float start = -totalWidth;
    if (alignment == MiniGameImageLabelSpriteTextAlignmentLeft) {
        start = 0;
    } else if (alignment == MiniGameImageLabelSpriteTextAlignmentCenter) {
        start = -totalWidth / 2;
    }

    // Each glyph steps by its own width: the digit sets all have equal widths.
    for (size_t i = 0; i < glyphSprites.size(); ++i) {
        engine::Sprite* glyph = glyphSprites[i].get();
        glyph->setAnchorPoint(engine::Vec2(0, 0));
        // The index counts loaded glyphs, not characters, so a skipped character leaves no gap in
        // the row.
        glyph->setPosition(static_cast<float>(i) * (glyph->getContentSize().width + space) + start, 0);
        addChild(glyph);
    }
}
