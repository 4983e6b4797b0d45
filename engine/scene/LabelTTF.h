// A text label drawn with a TrueType face picked by font name (or a package face file):
// the text is rasterised into one texture whenever the text or its style changes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/RefPtr.h"
#include "engine/render/TextAlignment.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/LabelProtocol.h"
#include "engine/scene/Node.h"

namespace engine {

class TextLayout;

// Sizes are design units. The picture is rendered at the director's content scale factor,
// so the content size is the picture size in design units: the fixed dimensions when set,
// else the text's extent. Anchor (0.5, 0.5). The node's colour tints the white text; the
// fill colour multiplies with it. With no usable face the label shows nothing.
class LabelTTF : public Node, public LabelProtocol {
public:
    LabelTTF();
    ~LabelTTF() override;

    // Empty text in the default face at size 12.
    static LabelTTF* create();
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment,
                            TextVAlignment vAlignment = TextVAlignment::Top);

    bool init() override;
    virtual bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                                const Size& dimensions = Size(), TextHAlignment hAlignment = TextHAlignment::Left,
                                TextVAlignment vAlignment = TextVAlignment::Top);

    // --- text and style; each change re-renders once ---------------------------------------
    void setString(const std::string& text) override;
    const std::string& getString() const override { return text_; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float fontSize);
    float getFontSize() const { return fontSize_; }
    // (0, 0) sizes the label to its text; a width > 0 wraps lines; a height > 0 fixes it.
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }
    // Multiplies with the node colour at draw time (no re-render).
    void setFontFillColor(const Color3B& color) { fillColor_ = color; }
    const Color3B& getFontFillColor() const { return fillColor_; }

    // The rendered picture; null while the text is empty or no face is available.
    Texture2D* getTexture() const { return texture_.get(); }
    // The layout of the last render, in pixels.
    const TextLayout& getLayout() const { return *layout_; }
    // How many times the text was rasterised (tests check that redundant changes are free).
    size_t getRenderCount() const { return renderCount_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    // Lays the text out again, rasterises it and updates the content size.
    void render();

private:
    std::string text_;
    std::string fontName_;
    float fontSize_ = 12;
    Size dimensions_;
    TextHAlignment hAlignment_ = TextHAlignment::Left;
    TextVAlignment vAlignment_ = TextVAlignment::Top;
    Color3B fillColor_ = Color3B::white();
    std::unique_ptr<TextLayout> layout_;  // never null
    RefPtr<Texture2D> texture_;
    size_t renderCount_ = 0;
    bool initialised_ = false;  // setters before init do not render
};

}  // namespace engine
