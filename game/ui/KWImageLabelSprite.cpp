// Picture-per-character label: layout and tinting.
#include "game/ui/KWImageLabelSprite.h"

#include "engine/core/Log.h"

// Turns a string into a row of sprites, one for each character that has a loadable picture in
// imageMap. Both text setters end in setTextWithSpace, which discards the old row, creates the new
// sprites while summing their widths, and then places them from an offset chosen by the alignment.
// The pictures must be mapped before the text is set, since a later mapping does not change a row
// already laid out.
KWImageLabelSprite* KWImageLabelSprite::node() {
    return engine::createAutoreleased<KWImageLabelSprite>();
}

void KWImageLabelSprite::mapTextWithImageName(const char* character, const char* imageName) {
    if (!character || !character[0] || !imageName) {
        engine::logWarning("KWImageLabelSprite: ignoring an empty character mapping");
        return;
    }
    imageMap[character[0]] = imageName;
}

void KWImageLabelSprite::setTextWithSpace(const char* newText, float s,
                                          KWImageLabelSpriteFileType type,
                                          KWImageLabelSpriteTextAlignment align) {
    text = newText ? newText : "";
    space = text.size() < 2 ? 0.0f : s;

    // The whole row is rebuilt, and the removal covers every child, so a node added to the label
    // by other code is lost at the next layout.
    glyphs.clear();
    removeAllChildrenWithCleanup(true);

    float width = 0;
    for (char c : text) {
        auto found = imageMap.find(c);
        if (found == imageMap.end()) {
            engine::logWarning("KWImageLabelSprite: no picture for character '%c' in \"%s\"", c,
                               text.c_str());
            continue;
        }
        engine::Sprite* glyph = type == KWImageLabelSpriteFileTypeImage
                                    ? engine::Sprite::create(found->second)
                                    : engine::Sprite::createWithSpriteFrameName(found->second);
        if (!glyph) {
            engine::logWarning("KWImageLabelSprite: picture \"%s\" for '%c' could not be loaded",
                               found->second.c_str(), c);
            continue;
        }
        glyphs.emplace_back(glyph);
        width += glyph->getContentSize().width + s;
    }

    float offset = 0;
    if (align == KWImageLabelSpriteTextAlignmentLeft) {
        offset = 0;
    } else if (align == KWImageLabelSpriteTextAlignmentCenter) {
        offset = -width / 2;
    } else {
        offset = -width;
    }

    for (size_t i = 0; i < glyphs.size(); ++i) {
        engine::Sprite* glyph = glyphs[i].get();
        glyph->setAnchorPoint(glyphAnchorPoint);
        // The index counts glyphs, not characters, so a skipped character leaves no hole. With
        // pictures 20 wide, s 2 and left alignment, the glyphs sit at x 0, 22 and 44.
        glyph->setPosition(static_cast<float>(i) * (glyph->getContentSize().width + s) + offset, 0);
        addChild(glyph, 0);
    }
}

std::string KWImageLabelSprite::getText() const {
    return text;
}

void KWImageLabelSprite::setText(const char* newText) {
    setTextWithSpace(newText, space, fileType, alignment);
}

void KWImageLabelSprite::setAnchorPoint(const engine::Vec2& point) {
    glyphAnchorPoint = point;
}

void KWImageLabelSprite::setColor(const engine::Color3B& color) {
    for (auto& glyph : glyphs) glyph->setColor(color);
}
