// Line breaking, and glyph placement and rasterising for text pictures.
#include "engine/render/detail/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Utf8.h"
#include "engine/render/detail/FontFace.h"
#include "engine/render/detail/FontRegistry.h"

namespace engine {

namespace {

// GL ES 2 guarantees little more; text beyond it is cut off rather than failing to upload.
constexpr int kMaxPictureSide = 4096;

// Includes the ideographic space 0x3000, which isCjk also matches. breakLines tests for spaces
// first, so it is dropped at a wrap like any other space.
bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// The ranges take in CJK punctuation and full-width forms as well as letters, which is why
// canBreakBefore has to rule out closing punctuation first.
bool isCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Punctuation that must stay on the line of the character before it.
bool isClosingPunctuation(char32_t c) {
    switch (c) {
        case U'.': case U',': case U'!': case U'?': case U':': case U';': case U')':
        case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF01: case 0xFF1F:
        case 0xFF1A: case 0xFF1B: case 0xFF09: case 0x300D: case 0x300F: case 0x201D: case 0x2019:
            return true;
        default:
            return false;
    }
}

// One CJK neighbour is enough, so a line may also break between a Latin letter and an ideograph.
// The test for i == 0 must come first because text[i - 1] is read below.
bool canBreakBefore(std::u32string_view text, size_t i) {
    if (i == 0 || isClosingPunctuation(text[i])) return false;
    return isCjk(text[i]) || isCjk(text[i - 1]);
}

// Characters that take no room and draw nothing.
bool isInvisibleControl(char32_t c) {
    // '\n' counts as invisible too. Tab is left out because build() gives it a width.
    return (c < 0x20 && c != U'\t') || c == 0x7F;
}

}  // namespace

// With every advance 10 and maxWidth 50, "ab cd ef" reaches width 60 at the second space, which
// only records a break at 6. The 'e' then overflows, so the line is cut at 6, trimmed to [0, 5),
// and the rest becomes [6, 8).
std::vector<LineRange> breakLines(std::u32string_view text, const std::function<float(size_t)>& advanceOf,
                                  float maxWidth) {
    std::vector<LineRange> lines;
    size_t paragraphStart = 0;
    // The <= lets a text ending in '\n' yield a last empty line: "a\n" gives [0, 1) and [2, 2).
    // Empty text gives the single line [0, 0).
    while (paragraphStart <= text.size()) {
        size_t paragraphEnd = text.find(U'\n', paragraphStart);
        if (paragraphEnd == std::u32string_view::npos) paragraphEnd = text.size();
        if (maxWidth <= 0) {
            lines.push_back({paragraphStart, paragraphEnd});
        } else {
            size_t lineStart = paragraphStart;
            size_t i = lineStart;
            size_t lastBreak = std::u32string_view::npos;  // where the next line would start
            float width = 0;
            // Tolerates rounding in advances that exactly fill the line.
            const float limit = maxWidth + 0.01f;
            while (i < paragraphEnd) {
                char32_t c = text[i];
                float advance = advanceOf(i);
                // A space adds its width but is not tested against the limit, so trailing spaces
                // cannot cause a wrap by themselves; the next visible character does.
                if (isSpace(c)) {
                    width += advance;
                    lastBreak = ++i;
                    continue;
                }
                if (i > lineStart && canBreakBefore(text, i)) lastBreak = i;
                // Requiring i > lineStart puts at least one character on each line. Without it, a
                // character wider than maxWidth would be cut at its own position again and again,
                // and the loop would not end.
                if (i > lineStart && width + advance > limit) {
                    size_t cut = (lastBreak != std::u32string_view::npos && lastBreak > lineStart) ? lastBreak : i;
                    size_t end = cut;
                    while (end > lineStart && isSpace(text[end - 1])) --end;
                    lines.push_back({lineStart, end});
                    lineStart = cut;
                    while (lineStart < paragraphEnd && isSpace(text[lineStart])) ++lineStart;
                    // Measuring restarts at the cut, so characters between it and the overflow are
                    // passed to advanceOf a second time; it has to give the same width again.
                    i = lineStart;
                    width = 0;
                    lastBreak = std::u32string_view::npos;
                    continue;
                }
                width += advance;
                ++i;
            }
            lines.push_back({lineStart, paragraphEnd});
        }
        if (paragraphEnd == text.size()) break;
        paragraphStart = paragraphEnd + 1;
    }
    return lines;
}

float alignedOffset(float lineWidth, float boxWidth, TextHAlignment alignment) {
    switch (alignment) {
        case TextHAlignment::Left: return 0;
        // Rounding down keeps centred text on whole pixels: a 50 wide line in a 101 wide box
        // starts at 25, not 25.5.
        case TextHAlignment::Center: return std::floor((boxWidth - lineWidth) / 2);
        case TextHAlignment::Right: return boxWidth - lineWidth;
    }
    return 0;
}

float alignedOffset(float textHeight, float boxHeight, TextVAlignment alignment) {
    switch (alignment) {
        case TextVAlignment::Top: return 0;
        case TextVAlignment::Center: return std::floor((boxHeight - textHeight) / 2);
        case TextVAlignment::Bottom: return boxHeight - textHeight;
    }
    return 0;
}

TextLayout TextLayout::build(std::string_view utf8, const TextStyle& style) {
    return build(utf8, style, FontRegistry::instance());
}

// Works in passes: choose a face and advance for each character, break lines on those advances,
// place pens from x = 0, then shift everything into the box. Alignment has to wait until the end
// because the picture's size may depend on the widest line.
TextLayout TextLayout::build(std::string_view utf8, const TextStyle& style, FontRegistry& registry) {
    TextLayout layout;
    layout.fontSize_ = std::max(style.fontSize, 1.0f);
    const float size = layout.fontSize_;
    const float boxWidth = std::max(0.0f, style.dimensions.width);
    const float boxHeight = std::max(0.0f, style.dimensions.height);
    // The picture is rounded up to whole pixels, while wrapping below still uses the exact
    // boxWidth.
    layout.width_ = int(std::ceil(boxWidth));
    layout.height_ = int(std::ceil(boxHeight));

    FontFace* primary = registry.faceForName(style.fontName);
    if (!primary) return layout;
    FontFace* fallback = nullptr;

    std::u32string text = decodeUtf8(utf8);
    // These three vectors run parallel to text. Newlines and control characters keep the defaults,
    // so their advance of 0 adds nothing when lines are measured.
    std::vector<const FontFace*> faces(text.size(), primary);
    std::vector<unsigned> indices(text.size(), 0);
    std::vector<float> advances(text.size(), 0);
    bool usesFallback = false;
    const unsigned spaceIndex = primary->glyphIndex(U' ');
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c == U'\n' || isInvisibleControl(c)) continue;
        if (c == U'\t') {
            indices[i] = spaceIndex;
            // A tab is a fixed four spaces wide wherever it stands; it does not move to a tab
            // stop.
            advances[i] = primary->glyph(spaceIndex, size).advance * 4;
            continue;
        }
        unsigned index = primary->glyphIndex(c);
        // Glyph index 0 is the font's missing-glyph box. If the fallback has nothing either, the
        // index stays 0 and the style's face draws the box.
        if (index == 0) {
            if (!fallback) fallback = registry.fallbackFace();
            unsigned other = fallback ? fallback->glyphIndex(c) : 0;
            if (other != 0) {
                faces[i] = fallback;
                index = other;
                usesFallback = true;
            }
        }
        indices[i] = index;
        advances[i] = faces[i]->glyph(index, size).advance;
    }

    // One set of metrics serves the whole text, so a single fallback character raises the height
    // of every line if its face is taller.
    FontMetrics metrics = primary->metrics(size);
    if (usesFallback) {
        FontMetrics more = fallback->metrics(size);
        metrics.ascender = std::max(metrics.ascender, more.ascender);
        metrics.descender = std::max(metrics.descender, more.descender);
        metrics.lineHeight = std::max(metrics.lineHeight, more.lineHeight);
    }
    layout.lineHeight_ = std::ceil(metrics.lineHeight);

    // Kerning needs two glyphs of the same face on the same line. At lineBegin the previous
    // character belongs to another line or does not exist. breakLines sees advances only, so a
    // kerned line may end up slightly wider or narrower than it was measured.
    auto kerningBefore = [&](size_t i, size_t lineBegin) -> float {
        if (i == lineBegin || faces[i] != faces[i - 1]) return 0;
        return faces[i]->kerning(indices[i - 1], indices[i], size);
    };
    std::vector<LineRange> ranges =
        breakLines(text, [&](size_t i) { return advances[i]; }, boxWidth);

    // Pen positions per line, left-aligned at 0, and each line's extent.
    float widest = 0;
    for (const LineRange& range : ranges) {
        LaidOutLine line;
        // firstGlyph and glyphCount index glyphs_, not the text: control characters produce no
        // glyph, so the two numberings can drift apart.
        line.firstGlyph = layout.glyphs_.size();
        float pen = 0, right = 0;
        for (size_t i = range.begin; i < range.end; ++i) {
            if (isInvisibleControl(text[i])) continue;
            pen += kerningBefore(i, range.begin);
            const GlyphBitmap& bitmap = faces[i]->glyph(indices[i], size);
            // Ink may reach past the pen. With the pen at 10.4, left 1, width 9 and advance 9, the
            // ink ends at 20 but the pen at 19.4. The pen is rounded as rasterize() rounds it, so
            // the extent matches the pixels drawn.
            if (bitmap.width > 0) right = std::max(right, std::round(pen) + float(bitmap.left + bitmap.width));
            PlacedGlyph placed;
            placed.codepoint = text[i];
            placed.face = faces[i];
            placed.glyphIndex = indices[i];
            placed.pen = Vec2(pen, 0);
            placed.line = layout.lines_.size();
            layout.glyphs_.push_back(placed);
            pen += advances[i];
        }
        line.glyphCount = layout.glyphs_.size() - line.firstGlyph;
        line.width = std::ceil(std::max(pen, right));
        widest = std::max(widest, line.width);
        layout.lines_.push_back(line);
    }

    // Empty text still has one line from breakLines, so it needs its own case to get height 0.
    const float textHeight = text.empty() ? 0 : layout.lineHeight_ * float(layout.lines_.size());
    if (boxWidth <= 0) layout.width_ = int(widest);
    if (boxHeight <= 0) layout.height_ = int(std::ceil(textHeight));
    // Clamped before alignment, so lines are aligned within the picture that is really made.
    layout.width_ = std::min(layout.width_, kMaxPictureSide);
    layout.height_ = std::min(layout.height_, kMaxPictureSide);
    // Centre and bottom alignment may start above the picture: the overflow is cut at the top.
    const float top = alignedOffset(textHeight, float(layout.height_), style.vAlignment);
    for (size_t l = 0; l < layout.lines_.size(); ++l) {
        LaidOutLine& line = layout.lines_[l];
        line.x = alignedOffset(line.width, float(layout.width_), style.hAlignment);
        // With top 0, line height 20 and ascender 15.6, the second line's baseline is 0 + 20 + 16
        // = 36.
        line.baseline = top + layout.lineHeight_ * float(l) + std::round(metrics.ascender);
        for (size_t g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g) {
            layout.glyphs_[g].pen = Vec2(layout.glyphs_[g].pen.x + line.x, line.baseline);
        }
    }
    return layout;
}

// Fetches each bitmap again with the same face, index and size that build() measured. The layout
// holds plain face pointers, so those faces must still exist when this is called.
Image TextLayout::rasterize() const {
    if (width_ <= 0 || height_ <= 0) return {};
    // Every pixel starts white and fully transparent; the loops below change only the alpha byte.
    Image image(width_, height_, packRgba(255, 255, 255, 0));
    std::vector<uint8_t>& pixels = image.pixels();
    for (const PlacedGlyph& placed : glyphs_) {
        const GlyphBitmap& bitmap = placed.face->glyph(placed.glyphIndex, fontSize_);
        int originX = int(std::round(placed.pen.x)) + bitmap.left;
        // y grows downwards, so the bitmap's height above the baseline is subtracted.
        int originY = int(std::round(placed.pen.y)) - bitmap.top;
        for (int row = 0; row < bitmap.height; ++row) {
            int y = originY + row;
            if (y < 0 || y >= height_) continue;
            for (int column = 0; column < bitmap.width; ++column) {
                int x = originX + column;
                if (x < 0 || x >= width_) continue;
                unsigned coverage = bitmap.coverage[size_t(row) * size_t(bitmap.width) + size_t(column)];
                if (coverage == 0) continue;
                // Four bytes a pixel, alpha last. Coverage 128 over alpha 128 gives 128 + (128 *
                // 127 + 127) / 255 = 192, and the result cannot exceed 255.
                uint8_t& alpha = pixels[(size_t(y) * size_t(width_) + size_t(x)) * 4 + 3];
                // Overlapping glyphs composite as "over", so kerned pairs do not lose ink.
                alpha = uint8_t(alpha + (coverage * (255u - alpha) + 127) / 255);
            }
        }
    }
    return image;
}

}  // namespace engine
