// Character-map label: one quad per character cut from a fixed grid.
#include "engine/scene/LabelAtlas.h"

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/detail/ContentScale.h"

namespace engine {

// Draws text as a row of equal cells cut from one grid picture. initWithString loads the picture
// and fixes the cell size and first character; setString afterwards changes only the text. Both
// decode it into characters_, which gives the content size and, in draw(), the quads, so text_ and
// characters_ must change together.
LabelAtlas::~LabelAtlas() = default;

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                               int itemHeight, char32_t startCharacter) {
    return createAutoreleasedWith<LabelAtlas>([&](LabelAtlas& label) {
        return label.initWithString(text, charMapFile, itemWidth, itemHeight, startCharacter);
    });
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                                int itemHeight, char32_t startCharacter) {
    if (!Node::init()) return false;
    // draw() divides by the cell size, so it must be positive before texture_ is set.
    if (itemWidth <= 0 || itemHeight <= 0) {
        logWarning("LabelAtlas: cell size %dx%d of '%s' is not positive", itemWidth, itemHeight, charMapFile.c_str());
        return false;
    }
    texture_ = TextureCache::instance().addImage(charMapFile);
    if (!texture_) return false;
    charMapFile_ = charMapFile;
    itemWidth_ = itemWidth;
    itemHeight_ = itemHeight;
    startCharacter_ = startCharacter;
    text_ = text;
    characters_ = decodeUtf8(text);
    updateContentSize();
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    characters_ = decodeUtf8(text);
    updateContentSize();
}

void LabelAtlas::updateContentSize() {
    const float scale = contentScale();
    // Every character takes a cell, even one the grid lacks. Dividing by the content scale turns
    // pixels into design units.
    setContentSize(Size(float(characters_.size()) * float(itemWidth_) / scale, characters_.empty() ? 0 : float(itemHeight_) / scale));
}

void LabelAtlas::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!texture_ || characters_.empty()) return;
    // Only whole cells count: a 100 pixel wide picture with 32 pixel cells has 3 columns.
    const int columns = texture_->getPixelsWide() / itemWidth_;
    const int rows = texture_->getPixelsHigh() / itemHeight_;
    if (columns <= 0 || rows <= 0) return;
    const float scale = contentScale();
    const float w = float(texture_->getPixelsWide()), h = float(texture_->getPixelsHigh());
    const float cellWidth = float(itemWidth_) / scale, cellHeight = float(itemHeight_) / scale;
    Color4B color = premultipliedColor(getDisplayedColor(), getDisplayedOpacity());
    for (size_t i = 0; i < characters_.size(); ++i) {
        // Checked before subtracting, as the unsigned difference would wrap. A skipped character
        // leaves a gap because x comes from i.
        if (characters_[i] < startCharacter_) continue;
        size_t cell = size_t(characters_[i] - startCharacter_);
        if (cell >= size_t(columns) * size_t(rows)) continue;
        // Cells run left to right, then down. With '0' first and 4 columns, '7' is cell 7: column
        // 3, row 1.
        float u0 = float(int(cell % size_t(columns)) * itemWidth_) / w;
        float v0 = float(int(cell / size_t(columns)) * itemHeight_) / h;
        float u1 = u0 + float(itemWidth_) / w, v1 = v0 + float(itemHeight_) / h;
        float x = float(i) * cellWidth;
        Quad quad;
        // Texture v grows downwards while node y grows upwards, so the bottom corners take v1.
        quad.bl = {Vec2(x, 0), color, Vec2(u0, v1)};
        quad.br = {Vec2(x + cellWidth, 0), color, Vec2(u1, v1)};
        quad.tl = {Vec2(x, cellHeight), color, Vec2(u0, v0)};
        quad.tr = {Vec2(x + cellWidth, cellHeight), color, Vec2(u1, v0)};
        renderer.drawQuad(texture_.get(), quad, nodeToWorld, getGlobalZOrder());
    }
}

}  // namespace engine
