// A menu item shown by a label (any node with a colour): greyed while disabled and zoomed
// while pressed.
#pragma once

#include <string>

#include "engine/scene/MenuItem.h"

namespace engine {

// The label is a child with anchor (0, 0) at the origin; the item's content size is the
// label's. Disabling keeps the label's colour aside and shows the disabled colour instead;
// enabling puts the kept colour back. Pressing zooms the item to 1.2 times its scale in
// 0.1 s; releasing zooms it back.
class MenuItemLabel : public MenuItem {
public:
    ENGINE_CREATE_FUNC(MenuItemLabel)
    MenuItemLabel() = default;

    using MenuItem::init;
    // A null label fails (logged).
    virtual bool init(Node* label);
    virtual bool init(Node* label, MenuCallback callback);
    virtual bool init(Node* label, Ref* target, SEL_MenuHandler selector);

    // Replaces the label (the previous one is removed with cleanup); null is ignored.
    void setLabel(Node* label);
    Node* getLabel() const { return label_; }
    // Sets the text when the label shows text, and takes its new size.
    void setString(const std::string& text);

    void setDisabledColor(const Color3B& color);
    const Color3B& getDisabledColor() const { return disabledColor_; }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    // A label taken off the item (removed or all children removed) is forgotten.
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

private:
    static constexpr int kZoomActionTag = 0x4d4c5a;  // the press zoom, stopped on release

    Node* label_ = nullptr;  // child of this item; cleared when it is removed
    Color3B disabledColor_{126, 126, 126};
    Color3B enabledColor_;  // the label's colour while the item is disabled
    float originalScale_ = 1;
};

}  // namespace engine
