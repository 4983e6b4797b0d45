// The mini-game menu's grid: cells from a data source, laid out from the top in a vertically
// scrolling view; once a drag has moved the content more than 5 units the cells are
// disabled until the finger lifts, so a drag is never taken as a tap.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/WeakNodePtr.h"

namespace engine {
class Event;
class Layer;
class Menu;
class MenuItem;
class Touch;
}  // namespace engine

class MiniGameScrollView;

// The grid's data source; the view never owns it.
class MiniGameScrollViewDelegate {
public:
    virtual ~MiniGameScrollViewDelegate() = default;
    virtual int numberOfCellInScrollView(MiniGameScrollView* view) = 0;
    // At least 1.
    virtual int numberOfCellInARow(MiniGameScrollView* view) = 0;
    // In units of a 320-wide window.
    virtual engine::Size sizeOfCellInScrollView(MiniGameScrollView* view) = 0;
    // Cell `index`, row by row from the top left; the item carries its own tap callback.
    virtual engine::MenuItem* itemInScrollViewAtIndex(MiniGameScrollView* view, int index) = 0;
};

class MiniGameScrollView : public engine::ScrollView, public engine::ScrollViewDelegate {
public:
    // Builds the grid on a holder layer fitted to the window and added to the running scene
    // at z 1; answers the holder (null without a running scene or on a failed build).
    static engine::Layer* showPopupScrollViewWithDelegate(MiniGameScrollViewDelegate* delegate);
    // Null when the scroll view cannot be initialised.
    static MiniGameScrollView* createWithSize(const engine::Size& size, engine::Node* container);

    void initScrollView();
    void setTQDelegate(MiniGameScrollViewDelegate* value) { delegate = value; }
    // Builds the grid from the delegate; run once per view.
    void reloadData();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;

    int getCellCount() const { return cellCount; }
    const engine::Size& getCellSize() const { return cellSize; }
    engine::Menu* getItemMenu() const { return itemMenu; }
    bool isGridScrollEnabled() const { return scrollEnabled; }

    MiniGameScrollView() = default;

private:
    void setItemsEnabled(bool enabled);

    MiniGameScrollViewDelegate* delegate = nullptr;  // not owned
    int cellCount = 0;
    engine::Size cellSize;
    engine::WeakNodePtr<engine::Menu> itemMenu;  // a child of the container
    float touchStartOffsetY = 0;
    bool scrollEnabled = true;
};
