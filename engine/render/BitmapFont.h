// Bitmap fonts in the text .fnt format: glyph rectangles on page pictures, line metrics and
// kerning pairs.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

// Offsets, advances and rectangles are in the page picture's pixels; y runs down from the
// line's top.
struct BitmapGlyph {
    char32_t id = 0;
    Rect rect;  // on the page, origin top-left
    float xOffset = 0;
    float yOffset = 0;
    float xAdvance = 0;
    int page = 0;
};

class BitmapFont {
public:
    // Reads `fntFile` through FileUtils and parses it; shared per full path. Null with one
    // log line naming the file (and the line) when it is missing or malformed.
    static std::shared_ptr<const BitmapFont> load(const std::string& fntFile);
    // Drops the shared fonts (those still held elsewhere stay alive).
    static void purgeCache();

    // Parses the text. Page file names are joined to the folder of `fntFile`. On failure
    // returns nothing and, when `error` is given, a message with the line number.
    static std::optional<BitmapFont> parse(std::string_view text, const std::string& fntFile,
                                           std::string* error = nullptr);

    const std::string& getFontFile() const { return fontFile_; }
    const std::string& getFaceName() const { return faceName_; }
    int getRenderedSize() const { return renderedSize_; }
    float getLineHeight() const { return lineHeight_; }
    float getBase() const { return base_; }
    Size getPageSize() const { return pageSize_; }
    // One per page id, in id order: the folder of the .fnt joined with the page's file name.
    const std::vector<std::string>& getPageFiles() const { return pageFiles_; }

    // Null when the font has no such character.
    const BitmapGlyph* glyph(char32_t id) const;
    size_t getGlyphCount() const { return glyphs_.size(); }
    // The advance adjustment between two characters; 0 when the pair has none.
    float kerning(char32_t first, char32_t second) const;

private:
    std::string fontFile_;
    std::string faceName_;
    int renderedSize_ = 0;
    float lineHeight_ = 0;
    float base_ = 0;
    Size pageSize_;
    std::vector<std::string> pageFiles_;
    std::unordered_map<char32_t, BitmapGlyph> glyphs_;
    std::map<uint64_t, float> kernings_;
};

}  // namespace engine
