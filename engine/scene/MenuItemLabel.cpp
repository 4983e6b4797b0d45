// Label menu item: the label child, disabled colour and press zoom.
#include "engine/scene/MenuItemLabel.h"

#include "engine/actions/ActionTransform.h"
#include "engine/core/Log.h"
#include "engine/scene/LabelProtocol.h"

namespace engine {

// Wraps a label node as a tappable item that changes colour when disabled and grows while pressed.
// The init overloads go through setLabel(), which adopts the label and sizes the item to it, so
// the hit area follows the text. setEnabled() swaps colours through enabledColor_, while
// selected(), unselected() and activate() share originalScale_ and one tagged zoom action.
bool MenuItemLabel::init(Node* label) {
    if (!label) {
        logWarning("MenuItemLabel: no label");
        return false;
    }
    if (!MenuItem::init()) return false;
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    setLabel(label);
    // setLabel() returns nothing, so this comparison is how a refused label, one that already has
    // a parent, makes the creation fail.
    return label_ == label;
}

bool MenuItemLabel::init(Node* label, MenuCallback callback) {
    if (!init(label)) return false;
    setCallback(std::move(callback));
    return true;
}

bool MenuItemLabel::init(Node* label, Ref* target, SEL_MenuHandler selector) {
    if (!init(label)) return false;
    setTarget(target, selector);
    return true;
}

void MenuItemLabel::setLabel(Node* label) {
    if (!label || label == label_) return;
    if (label->getParent()) {
        logError("MenuItemLabel: the label already has a parent; ignoring it");
        return;
    }
    if (label_) removeChild(label_, true);
    label_ = label;
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(0, 0);
    addChild(label);
    setContentSize(label->getContentSize());
    // A label put on a disabled item has its own colour set aside, so enabling later restores that
    // and not the previous label's.
    if (!enabled_) {
        enabledColor_ = label->getColor();
        label->setColor(disabledColor_);
    }
}

void MenuItemLabel::removeChild(Node* child, bool cleanup) {
    if (child && child == label_ && child->getParent() == this) label_ = nullptr;
    MenuItem::removeChild(child, cleanup);
}

void MenuItemLabel::removeAllChildrenWithCleanup(bool cleanup) {
    label_ = nullptr;
    MenuItem::removeAllChildrenWithCleanup(cleanup);
}

void MenuItemLabel::setString(const std::string& text) {
    // The label can be any node, so text support is tested at run time; a null label_ fails the
    // cast too and ends in the warning.
    auto* textLabel = dynamic_cast<LabelProtocol*>(label_);
    if (!textLabel) {
        logWarning("MenuItemLabel::setString: the label shows no text");
        return;
    }
    textLabel->setString(text);
    setContentSize(label_->getContentSize());
}

void MenuItemLabel::setDisabledColor(const Color3B& color) {
    disabledColor_ = color;
    if (!enabled_ && label_) label_->setColor(color);
}

void MenuItemLabel::activate() {
    if (!enabled_) return;
    // The release has just started a zoom back; stopping it and setting the scale directly means
    // the call-back sees the item at its resting size.
    stopActionByTag(kZoomActionTag);
    setScale(originalScale_);
    MenuItem::activate();
}

void MenuItemLabel::selected() {
    if (!enabled_) return;
    MenuItem::selected();
    // A zoom still under way means the current scale is in between, so the stored one is kept. An
    // item of scale 2 grows to 2.4; pressed again at 2.2 on the way back, it still aims for 2.4
    // and not 2.64.
    if (getActionByTag(kZoomActionTag))
        stopActionByTag(kZoomActionTag);
    else
        originalScale_ = getScaleX();
    Action* zoom = ScaleTo::create(0.1f, originalScale_ * 1.2f);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void MenuItemLabel::unselected() {
    // Also when disabled meanwhile: the zoom of the press must not stay.
    MenuItem::unselected();
    stopActionByTag(kZoomActionTag);
    Action* zoom = ScaleTo::create(0.1f, originalScale_);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Acts only on a real change: disabling twice would otherwise store the disabled colour as the
    // one to restore.
    if (enabled != enabled_ && label_) {
        if (enabled) {
            label_->setColor(enabledColor_);
        } else {
            enabledColor_ = label_->getColor();
            label_->setColor(disabledColor_);
        }
    }
    MenuItem::setEnabled(enabled);
}

}  // namespace engine
