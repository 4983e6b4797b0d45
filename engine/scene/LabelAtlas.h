// A one-line label drawn from a character map picture: a grid of equal cells holding
// consecutive characters from a start character on, row by row.
#pragma once

#include <string>

#include "engine/core/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/LabelProtocol.h"
#include "engine/scene/Node.h"

namespace engine {

// Cell sizes are picture pixels, shown at the director's content scale factor. Characters
// outside the map leave their cell empty. Anchor (0, 0) as the node default.
class LabelAtlas : public Node, public LabelProtocol {
public:
    LabelAtlas() = default;
    ~LabelAtlas() override;

    // Null with a log line when the picture is missing or a cell size is not positive.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                              int itemHeight, char32_t startCharacter);
    virtual bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                                int itemHeight, char32_t startCharacter);

    void setString(const std::string& text) override;
    const std::string& getString() const override { return text_; }
    std::string getPictureFile() const override { return charMapFile_; }
    Texture2D* getTexture() const { return texture_.get(); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    void updateContentSize();

    std::string text_;
    std::u32string characters_;
    std::string charMapFile_;
    RefPtr<Texture2D> texture_;
    int itemWidth_ = 0;
    int itemHeight_ = 0;
    char32_t startCharacter_ = 0;
};

}  // namespace engine
