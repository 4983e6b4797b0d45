// Text drawn with FreeType from one TrueType face; one renderer per thread, since a
// FreeType library object must not be shared between threads.
#pragma once

#include "Raster.h"

#include <memory>
#include <string>
#include <vector>

namespace artgen {

struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0, top = 0;    // offsets from the pen position on the baseline (top is up)
    int advance = 0;          // pixels
    std::vector<uint8_t> coverage;  // width * height, 0..255
};

class TextRenderer {
public:
    // `fontData` stays owned by the caller and must outlive the renderer.
    TextRenderer(const std::vector<uint8_t>& fontData);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    bool ok() const { return state_ != nullptr; }
    const std::string& error() const { return error_; }
    std::string familyName() const;

    void setPixelSize(int pixels);
    int ascender() const;   // pixels above the baseline at the current size
    int descender() const;  // pixels below the baseline (positive)
    int lineHeight() const;

    // Width in pixels of one line of UTF-8 text at the current size.
    int measure(const std::string& text);
    // Draws a line with its baseline at y, left edge at x.
    void draw(Canvas& canvas, const std::string& text, int x, int baseline, Rgb color);
    bool renderGlyph(char32_t codepoint, GlyphBitmap& out);

private:
    struct FreeTypeState;
    FreeTypeState* state_ = nullptr;
    std::string error_;
};

}  // namespace artgen
