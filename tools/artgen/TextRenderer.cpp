// FreeType rasterising for picture labels and bitmap-font pages.
#include "TextRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/core/Utf8.h"

namespace artgen {

// Wraps one FreeType library and face to measure text, rasterise single glyphs and draw lines onto
// a canvas. The constructor opens both handles and publishes them through state_ only on full
// success, so a null state_ makes the other methods return early with an empty or zero result.
// Size is shared state: setPixelSize changes the face, and later metrics, measuring and drawing
// follow it. FreeType counts in 1/64 pixel, hence the shifts by 6.
struct TextRenderer::FreeTypeState {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

TextRenderer::TextRenderer(const std::vector<uint8_t>& fontData) {
    auto* state = new FreeTypeState;
    if (FT_Init_FreeType(&state->library) != 0) {
        error_ = "FreeType could not start";
        delete state;
        return;
    }
    if (fontData.empty() ||
        FT_New_Memory_Face(state->library, fontData.data(), static_cast<FT_Long>(fontData.size()), 0,
                           &state->face) != 0) {
        error_ = "the font data is not a face FreeType can read";
        FT_Done_FreeType(state->library);
        delete state;
        return;
    }
    // Must come before setPixelSize, which does nothing while state_ is null; the initial size
    // gives the metrics usable values before a caller picks one.
    state_ = state;
    setPixelSize(16);
}

TextRenderer::~TextRenderer() {
    if (!state_) return;
    // The face goes first, because closing the library also destroys its faces and would leave
    // this handle dangling.
    FT_Done_Face(state_->face);
    FT_Done_FreeType(state_->library);
    delete state_;
}

std::string TextRenderer::familyName() const {
    return state_ && state_->face->family_name ? state_->face->family_name : "";
}

void TextRenderer::setPixelSize(int pixels) {
    if (state_) FT_Set_Pixel_Sizes(state_->face, 0, static_cast<FT_UInt>(pixels < 1 ? 1 : pixels));
}

int TextRenderer::ascender() const {
    // Adding 63 before the shift rounds up to whole pixels: 928/64 is 14.5, and (928 + 63) >> 6
    // gives 15.
    return state_ ? static_cast<int>((state_->face->size->metrics.ascender + 63) >> 6) : 0;
}

int TextRenderer::descender() const {
    // FreeType's descender is negative below the baseline, so it is negated before rounding up.
    return state_ ? static_cast<int>((-state_->face->size->metrics.descender + 63) >> 6) : 0;
}

int TextRenderer::lineHeight() const {
    return state_ ? static_cast<int>((state_->face->size->metrics.height + 63) >> 6) : 0;
}

int TextRenderer::measure(const std::string& text) {
    if (!state_) return 0;
    long width = 0;
    for (char32_t code : engine::decodeUtf8(text)) {
        if (FT_Load_Char(state_->face, code, FT_LOAD_DEFAULT) == 0) width += state_->face->glyph->advance.x;
    }
    // Rounded once over the sum, not per glyph: three advances of 528 total 1584 and give 25
    // pixels, where rounding each would give 27.
    return static_cast<int>((width + 63) >> 6);
}

bool TextRenderer::renderGlyph(char32_t codepoint, GlyphBitmap& out) {
    if (!state_ || FT_Load_Char(state_->face, codepoint, FT_LOAD_RENDER) != 0) return false;
    FT_GlyphSlot slot = state_->face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.advance = static_cast<int>((slot->advance.x + 63) >> 6);
    // The slot's bitmap is overwritten by the next load, so the pixels are copied, dropping any
    // row padding that pitch includes. A space yields empty coverage but still returns true with
    // its advance.
    out.coverage.assign(static_cast<size_t>(out.width) * out.height, 0);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.coverage[static_cast<size_t>(y) * out.width + x] = bitmap.buffer[y * bitmap.pitch + x];
    return true;
}

void TextRenderer::draw(Canvas& canvas, const std::string& text, int x, int baseline, Rgb color) {
    if (!state_) return;
    long pen = static_cast<long>(x) << 6;
    for (char32_t code : engine::decodeUtf8(text)) {
        if (FT_Load_Char(state_->face, code, FT_LOAD_RENDER) != 0) continue;
        FT_GlyphSlot slot = state_->face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        int left = static_cast<int>(pen >> 6) + slot->bitmap_left;
        // bitmap_top counts upwards while canvas rows grow downwards: baseline 20 and top 12 start
        // the glyph at row 8.
        int top = baseline - slot->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned col = 0; col < bitmap.width; ++col) {
                uint8_t value = bitmap.buffer[static_cast<int>(row) * bitmap.pitch + static_cast<int>(col)];
                if (value)
                    canvas.blend(left + static_cast<int>(col), top + static_cast<int>(row), color.r, color.g,
                                 color.b, value / 255.0f);
            }
        pen += slot->advance.x;
    }
}

}  // namespace artgen
