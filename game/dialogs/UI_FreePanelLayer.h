// What the free-coins and free-gems panels share: the modal frame with the close button
// overhanging the top-right corner, a title, a message and a get button, and a close button
// that tells the owner (succeeded, then closed) before the panel removes itself.
#pragma once

#include "game/ui/TQIAPScene.h"

#include "engine/scene/WeakNodePtr.h"

namespace engine {
class MenuItemImage;
class Ref;
class Sprite;
}  // namespace engine
namespace TQUI {
class TQPopLayer;
}

class UI_FreePanelLayer : public TQIAPScene {
public:
    // The get button: what it does is the panel's own.
    virtual void clickGetCallback(engine::Ref* sender) = 0;
    // Sound, the owner told (succeeded, then closed), then the panel removed.
    void goBack(engine::Ref* sender);

    // Parts of the panel (owned by the node tree; null when a picture was missing).
    engine::Sprite* getPanel() const { return panel; }
    engine::Sprite* getTitleSprite() const { return titleSprite; }
    engine::Sprite* getMessageSprite() const { return messageSprite; }
    engine::MenuItemImage* getGetItem() const { return getItem; }
    engine::MenuItemImage* getCloseItem() const { return closeItem; }

protected:
    UI_FreePanelLayer() = default;
    using TQIAPScene::init;

    // The plain layer start (the panels leave the back key alone), then the frame and the
    // content; false only when the layer or the modal frame cannot be made.
    bool initFreePanel(const char* titlePicture, const char* messagePicture, float messageScale);
    // Tells the owner, if there is one, that the panel is closing.
    virtual void informOwnerOfClose() = 0;

    float layoutScale = 1.0f;
    TQUI::TQPopLayer* popLayer = nullptr;  // child of the panel layer
    engine::WeakNodePtr<engine::Sprite> panel;
    engine::WeakNodePtr<engine::Sprite> titleSprite;
    engine::WeakNodePtr<engine::Sprite> messageSprite;
    engine::WeakNodePtr<engine::MenuItemImage> getItem;
    engine::WeakNodePtr<engine::MenuItemImage> closeItem;
};
