// The base of every menu item: an enable switch, a selected look while pressed, and the
// call-back that a tap runs with the item as the sender.
#pragma once

#include <functional>
#include <type_traits>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

// A menu handler: a member function of the target taking the tapped item.
using SEL_MenuHandler = void (Ref::*)(Ref* sender);
// `&(Class::method)` would not name a member function, so `f` stays bare.
#define menu_selector(f) static_cast<::engine::SEL_MenuHandler>(&f)  // NOLINT(bugprone-macro-parentheses)

using MenuCallback = std::function<void(Ref* sender)>;

// Anchor (0.5, 0.5). The target of a member handler is not retained: it is normally the
// scene or layer that holds the item's menu, so retaining it would make a cycle; it must
// outlive the item. A function call-back keeps whatever it captures.
class MenuItem : public Node {
public:
    ENGINE_CREATE_FUNC(MenuItem)
    MenuItem() = default;

    // An item that does nothing when tapped.
    bool init() override;
    virtual bool init(MenuCallback callback);
    virtual bool init(Ref* target, SEL_MenuHandler selector);

    // Replaces whatever the item ran before (function or member handler).
    void setCallback(MenuCallback callback);
    void setTarget(Ref* target, SEL_MenuHandler selector);

    // Runs the call-back with this item as the sender, only while enabled. The item stays
    // alive for the whole call even when the call-back removes it.
    virtual void activate();
    // The pressed look, switched on and off by the menu while a finger holds the item.
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }

    // A disabled item ignores taps; subclasses extend this to change their look.
    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const { return enabled_; }

    // True when `worldPoint` lies inside the content rectangle under the item's current
    // transform. An item whose transform collapses (scale 0 anywhere up the tree) is never hit.
    bool containsWorldPoint(const Vec2& worldPoint) const;
    // The content rectangle in the parent's space (the bounding box).
    Rect rect() const { return getBoundingBox(); }

protected:
    bool enabled_ = true;
    bool selected_ = false;

private:
    MenuCallback callback_;
    Ref* target_ = nullptr;  // non-owning, see the class comment
    SEL_MenuHandler selector_ = nullptr;
};

namespace detail {

// The items of a variadic list that may end with nullptr: everything up to the first null.
template <class... Args>
std::vector<MenuItem*> collectMenuItems(Args... args) {
    std::vector<MenuItem*> items;
    bool ended = false;
    auto add = [&](auto arg) {
        if constexpr (std::is_null_pointer_v<decltype(arg)>) {
            ended = true;
        } else {
            if (!arg) ended = true;
            if (!ended) items.push_back(arg);
        }
    };
    (add(args), ...);
    (void)add;  // unused for an empty list
    return items;
}

}  // namespace detail

}  // namespace engine
