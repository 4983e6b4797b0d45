// The menu grid: layout from the delegate, scrolling only when the grid is taller than the
// view, and cells disabled while a drag moves the content.
#include "game/minigames/framework/MiniGameScrollView.h"

#include <climits>
#include <new>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "game/app/AppGlobals.h"
#include "game/app/QXAD.h"
#include "game/minigames/framework/MiniGameUtil.h"

namespace {

// A content movement of more than this many units since the finger went down is a drag.
constexpr float kDragSlop = 5;
// Key of the one-shot timer with which onTouchEnded turns the cells back on.
const char* const kEnableItemsKey = "MiniGameScrollView.enableItems";

}  // namespace

engine::Layer* MiniGameScrollView::showPopupScrollViewWithDelegate(MiniGameScrollViewDelegate* delegate) {
    // Runs before the scene check, so the call is made even when nullptr is returned.
    QXAD::showAD(false);
    engine::Scene* running = engine::Director::instance().getRunningScene();
    if (!running) {
        engine::logWarning("MiniGameScrollView: no running scene to show the grid on");
        return nullptr;
    }
    engine::Layer* holder = engine::Layer::create();
    if (!holder) return nullptr;
    MiniGameUtil::scaleLayerToLeftbottom(holder, kMiniGameSizeDevice);
    running->addChild(holder, 1);

    const engine::Size window = engine::Director::instance().getWinSize();
    const float W = kMiniGameSizeDevice.width;
    // The view's height is in the holder's own units, so that it fills the window once the holder
    // is scaled. If W were 640 in a 750 by 1500 window, the height would be 1280, and the scale
    // 750 / 640 brings it back to 1500. This holds while the width ratio is the smaller one, the
    // one the fit scale takes.
    const float viewHeight = window.width > 0 ? W * window.height / window.width : kMiniGameSizeDevice.height;
    MiniGameScrollView* view = createWithSize(engine::Size(W, viewHeight), nullptr);
    if (!view) return holder;
    // The delegate has to be in place before reloadData, which returns without building anything
    // when there is none; createWithSize leaves it null.
    view->setTQDelegate(delegate);
    view->setAnchorPoint(engine::Vec2(0, 0));
    view->setPosition(0, 0);
    view->reloadData();
    holder->addChild(view);
    return holder;
}

// The view comes back autoreleased, so a caller must add it to a parent or retain it to keep it.
// It has no data source and no cells until setTQDelegate and reloadData have run.
MiniGameScrollView* MiniGameScrollView::createWithSize(const engine::Size& size, engine::Node* container) {
    auto* view = new (std::nothrow) MiniGameScrollView();
    if (view && view->initWithViewSize(size, container)) {
        view->initScrollView();
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

void MiniGameScrollView::initScrollView() {
    delegate = nullptr;
    // Two delegates are in play: the view is its own engine scroll delegate, which is how
    // scrollViewDidScroll gets called, while the member `delegate` is the data source.
    setDelegate(this);
    cellCount = 0;
    cellSize = engine::Size(0, 0);
    scrollEnabled = true;
}

void MiniGameScrollView::reloadData() {
    if (!delegate) {
        engine::logWarning("MiniGameScrollView: reloadData without a delegate; the grid stays empty");
        return;
    }
    setDelegate(this);
    cellCount = 0;
    cellSize = engine::Size(0, 0);
    itemMenu = nullptr;
    removeAllChildrenWithCleanup(true);

    // Cell sizes are asked for in units of a 320-wide window. At 640 the factor is 2, so 100 by
    // 120 becomes 200 by 240; the height uses the width factor too, which keeps the cell's
    // proportions.
    const float widthFactor = engine::Director::instance().getWinSize().width / 320.0f;
    const engine::Size asked = delegate->sizeOfCellInScrollView(this);
    cellSize = engine::Size(asked.width * widthFactor, asked.height * widthFactor);
    cellCount = delegate->numberOfCellInScrollView(this);
    int perRow = delegate->numberOfCellInARow(this);
    if (perRow < 1) {
        engine::logWarning("MiniGameScrollView: %d cells per row asked for; using 1", perRow);
        // perRow divides below, so it must not be zero.
        perRow = 1;
    }
    if (cellCount < 0) cellCount = 0;
    // Rounds up: 7 cells at 3 per row give (7 + 2) / 3 = 3 rows, the last holding 7 % 3 = 1. With
    // 6 cells the remainder is 0, which stands for a full last row of 3. No cells give no rows,
    // and the loop below does not run.
    const int rows = (cellCount + perRow - 1) / perRow;
    const int lastRowCount = cellCount % perRow == 0 ? perRow : cellCount % perRow;
    // One row's height is added to the grid: 3 rows of 240 make 960, not 720. The scroll test and
    // the start offset both use this larger height.
    const float gridHeight = static_cast<float>(rows + 1) * cellSize.height;

    engine::Layer* container = engine::Layer::create();
    if (!container) return;
    container->ignoreAnchorPointForPosition(false);
    container->setAnchorPoint(engine::Vec2(0, 0));
    container->setPosition(0, 0);
    container->setContentSize(engine::Size(getContentSize().width, gridHeight));
    container->setLocalZOrder(-1);
    setContainer(container);

    // A grid exactly as tall as the view stays fixed. When this is false, onTouchBegan refuses the
    // touch and the other handlers do nothing.
    scrollEnabled = gridHeight > getViewSize().height;
    setDirection(Direction::Vertical);

    std::vector<engine::MenuItem*> items;
    for (int i = 0; i < rows; ++i) {
        const int columns = i == rows - 1 ? lastRowCount : perRow;
        for (int j = 0; j < columns; ++j) {
            engine::MenuItem* item = delegate->itemInScrollViewAtIndex(this, i * perRow + j);
            if (!item) {
                engine::logWarning("MiniGameScrollView: no item for cell %d", i * perRow + j);
                // Positions come from i and j, not from the number of items collected, so a
                // skipped cell leaves a gap and the others keep their places.
                continue;
            }
            // The anchor is the middle of the top edge, so the position below is where the cell's
            // top centre goes. With cells 200 wide, column 1 is centred at 200 + 100 = 300 plus
            // the margin. Rows count down from the top: of 3 rows, row 0 sits at 3 cell heights
            // and row 2 at 1, plus the vertical margin.
            item->setAnchorPoint(engine::Vec2(0.5f, 1));
            item->setPosition(static_cast<float>(j) * cellSize.width + cellSize.width / 2 +
                                  0.02f * kMiniGameSizeDevice.width,
                              static_cast<float>(rows - i) * cellSize.height + 0.2f * kMiniGameSizeDevice.height);
            items.push_back(item);
        }
    }
    itemMenu = engine::Menu::createWithArray(items);
    if (itemMenu) {
        itemMenu->setAnchorPoint(engine::Vec2(0, 0));
        itemMenu->setPosition(0, 0);
        container->addChild(itemMenu);
    }

    // The listener is bound to a node above the cells, in the container: bound to the view
    // itself it would come after the cells' menu, which swallows what it takes, and a drag
    // starting on a cell would never reach the view. It goes with the container.
    engine::Node* touchNode = engine::Node::create();
    auto* listener = engine::EventListenerTouchOneByOne::create();
    if (touchNode && listener) {
        container->addChild(touchNode, INT_MAX);
        // The callbacks capture the raw view pointer, so the listener must not outlive the view.
        listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
        listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
        listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
        listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
        engine::EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener, touchNode);
    }

    // Lines up the container's top with the view's top, since y grows upwards. A 1200-high grid in
    // a 960-high view starts at -240; a 720-high one starts at 240 and still hangs from the top.
    setContentOffset(engine::Vec2(0, getViewSize().height - gridHeight), false);
    updateInset();
}

bool MiniGameScrollView::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (!scrollEnabled) return false;
    // Taken before the base class handles the touch, so scrollViewDidScroll measures from where
    // the content stood when the finger went down.
    touchStartOffsetY = getContentOffset().y;
    return engine::ScrollView::onTouchBegan(touch, event);
}

void MiniGameScrollView::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (scrollEnabled) engine::ScrollView::onTouchMoved(touch, event);
}

void MiniGameScrollView::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (!scrollEnabled) return;
    engine::ScrollView::onTouchEnded(touch, event);
    // The cells' menu hears this same release after us: enabling the cells now would let a
    // drag end as a tap, so they come back on the next frame.
    scheduleOnce([this](float) { setItemsEnabled(true); }, 0, kEnableItemsKey);
}

void MiniGameScrollView::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    if (scrollEnabled) engine::ScrollView::onTouchCancelled(touch, event);
}

void MiniGameScrollView::scrollViewDidScroll(engine::ScrollView*) {
    // Offset changes without a finger dragging, such as the one set by reloadData, must leave the
    // cells enabled.
    if (!isDragging()) return;
    // Only the vertical offset counts. From -240 to -234 gives -6, which disables the cells; a
    // movement of exactly 5 does not. Moving back within the limit does not enable them again
    // during the same drag.
    const float moved = touchStartOffsetY - getContentOffset().y;
    if (moved > kDragSlop || moved < -kDragSlop) setItemsEnabled(false);
}

void MiniGameScrollView::scrollViewDidZoom(engine::ScrollView*) {}

void MiniGameScrollView::setItemsEnabled(bool enabled) {
    // Null before a grid is built, and again once the menu is gone.
    if (!itemMenu) return;
    itemMenu->setEnabled(enabled);
    for (engine::Node* child : itemMenu->getChildren()) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(child)) item->setEnabled(enabled);
    }
}
