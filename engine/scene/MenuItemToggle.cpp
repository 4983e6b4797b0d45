// Toggle menu item: the sub-item list, the shown item and cycling on activation.
#include "engine/scene/MenuItemToggle.h"

#include "engine/core/Log.h"

namespace engine {

bool MenuItemToggle::init() { return init(MenuCallback(), {}); }

bool MenuItemToggle::init(MenuCallback callback, const std::vector<MenuItem*>& items) {
    if (!MenuItem::init(std::move(callback))) return false;
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    for (MenuItem* item : items) addSubItem(item);
    // addSubItem has already shown the first non-null item, so this normally only restates index
    // 0; with no usable items the toggle stays empty and getSelectedItem answers null.
    if (!subItems_.empty()) setSelectedIndex(0);
    return true;
}

bool MenuItemToggle::init(Ref* target, SEL_MenuHandler selector, const std::vector<MenuItem*>& items) {
    if (!init(MenuCallback(), items)) return false;
    setTarget(target, selector);
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) {
        logWarning("MenuItemToggle: ignoring a null sub-item");
        return;
    }
    subItems_.emplace_back(item);
    // setEnabled reaches only items already in the list, so a later one has to take over the
    // current state here.
    item->setEnabled(enabled_);
    if (!shown_) setSelectedIndex(subItems_.size() - 1);
}

void MenuItemToggle::setSelectedIndex(size_t index) {
    if (index >= subItems_.size()) {
        logWarning("MenuItemToggle: no sub-item %zu of %zu", index, subItems_.size());
        return;
    }
    selectedIndex_ = index;
    MenuItem* item = subItems_[index].get();
    // The index is stored before this test, so an item listed twice can be stepped through without
    // being detached and attached again.
    if (item == shown_) return;
    // No cleanup: the item stays in subItems_ and keeps its actions and timers for when it is
    // shown again.
    if (shown_) removeChild(shown_, false);
    shown_ = item;
    // addChild refuses a node that still has a parent.
    if (item->getParent()) item->removeFromParentAndCleanup(false);
    addChild(item, 0);
    const Size& size = item->getContentSize();
    setContentSize(size);
    item->setPosition(size.width / 2, size.height / 2);
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    return selectedIndex_ < subItems_.size() ? subItems_[selectedIndex_].get() : nullptr;
}

void MenuItemToggle::activate() {
    if (!enabled_) return;
    // With three items, index 2 gives (2 + 1) % 3 = 0; the empty test also keeps the modulo from
    // dividing by zero.
    if (!subItems_.empty()) setSelectedIndex((selectedIndex_ + 1) % subItems_.size());
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    for (const RefPtr<MenuItem>& item : subItems_) item->setEnabled(enabled);
}

}  // namespace engine
