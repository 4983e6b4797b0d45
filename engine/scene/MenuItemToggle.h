// A menu item that cycles through a list of items: each tap shows the next one and then
// runs the toggle's call-back, which can read the new selected index.
#pragma once

#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/scene/MenuItem.h"

namespace engine {

// Only the selected sub-item is a child (centred in the toggle, whose content size is
// that item's); the others are kept by the toggle. Enabling, disabling and the pressed
// look reach the sub-items. Opacity and colour cascade.
class MenuItemToggle : public MenuItem {
public:
    ENGINE_CREATE_FUNC(MenuItemToggle)
    MenuItemToggle() = default;

    // createWithCallback(callback, item1, item2, ..., nullptr): the list ends at the first null.
    template <class... Items>
    static MenuItemToggle* createWithCallback(MenuCallback callback, Items... items) {
        return create(std::move(callback), detail::collectMenuItems(items...));
    }
    template <class... Items>
    static MenuItemToggle* createWithTarget(Ref* target, SEL_MenuHandler selector, Items... items) {
        return create(target, selector, detail::collectMenuItems(items...));
    }

    using MenuItem::init;
    bool init() override;
    virtual bool init(MenuCallback callback, const std::vector<MenuItem*>& items);
    virtual bool init(Ref* target, SEL_MenuHandler selector, const std::vector<MenuItem*>& items);

    void addSubItem(MenuItem* item);
    const std::vector<RefPtr<MenuItem>>& getSubItems() const { return subItems_; }
    // An index past the list is ignored (logged).
    void setSelectedIndex(size_t index);
    size_t getSelectedIndex() const { return selectedIndex_; }
    MenuItem* getSelectedItem() const;

    // Shows the next item (wrapping), then runs the call-back; nothing while disabled.
    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    std::vector<RefPtr<MenuItem>> subItems_;
    size_t selectedIndex_ = 0;
    MenuItem* shown_ = nullptr;  // the sub-item that is a child now
};

}  // namespace engine
