// A text label drawn from a bitmap font: one textured quad per character, cut from the
// font's page pictures.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/TextAlignment.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/LabelProtocol.h"
#include "engine/scene/Node.h"

namespace engine {

// One character's place: `rect` in the label's node space (design units, y up), `source`
// on its page picture (pixels, origin top-left).
struct BitmapGlyphPlacement {
    char32_t character = 0;
    Rect rect;
    Rect source;
    int page = 0;
    size_t line = 0;
};

// Font pixels are shown at the director's content scale factor. The content size is the
// widest line (or the fixed width when one is set) by the number of lines times the line
// height. Characters the font lacks take no room. The node's colour and opacity multiply
// the glyph pictures. Anchor (0.5, 0.5).
class LabelBMFont : public Node, public LabelProtocol {
public:
    LabelBMFont() = default;
    ~LabelBMFont() override;

    // Null with a log line when the font file is missing or malformed. `width` > 0 wraps
    // lines at that many design units and aligns lines inside it.
    static LabelBMFont* create(const std::string& text, const std::string& fntFile, float width = 0,
                               TextHAlignment alignment = TextHAlignment::Left,
                               const Vec2& imageOffset = Vec2());
    bool init() override;
    virtual bool initWithString(const std::string& text, const std::string& fntFile, float width = 0,
                                TextHAlignment alignment = TextHAlignment::Left,
                                const Vec2& imageOffset = Vec2());

    void setString(const std::string& text) override;
    const std::string& getString() const override { return text_; }
    // False (logged) and no change when the new file does not load.
    bool setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return fntFile_; }
    void setWidth(float width);
    float getWidth() const { return width_; }
    void setAlignment(TextHAlignment alignment);
    TextHAlignment getAlignment() const { return alignment_; }

    std::string getPictureFile() const override { return fntFile_; }
    const std::vector<BitmapGlyphPlacement>& getGlyphPlacements() const { return placements_; }
    const BitmapFont* getFont() const { return font_.get(); }
    // Pictures per page id; an entry is null when its picture could not be loaded.
    Texture2D* getPageTexture(int page) const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    void layout();
    void loadPages();

    std::string text_;
    std::string fntFile_;
    float width_ = 0;
    TextHAlignment alignment_ = TextHAlignment::Left;
    Vec2 imageOffset_;
    std::shared_ptr<const BitmapFont> font_;
    std::vector<RefPtr<Texture2D>> pages_;
    std::vector<BitmapGlyphPlacement> placements_;
};

}  // namespace engine
