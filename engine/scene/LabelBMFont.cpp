// Bitmap-font label: lays characters out with the font's metrics and draws them per page.
#include "engine/scene/LabelBMFont.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/detail/TextLayout.h"
#include "engine/scene/detail/ContentScale.h"

namespace engine {

// Lays text out when something changes and replays the result on each draw. The setters for text,
// font, width and alignment end in layout(), which decodes the text, breaks it into lines, places
// the glyphs in pixels and then converts them to node space in placements_. draw() only turns
// those placements into quads, looking up each one's page picture by number as it goes. Without a
// loaded font, layout() just clears the placements.
LabelBMFont::~LabelBMFont() = default;

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlignment alignment, const Vec2& imageOffset) {
    return createAutoreleasedWith<LabelBMFont>([&](LabelBMFont& label) {
        return label.initWithString(text, fntFile, width, alignment, imageOffset);
    });
}

bool LabelBMFont::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlignment alignment, const Vec2& imageOffset) {
    if (!init()) return false;
    font_ = BitmapFont::load(fntFile);
    if (!font_) return false;
    fntFile_ = fntFile;
    text_ = text;
    // A negative width becomes 0, meaning no fixed width. setWidth() clamps the same way before it
    // compares, so going from 0 to -5 causes no new layout.
    width_ = std::max(0.0f, width);
    alignment_ = alignment;
    imageOffset_ = imageOffset;
    loadPages();
    layout();
    return true;
}

void LabelBMFont::loadPages() {
    pages_.clear();
    // A glyph's page number indexes pages_, so a picture that fails to load must still take its
    // slot or later pages would shift.
    for (const std::string& file : font_->getPageFiles()) pages_.emplace_back(TextureCache::instance().addImage(file));
}

void LabelBMFont::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout();
}

bool LabelBMFont::setFntFile(const std::string& fntFile) {
    if (fntFile == fntFile_ && font_) return true;
    // Loads into a local first, so a failure leaves the current font, pages and placements as they
    // were.
    std::shared_ptr<const BitmapFont> font = BitmapFont::load(fntFile);
    if (!font) return false;
    font_ = std::move(font);
    fntFile_ = fntFile;
    loadPages();
    layout();
    return true;
}

void LabelBMFont::setWidth(float width) {
    width = std::max(0.0f, width);
    if (width == width_) return;
    width_ = width;
    layout();
}

void LabelBMFont::setAlignment(TextHAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    layout();
}

Texture2D* LabelBMFont::getPageTexture(int page) const {
    if (page < 0 || size_t(page) >= pages_.size()) return nullptr;
    return pages_[size_t(page)].get();
}

void LabelBMFont::layout() {
    placements_.clear();
    if (!font_) return;
    const BitmapFont& font = *font_;
    const float scale = contentScale();
    std::u32string text = decodeUtf8(text_);

    auto advanceOf = [&](size_t i) -> float {
        const BitmapGlyph* glyph = font.glyph(text[i]);
        if (!glyph) return 0;
        return glyph->xAdvance + (i > 0 ? font.kerning(text[i - 1], text[i]) : 0);
    };
    std::vector<LineRange> ranges = breakLines(text, advanceOf, width_ * scale);

    // Pixel layout with lines left-aligned; y runs down from the top of the first line.
    std::vector<float> lineWidths;
    for (size_t l = 0; l < ranges.size(); ++l) {
        float pen = 0, right = 0;
        char32_t previous = 0;
        for (size_t i = ranges[l].begin; i < ranges[l].end; ++i) {
            const BitmapGlyph* glyph = font.glyph(text[i]);
            if (!glyph) continue;
            if (previous) pen += font.kerning(previous, text[i]);
            // Only characters with a glyph become the previous one, so the two neighbours of a
            // missing character are kerned as a pair.
            previous = text[i];
            // A glyph with an empty rectangle gets no quad but still moves the pen below.
            if (glyph->rect.size.width > 0 && glyph->rect.size.height > 0) {
                BitmapGlyphPlacement placement;
                placement.character = text[i];
                placement.rect = Rect(pen + glyph->xOffset, float(l) * font.getLineHeight() + glyph->yOffset,
                                      glyph->rect.size.width, glyph->rect.size.height);
                placement.source = Rect(glyph->rect.origin + imageOffset_, glyph->rect.size);
                placement.page = glyph->page;
                placement.line = l;
                placements_.push_back(placement);
                right = std::max(right, placement.rect.maxX());
            }
            pen += glyph->xAdvance;
        }
        // The last glyph can reach past its advance: offset 2 and width 12 with advance 10 give
        // right 14 and pen 10, so the line is 14 wide. One width is pushed per range, empty ones
        // included, because placement.line indexes this list.
        lineWidths.push_back(std::max(pen, right));
    }

    float widest = 0;
    for (float w : lineWidths) widest = std::max(widest, w);
    const float boxWidth = width_ > 0 ? width_ * scale : widest;
    const float boxHeight = text.empty() ? 0 : font.getLineHeight() * float(ranges.size());
    for (BitmapGlyphPlacement& placement : placements_) {
        float x = placement.rect.origin.x + alignedOffset(lineWidths[placement.line], boxWidth, alignment_);
        // For the flip below, box height 40, yDown 4, glyph height 20 and scale 2 put the bottom
        // edge at (40 - 4 - 20) / 2 = 8.
        float yDown = placement.rect.origin.y;
        const Size& size = placement.rect.size;
        // Into node space: design units, y up from the bottom of the box.
        placement.rect = Rect(x / scale, (boxHeight - yDown - size.height) / scale, size.width / scale,
                              size.height / scale);
    }
    setContentSize(Size(boxWidth / scale, boxHeight / scale));
}

void LabelBMFont::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (placements_.empty()) return;
    Color4B vertexColor = premultipliedColor(getDisplayedColor(), getDisplayedOpacity());
    for (const BitmapGlyphPlacement& placement : placements_) {
        Texture2D* texture = getPageTexture(placement.page);
        if (!texture) continue;
        float w = float(texture->getPixelsWide()), h = float(texture->getPixelsHigh());
        const Rect& s = placement.source;
        const Rect& r = placement.rect;
        Quad quad;
        // Bottom corners take the larger v because picture rows run down while node y runs up. A
        // source at y 32 with height 16 on a page 64 pixels high gives v 0.75 at the bottom and
        // 0.5 at the top.
        quad.bl = {Vec2(r.minX(), r.minY()), vertexColor, Vec2(s.minX() / w, s.maxY() / h)};
        quad.br = {Vec2(r.maxX(), r.minY()), vertexColor, Vec2(s.maxX() / w, s.maxY() / h)};
        quad.tl = {Vec2(r.minX(), r.maxY()), vertexColor, Vec2(s.minX() / w, s.minY() / h)};
        quad.tr = {Vec2(r.maxX(), r.maxY()), vertexColor, Vec2(s.maxX() / w, s.minY() / h)};
        renderer.drawQuad(texture, quad, nodeToWorld, getGlobalZOrder());
    }
}

}  // namespace engine
