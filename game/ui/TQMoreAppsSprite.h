// The more-apps button: a pulsing button that asks the host to open the maker's other apps.
#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/WeakNodePtr.h"

namespace engine {
class MenuItemImage;
class Ref;
}  // namespace engine

class TQMoreAppsSprite : public engine::Node {
public:
    static TQMoreAppsSprite* create();
    bool init() override;

    // The button's size (the node's own, empty one when the button could not be made); the
    // engine's const form still answers the node's own size.
    using engine::Node::getContentSize;
    virtual const engine::Size& getContentSize();

    // The button: sound, then the host shows the other apps.
    void toMore(engine::Ref* sender);
    // Shows the button when the host has other apps to show (the float is ignored).
    void setMoreAppsMenu(float dt);

    engine::MenuItemImage* getMoreItem() const { return moreItem; }

    TQMoreAppsSprite() = default;

private:
    engine::WeakNodePtr<engine::MenuItemImage> moreItem;  // owned by the node tree
};
