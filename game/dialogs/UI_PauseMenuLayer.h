// A modal menu with three buttons: home (only its sound), share (saves "screen.png" and
// opens the system share sheet with it) and back (closes the menu).
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/dialogs/UI_PauseMenuDelegate.h"

namespace engine {
class LayerColor;
class MenuItemImage;
class Ref;
class Sprite;
}  // namespace engine
namespace TQUI {
class TQPopLayer;
}

class UI_PauseMenuLayer : public engine::Layer {
public:
    // `delegate` may be null; it is stored and never told anything.
    static UI_PauseMenuLayer* create(UI_PauseMenuDelegate* delegate);
    virtual bool init(UI_PauseMenuDelegate* delegate);

    void clickHomeCallback(engine::Ref* sender);
    // Every press saves the picture again and, once it is written, opens the share sheet.
    void clickShareCallback(engine::Ref* sender);
    // Plays the button sound and removes the menu; a second call does nothing.
    void goBack(engine::Ref* sender);

    UI_PauseMenuDelegate* getDelegate() const { return delegate; }
    engine::LayerColor* getBlackLayer() const { return blackLayer; }
    engine::Sprite* getPanel() const { return panel; }
    engine::MenuItemImage* getHomeItem() const { return homeItem; }
    engine::MenuItemImage* getShareItem() const { return shareItem; }
    engine::MenuItemImage* getBackItem() const { return backItem; }

    static constexpr const char* kScreenshotName = "screen.png";

protected:
    UI_PauseMenuLayer() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);
    using engine::Layer::init;

private:
    TQUI::TQPopLayer* popLayer = nullptr;       // child of the menu
    UI_PauseMenuDelegate* delegate = nullptr;  // not owned
    bool closed = false;
    // Owned by the tree.
    engine::WeakNodePtr<engine::LayerColor> blackLayer;
    engine::WeakNodePtr<engine::Sprite> panel;
    engine::WeakNodePtr<engine::MenuItemImage> homeItem;
    engine::WeakNodePtr<engine::MenuItemImage> shareItem;
    engine::WeakNodePtr<engine::MenuItemImage> backItem;
};
