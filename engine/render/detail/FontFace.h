// One TrueType face loaded with FreeType: glyph lookup, metrics and coverage bitmaps at a
// pixel size.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

struct FT_FaceRec_;

namespace engine {

namespace detail {
struct FreeTypeLibrary;
}

// Vertical metrics of a face at one pixel size, in pixels (descender is positive downwards).
struct FontMetrics {
    float ascender = 0;
    float descender = 0;
    float lineHeight = 0;
};

// A glyph's coverage (one byte per pixel, rows top-down) and where it sits relative to the
// pen on the baseline: `left` pixels right of the pen, `top` pixels above the baseline.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    float advance = 0;  // pixels to the next pen position
    std::vector<uint8_t> coverage;
};

// Safe to use from several threads: each face guards its FreeType state with its own mutex.
class FontFace {
public:
    // Null with a log line when the bytes are not a face FreeType can read.
    static std::unique_ptr<FontFace> loadFromMemory(std::vector<uint8_t> bytes, const std::string& name);
    // Reads a file by its full path; null with a log line when it is missing or unreadable.
    static std::unique_ptr<FontFace> loadFromFile(const std::string& path);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // The name it was loaded under (a path), for log lines.
    const std::string& getName() const { return name_; }
    // 0 when the face has no glyph for the code point.
    unsigned glyphIndex(char32_t codepoint) const;
    bool hasGlyph(char32_t codepoint) const { return glyphIndex(codepoint) != 0; }

    FontMetrics metrics(float pixelSize) const;
    // Bitmaps are cached per glyph and size, so re-rendering the same text is cheap.
    const GlyphBitmap& glyph(unsigned glyphIndex, float pixelSize) const;
    // Horizontal kerning adjustment in pixels between two glyphs of this face (usually <= 0).
    float kerning(unsigned leftGlyph, unsigned rightGlyph, float pixelSize) const;

private:
    FontFace() = default;
    // Selects the size on the FreeType face; expects mutex_ held.
    bool selectSize(float pixelSize) const;

    std::shared_ptr<detail::FreeTypeLibrary> library_;  // outlives the face
    std::vector<uint8_t> bytes_;        // FreeType reads the face from this memory
    FT_FaceRec_* face_ = nullptr;
    std::string name_;
    bool hasKerning_ = false;
    mutable std::mutex mutex_;
    mutable int selectedSize64_ = -1;
    mutable std::unordered_map<uint64_t, GlyphBitmap> glyphs_;
};

}  // namespace engine
