// Colour layer set-up and size changes.
#include "engine/scene/LayerColor.h"

#include "engine/director/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

// Fills a rectangle with one colour, kept as the node's own colour and opacity; the shorter init
// forms supply transparent black and the window size, then hand over to the last.
bool LayerColor::init() { return init(Color4B(0, 0, 0, 0)); }

bool LayerColor::init(const Color4B& color) {
    Size win = Director::instance().getWinSize();
    return init(color, win.width, win.height);
}

bool LayerColor::init(const Color4B& color, float width, float height) {
    // Has to come before setContentSize(), since it sets the window size itself. The qualified
    // name avoids the virtual init(), which would lead back here.
    if (!Layer::init()) return false;
    // The alpha goes to the opacity: (255, 0, 0, 128) becomes red at opacity 128.
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width) { setContentSize(Size(width, getContentSize().height)); }
void LayerColor::changeHeight(float height) { setContentSize(Size(getContentSize().width, height)); }
void LayerColor::changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

// The renderer fills the content rectangle with the displayed colour and opacity.
void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const Size& size = getContentSize();
    renderer.drawSolidRect(Rect(0, 0, size.width, size.height),
                           premultipliedColor(getDisplayedColor(), getDisplayedOpacity()), nodeToWorld,
                           getGlobalZOrder());
}

}  // namespace engine
