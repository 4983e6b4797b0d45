// The add-to-home-screen button: a pulsing button that opens the add-shortcut prompt, and
// shrinks away for good once the player has accepted the shortcut.
#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/WeakNodePtr.h"

namespace engine {
class MenuItemImage;
class Ref;
}  // namespace engine

class TQAddShortcutSprite : public engine::Node {
public:
    static TQAddShortcutSprite* create();
    bool init() override;
    ~TQAddShortcutSprite() override;

    // The button's size (the node's own, empty one when the button could not be made); the
    // engine's const form still answers the node's own size.
    using engine::Node::getContentSize;
    virtual const engine::Size& getContentSize();

    // The button: sound, analytics, and a forced offer of the prompt.
    void openAddShortcutDiglog(engine::Ref* sender);
    // The player accepted: the button shrinks to nothing and stays so.
    void hideAddShortcutMenu(engine::Ref* sender);

    engine::MenuItemImage* getShortcutItem() const { return shortcutItem; }

    TQAddShortcutSprite() = default;

private:
    engine::WeakNodePtr<engine::MenuItemImage> shortcutItem;  // owned by the node tree
};
