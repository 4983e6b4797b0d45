// Image menu item: the three state images, their replacement and visibility.
#include "engine/scene/MenuItemSprite.h"

#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

// Keeps up to three child images, for the normal, selected and disabled looks, and shows at most
// one at a time. The image setters go through replaceImage(), which swaps the child in a slot, and
// then call updateImagesVisibility(), as do selected(), unselected() and setEnabled(). The normal
// image also sets the item's content size, and with it the hit area.
bool MenuItemSprite::init() { return init(nullptr, nullptr, nullptr); }

bool MenuItemSprite::init(Node* normal, Node* selected, Node* disabled) {
    if (!MenuItem::init()) return false;
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

bool MenuItemSprite::init(Node* normal, Node* selected, Node* disabled, MenuCallback callback) {
    if (!init(normal, selected, disabled)) return false;
    setCallback(std::move(callback));
    return true;
}

bool MenuItemSprite::init(Node* normal, Node* selected, MenuCallback callback) {
    // With no disabled image, the normal one stands in while the item is disabled.
    return init(normal, selected, nullptr, std::move(callback));
}

bool MenuItemSprite::init(Node* normal, Node* selected, Node* disabled, Ref* target,
                          SEL_MenuHandler selector) {
    if (!init(normal, selected, disabled)) return false;
    setTarget(target, selector);
    return true;
}

bool MenuItemSprite::init(Node* normal, Node* selected, Ref* target, SEL_MenuHandler selector) {
    return init(normal, selected, nullptr, target, selector);
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    // Setting the same image again changes nothing; going on would reach the parent check and log
    // an error for the item's own child.
    if (image == slot) return;
    // This also refuses an image already used for another look of this item, since it is a child
    // by then. Each slot needs its own node.
    if (image && image->getParent()) {
        logError("MenuItemSprite: an image already has a parent; ignoring it");
        return;
    }
    // The removeChild() override empties the slot as well, because slot refers to the member
    // itself. A null image therefore just clears the look.
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        image->setAnchorPoint(Vec2(0, 0));
        addChild(image, 0);
    }
}

void MenuItemSprite::removeChild(Node* child, bool cleanup) {
    // A node that is not a child of this item leaves the slots alone; for a child, the matching
    // slot is emptied before the base can free it.
    if (child && child->getParent() == this) {
        for (Node** slot : {&normal_, &selectedImage_, &disabled_})
            if (*slot == child) *slot = nullptr;
    }
    MenuItem::removeChild(child, cleanup);
}

void MenuItemSprite::removeAllChildrenWithCleanup(bool cleanup) {
    normal_ = selectedImage_ = disabled_ = nullptr;
    MenuItem::removeAllChildrenWithCleanup(cleanup);
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image);
    // Clearing the normal image leaves the content size as it was, so the item keeps its hit area.
    if (normal_) setContentSize(normal_->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selectedImage_, image);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabled_, image);
    updateImagesVisibility();
}

void MenuItemSprite::setNormalSpriteFrame(SpriteFrame* frame) {
    // Stops here because a null passed on to setNormalImage() would remove the current image. The
    // selected and disabled versions do the same.
    if (!frame) {
        logWarning("MenuItemSprite: ignoring a null normal frame");
        return;
    }
    setNormalImage(Sprite::createWithSpriteFrame(frame));
}

void MenuItemSprite::setSelectedSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        logWarning("MenuItemSprite: ignoring a null selected frame");
        return;
    }
    setSelectedImage(Sprite::createWithSpriteFrame(frame));
}

void MenuItemSprite::setDisabledSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        logWarning("MenuItemSprite: ignoring a null disabled frame");
        return;
    }
    setDisabledImage(Sprite::createWithSpriteFrame(frame));
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    // The base stores the flag first, since updateImagesVisibility() reads it to choose the image.
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    // Normal is the fallback for any look without an image. Disabled outranks selected: an item
    // disabled while pressed shows its disabled image, or the normal one if it has none, but not
    // the selected one.
    Node* shown = normal_;
    if (!enabled_ && disabled_)
        shown = disabled_;
    else if (enabled_ && selected_ && selectedImage_)
        shown = selectedImage_;
    // With no normal image shown may be null; then no image matches and all are hidden.
    for (Node* image : {normal_, selectedImage_, disabled_})
        if (image) image->setVisible(image == shown);
}

std::string MenuItemSprite::getPictureFile() const {
    // Reports the normal image's file whichever look is showing, and an empty string when there is
    // no normal image.
    return normal_ ? normal_->getPictureFile() : std::string();
}

}  // namespace engine
