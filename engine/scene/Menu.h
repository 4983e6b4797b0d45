// A layer of menu items that turns taps into item activations through one swallowing
// touch listener, and lays its items out in a row or a column.
#pragma once

#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"

namespace engine {

class EventListenerTouchOneByOne;

// Geometry: like every layer the menu ignores its anchor, so its position places its
// origin and scaling and rotation turn about that origin. Its content size is the window
// size and its position defaults to the window centre, so items at (0, 0) sit in the
// middle of the screen; a menu placed at (0, 0) uses the parent's coordinates for its items.
//
// Touches: one one-by-one listener at the menu's scene-graph priority that swallows what
// it claims. A touch is claimed only when the menu is enabled and running, it and every
// ancestor are visible, no other finger is holding an item, and the touch lands on a
// visible, enabled item under that item's current transform (topmost item first). Moving
// selects the item under the finger (or none); lifting activates the item under the
// finger if it is still the selected, enabled one. Leaving the stage cancels a press;
// a subclass that must keep the press calls Layer::onExit instead.
class Menu : public Layer {
public:
    Menu() = default;
    ~Menu() override;

    // create(item1, item2, ..., nullptr): the list ends at the first null; create() is empty.
    template <class... Items>
    static Menu* create(Items... items) {
        return createWithArray(detail::collectMenuItems(items...));
    }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item);

    bool init() override;
    // Adds the items in order, keeping their tags and local z.
    virtual bool init(const std::vector<MenuItem*>& items);
    bool initWithArray(const std::vector<MenuItem*>& items) { return init(items); }

    // A disabled menu claims no new touch; a press in progress goes on.
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Switches the menu's own listener instead of registering the layer's: off, the menu
    // receives no touch at all (a press in progress gets no release). Layer's
    // isTouchEnabled does not report this switch; isMenuTouchEnabled does.
    void setTouchEnabled(bool enabled) override;
    bool isMenuTouchEnabled() const;

    // --- layout: around the origin, using each child's scaled content size and assuming
    // centred anchors; the first child is at the top or the left. Negative padding overlaps.
    static constexpr float kDefaultPadding = 5;
    void alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }
    void alignItemsHorizontallyWithPadding(float padding);

    // Removing the held item forgets the press.
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // Cancels a press in progress (the held item is unselected), then leaves the stage.
    void onExit() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    // The item held down now, or null.
    MenuItem* getSelectedItem() const { return selectedItem_; }
    // The topmost visible, enabled item under `worldPoint`, or null.
    MenuItem* getItemAt(const Vec2& worldPoint);

protected:
    // Forgets the press; the held item is unselected first when `unselect` is set.
    void cancelPress(bool unselect);

private:
    RefPtr<EventListenerTouchOneByOne> listener_;
    bool enabled_ = true;
    bool tracking_ = false;
    int trackedTouchId_ = 0;
    MenuItem* selectedItem_ = nullptr;  // a child of this menu; cleared when it is removed
};

}  // namespace engine
