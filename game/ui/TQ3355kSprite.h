// The partner-site button: a start button with nine letter pictures on an arc above it (or
// in a row), each popping in turn in an endless wave; a tap opens the partner site.
#pragma once

#include <array>

#include "engine/scene/Node.h"
#include "engine/scene/WeakNodePtr.h"

namespace engine {
class MenuItemImage;
class Ref;
class Sprite;
}  // namespace engine

class TQ3355kSprite : public engine::Node {
public:
    // The scenes' form: radius 72, first pop after 1.4 s, letters and button, growing in.
    static TQ3355kSprite* create();
    // Letters only, with the given look; without the button the content size is empty.
    static TQ3355kSprite* create(float offsetAlpha, float radius, float animStartDelay);
    bool init() override;

    // The start button's size, so that scenes lay the widget out by its button; the node's
    // own (empty) size when there is no button.
    const engine::Size& getContentSize() const override;

    // Read once while the letters are built, so they must be set before.
    virtual float getRadius() const { return radius; }
    virtual void setRadius(float value) { radius = value; }
    virtual float getOffsetAlpha() const { return offsetAlpha; }
    virtual void setOffsetAlpha(float value) { offsetAlpha = value; }
    virtual float getAnimStartDelay() const { return animStartDelay; }
    virtual void setAnimStartDelay(float value) { animStartDelay = value; }

    // Builds the nine letters on the arc (or in the row for radius 0) and starts their wave.
    void initSprite();
    // Builds the start button under the letters and the widget's grow-in.
    void initMenu();
    // The start button: sound, then the host opens the partner site.
    void open3355kClick(engine::Ref* sender);

    static constexpr int kLetterCount = 9;
    // A letter, 0-based, or null when its picture is missing.
    engine::Sprite* getLetter(int index) const;
    engine::MenuItemImage* getStartItem() const { return startItem; }

    TQ3355kSprite() = default;

private:
    std::array<engine::Sprite*, kLetterCount> letterSprites{};  // owned by the node tree
    float radius = 0;
    float offsetAlpha = 0;
    float animStartDelay = 0;
    engine::WeakNodePtr<engine::MenuItemImage> startItem;  // owned by the node tree
};
