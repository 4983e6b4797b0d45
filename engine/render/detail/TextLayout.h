// Lays UTF-8 text out in lines ('\n' breaks, word wrap, alignment in a box) and
// rasterises it into a white RGBA picture whose alpha is the glyph coverage.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/render/Image.h"
#include "engine/render/TextAlignment.h"

namespace engine {

class FontFace;
class FontRegistry;

// A line of text as indices [begin, end) into the decoded text, without its '\n'.
struct LineRange {
    size_t begin = 0;
    size_t end = 0;
};

// Splits at '\n' and, when maxWidth > 0, wraps greedily: after spaces, between CJK
// characters (not before closing punctuation), and inside a word only when the word alone is
// wider than the line. Spaces at a wrap point are dropped from both lines. `advanceOf(i)`
// is the width of text[i].
std::vector<LineRange> breakLines(std::u32string_view text, const std::function<float(size_t)>& advanceOf,
                                  float maxWidth);

// How far a line of `lineWidth` sits from the left of a box `boxWidth` wide (may be < 0).
float alignedOffset(float lineWidth, float boxWidth, TextHAlignment alignment);
float alignedOffset(float textHeight, float boxHeight, TextVAlignment alignment);

// Everything in pixels.
struct TextStyle {
    std::string fontName;     // a registry name or a package face file
    float fontSize = 12;
    // Width > 0 wraps lines at that width; 0 fits the text. Height > 0 fixes the picture's
    // height (overflowing lines are cut off); 0 fits the text.
    Size dimensions;
    TextHAlignment hAlignment = TextHAlignment::Left;
    TextVAlignment vAlignment = TextVAlignment::Top;
};

struct PlacedGlyph {
    char32_t codepoint = 0;
    const FontFace* face = nullptr;  // owned by the registry
    unsigned glyphIndex = 0;
    // The pen on the baseline, in pixels from the picture's top-left (y down).
    Vec2 pen;
    size_t line = 0;
};

struct LaidOutLine {
    float x = 0;         // left edge of the line's pen run
    float baseline = 0;  // from the picture's top
    float width = 0;
    size_t firstGlyph = 0;
    size_t glyphCount = 0;
};

class TextLayout {
public:
    // Picks a face per character: the style's face, else the registry's fallback face when it
    // has the glyph, else the style's face's missing-glyph box. With no face at all the
    // layout is empty (width and height 0, or the fixed dimensions with no lines).
    static TextLayout build(std::string_view utf8, const TextStyle& style);
    static TextLayout build(std::string_view utf8, const TextStyle& style, FontRegistry& registry);

    // The picture's size; at most 4096 pixels a side (longer text is cut off).
    int width() const { return width_; }
    int height() const { return height_; }
    float lineHeight() const { return lineHeight_; }
    const std::vector<LaidOutLine>& lines() const { return lines_; }
    const std::vector<PlacedGlyph>& glyphs() const { return glyphs_; }

    // White pixels, straight alpha = coverage. Empty when the size is 0.
    Image rasterize() const;

private:
    int width_ = 0;
    int height_ = 0;
    float fontSize_ = 0;
    float lineHeight_ = 0;
    std::vector<LaidOutLine> lines_;
    std::vector<PlacedGlyph> glyphs_;
};

}  // namespace engine
