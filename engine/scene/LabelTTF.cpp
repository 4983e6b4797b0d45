// System-font label: one rasterised texture drawn as a single quad.
#include "engine/scene/LabelTTF.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/render/detail/TextLayout.h"
#include "engine/scene/detail/ContentScale.h"

namespace engine {

// Keeps the text and its style as plain fields and turns them into a texture in render(), the one
// place where layout, picture and content size are brought up to date together. Each style setter
// returns early on an equal value, otherwise stores it and calls render(), which does nothing
// until initWithString() has run. draw() only tints and places the finished texture. The layout
// object is made up front so that render() can assign into it and getLayout() has something to
// return before initialisation.
LabelTTF::LabelTTF() : layout_(std::make_unique<TextLayout>()) {}

// Defined here, where TextLayout is a complete type; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
LabelTTF::~LabelTTF() = default;

LabelTTF* LabelTTF::create() {
    return create("", "", 12);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextHAlignment::Left, TextVAlignment::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return createAutoreleasedWith<LabelTTF>([&](LabelTTF& label) {
        return label.initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment);
    });
}

bool LabelTTF::init() {
    return initWithString("", "", 12);
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    // The qualified call matters: init() of this class forwards to initWithString(), so calling it
    // here would recurse without end.
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    text_ = text;
    fontName_ = fontName;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    // Must be set before render(), which returns at once without it. Filling the fields directly
    // instead of through the setters keeps set-up to a single render.
    initialised_ = true;
    render();
    return true;
}

void LabelTTF::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    render();
}

void LabelTTF::setFontName(const std::string& fontName) {
    if (fontName == fontName_) return;
    fontName_ = fontName;
    render();
}

void LabelTTF::setFontSize(float fontSize) {
    if (fontSize == fontSize_) return;
    fontSize_ = fontSize;
    render();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    if (dimensions == dimensions_) return;
    dimensions_ = dimensions;
    render();
}

void LabelTTF::setHorizontalAlignment(TextHAlignment alignment) {
    if (alignment == hAlignment_) return;
    hAlignment_ = alignment;
    render();
}

void LabelTTF::setVerticalAlignment(TextVAlignment alignment) {
    if (alignment == vAlignment_) return;
    vAlignment_ = alignment;
    render();
}

void LabelTTF::render() {
    if (!initialised_) return;
    const float scale = contentScale();
    TextStyle style;
    style.fontName = fontName_;
    style.fontSize = fontSize_ * scale;
    // Layout works in pixels: at scale 2, a width of 100 becomes 200. A negative dimension counts
    // as 0, so that side is left to the text.
    style.dimensions = Size(std::max(0.0f, dimensions_.width) * scale, std::max(0.0f, dimensions_.height) * scale);
    style.hAlignment = hAlignment_;
    style.vAlignment = vAlignment_;
    *layout_ = TextLayout::build(text_, style);
    // Counted before the picture is looked at, so a render that ends up empty counts too.
    ++renderCount_;

    Image image = layout_->rasterize();
    if (image.empty()) {
        texture_ = nullptr;
    } else if (texture_ && texture_->referenceCount() == 1 && texture_->getPixelsWide() == image.width() &&
               texture_->getPixelsHigh() == image.height()) {
        // Same size and nobody else draws it: refill in place (a clock label changes every second).
        texture_->updateWithImage(image);
    } else {
        // A texture someone else still holds is replaced, not refilled, so the other holder keeps
        // the picture it had.
        texture_ = Texture2D::createWithImage(image);
    }
    // Fixed dimensions keep the box even when the text is empty or no face exists.
    Size size(float(layout_->width()) / scale, float(layout_->height()) / scale);
    // Each side is decided alone: dimensions (100, 0) give a width of 100 and the height of the
    // laid-out text.
    if (dimensions_.width > 0) size.width = dimensions_.width;
    if (dimensions_.height > 0) size.height = dimensions_.height;
    setContentSize(size);
}

void LabelTTF::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!texture_) return;
    const Size& size = getContentSize();
    const Color3B& tint = getDisplayedColor();
    // 255 leaves a channel unchanged; a tint of 200 with a fill of 128 gives 200 * 128 / 255 = 100
    // after truncation.
    Color3B color(uint8_t(tint.r * fillColor_.r / 255), uint8_t(tint.g * fillColor_.g / 255),
                  uint8_t(tint.b * fillColor_.b / 255));
    Color4B vertexColor = premultipliedColor(color, getDisplayedOpacity());
    // The picture covers the content box; its rows run top-down.
    float right = float(texture_->getPixelsWide()) / contentScale();
    float top = size.height;
    // The picture hangs from the top of the box: with a box 30 high and a picture of 50 pixels at
    // scale 2, bottom is 30 - 25 = 5.
    float bottom = top - float(texture_->getPixelsHigh()) / contentScale();
    Quad quad;
    quad.bl = {Vec2(0, bottom), vertexColor, Vec2(0, 1)};
    quad.br = {Vec2(right, bottom), vertexColor, Vec2(1, 1)};
    quad.tl = {Vec2(0, top), vertexColor, Vec2(0, 0)};
    quad.tr = {Vec2(right, top), vertexColor, Vec2(1, 0)};
    renderer.drawQuad(texture_.get(), quad, nodeToWorld, getGlobalZOrder());
}

}  // namespace engine
