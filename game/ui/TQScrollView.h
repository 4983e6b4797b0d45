// A modal pop-up of menu items in a vertically scrolling grid under a title bar with a cancel
// button. A drag disables the items until the finger lifts, so a scroll is not taken for a tap.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/ui/TQMenu.h"
#include "game/ui/TQScrollViewDelegate.h"

namespace engine {
class Event;
class Node;
class Ref;
class Touch;
}  // namespace engine

namespace TQUI {
class TQPopLayer;
}  // namespace TQUI

class TQScrollView : public engine::ScrollView, public engine::ScrollViewDelegate {
public:
    // Hides the banner and opens the pop-up on the running scene (z 10): the layer fades to
    // 150 and the items grow in 0.3 s. Null when there is no running scene or no delegate,
    // or when the view cannot be made (the banner is then shown again).
    static TQUI::TQPopLayer* showPopupScrollViewWithDelegate(TQScrollViewDelegate* delegate);
    // The view, autoreleased; null when the engine's scroll view cannot be initialised.
    static TQScrollView* createWithSize(const engine::Size& size, engine::Node* container);

    // Not owned; it must outlive the view.
    void setTQDelegate(TQScrollViewDelegate* delegate) { tqDelegate = delegate; }
    TQScrollViewDelegate* getTQDelegate() const { return tqDelegate; }
    // Own set-up: no delegate, empty, touch gate on, the swallowing touch listener.
    void initScrollView();
    // Rebuilds the title bar, the cancel button and the items from the delegate.
    void reloadData();
    // The cancel button: sound, the delegate told, then the pop-up closes.
    void removeScrollView();
    // Closes this view's pop-up: banner back, items shrink, the view fades, then both go.
    void removePopScrollView();
    // Removes the view's parent (the pop layer, and the view with it) with cleanup.
    virtual void removeCallFunc();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;

    int getCellCount() const { return cellCount; }
    const engine::Size& getCellSize() const { return cellSize; }
    TQMenu* getItemsMenu() const { return itemsMenu.get(); }
    TQMenu* getCancelMenu() const { return cancelMenu; }
    bool isTouchGateOn() const { return touchGate; }
    bool isClosing() const { return closing; }

    TQScrollView() = default;

private:
    // Switches the items menu and every item in it on or off.
    void setItemsEnabled(bool enabled);

    TQScrollViewDelegate* tqDelegate = nullptr;  // not owned
    int cellCount = 0;
    engine::Size cellSize;
    engine::RefPtr<TQMenu> itemsMenu;
    engine::WeakNodePtr<TQMenu> cancelMenu;  // in the container, which owns it
    float lastOffset = 0;
    bool touchGate = true;
    // Set once the close has begun, so a second cancel cannot close (and remove) twice.
    bool closing = false;
};
