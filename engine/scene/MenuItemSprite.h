// A menu item shown by up to three nodes: normal, selected (while pressed) and disabled.
#pragma once

#include "engine/scene/MenuItem.h"

namespace engine {

class SpriteFrame;

// The images are children of the item with anchor (0, 0) at z 0, so that each fills the
// item; exactly one of them is visible: the one for the current state, falling back to
// the normal image when the state has none. The content size is the normal image's,
// taken whenever the normal image is set. Opacity and colour cascade to the images.
class MenuItemSprite : public MenuItem {
public:
    ENGINE_CREATE_FUNC(MenuItemSprite)
    MenuItemSprite() = default;

    using MenuItem::init;
    bool init() override;
    // Any image may be null; a null normal image leaves the item empty (content size 0).
    virtual bool init(Node* normal, Node* selected, Node* disabled = nullptr);
    virtual bool init(Node* normal, Node* selected, Node* disabled, MenuCallback callback);
    virtual bool init(Node* normal, Node* selected, MenuCallback callback);
    virtual bool init(Node* normal, Node* selected, Node* disabled, Ref* target, SEL_MenuHandler selector);
    virtual bool init(Node* normal, Node* selected, Ref* target, SEL_MenuHandler selector);

    // Replacing an image removes the previous one (with cleanup) and shows the new one
    // according to the current state.
    virtual void setNormalImage(Node* image);
    virtual void setSelectedImage(Node* image);
    virtual void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }
    // Sprites of the frames; a null frame changes nothing (logged).
    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    // The picture of the normal image, when it shows one.
    std::string getPictureFile() const override;

    // An image taken off the item (removed or all children removed) is forgotten.
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

protected:
    // Shows the image for the current state and hides the others.
    virtual void updateImagesVisibility();

private:
    void replaceImage(Node*& slot, Node* image);

    // Children of this item, kept alive by the tree; cleared when replaced or removed.
    Node* normal_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

}  // namespace engine
