// The scroll pop-up: opening, the grid built from the delegate, touch gating, drag
// detection and the animated close.
#include "game/ui/TQScrollView.h"

#include <cmath>
#include <new>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "game/app/AppGlobals.h"
#include "game/app/QXAD.h"
#include "game/ui/TQPopLayer.h"

namespace {

// A scroll of more than this between two reports is a drag, not a shaky tap.
constexpr float kDragDistance = 5;

}  // namespace

// Opens the pop-up in a fixed order: the pop layer goes on the scene, the view is built and filled
// from the delegate, then the fade and the growth of the items start together.
TQUI::TQPopLayer* TQScrollView::showPopupScrollViewWithDelegate(TQScrollViewDelegate* delegate) {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (!delegate || !scene) {
        engine::logWarning("TQScrollView: no %s to show the pop-up with", delegate ? "running scene" : "delegate");
        return nullptr;
    }
    QXAD::showAD(false);
    TQUI::TQPopLayer* pop = TQUI::TQPopLayer::create();
    if (!pop) return nullptr;
    // By default the first touch removes the layer. Here that would skip removePopScrollView,
    // which brings the banner back and plays the closing animation.
    pop->setIsSelfDismiss(false);
    scene->addChild(pop, 10);
    pop->setColor(engine::Color3B(0, 0, 0));
    pop->setOpacity(0);

    const float W = kSizeDevice.width;
    const engine::Size window = engine::Director::instance().getWinSize();
    // Gives the view the window's proportions at the design width. If that width were 640, a
    // window of 1080 by 1920 would give 640 * 1920 / 1080, about 1138. A window without width
    // falls back to the design height.
    const float height = window.width > 0 ? W * window.height / window.width : kSizeDevice.height;
    TQScrollView* view = createWithSize(engine::Size(W, height), nullptr);
    if (!view) {
        // Without the view nothing could ever close the modal layer.
        pop->removeFromParent();
        QXAD::showAD(true);
        return nullptr;
    }
    // Must come after createWithSize, whose initScrollView clears the delegate, and before
    // reloadData, which leaves the view empty without one.
    view->setTQDelegate(delegate);
    view->setAnchorPoint(engine::Vec2(0, 0));
    view->setPosition(0, 0);
    view->reloadData();
    // The view has to be the layer's first child, because the search in removePopScrollView looks
    // only at that one.
    pop->addChild(view);

    pop->runAction(engine::FadeTo::create(0.3f, 150));
    if (view->itemsMenu) {
        // reloadData leaves the items at a scale of 0.1; this brings them to full size.
        for (engine::Node* item : view->itemsMenu->getChildren()) item->runAction(engine::ScaleTo::create(0.3f, 1.0f));
    }
    return pop;
}

TQScrollView* TQScrollView::createWithSize(const engine::Size& size, engine::Node* container) {
    auto* view = new (std::nothrow) TQScrollView();
    if (!view) return nullptr;
    if (!view->initWithViewSize(size, container)) {
        engine::logWarning("TQScrollView: the scroll view of %gx%g could not be initialised", size.width,
                           size.height);
        // The view has not been autoreleased at this point, so it is deleted directly.
        delete view;
        return nullptr;
    }
    view->initScrollView();
    view->autorelease();
    return view;
}

// Called by createWithSize after the engine's own initialisation. Each call adds another touch
// listener, so it belongs to creation; reloadData is the step to repeat.
void TQScrollView::initScrollView() {
    tqDelegate = nullptr;
    setDelegate(this);
    cellCount = 0;
    lastOffset = 0;
    cellSize = engine::Size(0, 0);
    touchGate = true;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    if (!listener) {
        engine::logError("TQScrollView: the touch listener could not be made");
        return;
    }
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
    engine::EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener, this);
}

// Discards the old content and builds a new container from the delegate's answers. Coordinates run
// upwards from the container's bottom, so the title bar sits at contentHeight and the last row at
// 0.
void TQScrollView::reloadData() {
    setDelegate(this);
    cellCount = 0;
    cellSize = engine::Size(0, 0);
    removeAllChildrenWithCleanup(true);
    itemsMenu = nullptr;
    cancelMenu = nullptr;
    if (!tqDelegate) {
        engine::logWarning("TQScrollView: reload without a delegate; the view stays empty");
        return;
    }

    cellSize = tqDelegate->sizeOfCellInScrollView(this);
    cellCount = tqDelegate->numberOfCellInScrollView(this);
    int perRow = tqDelegate->numberOfCellInARow(this);
    if (cellCount < 0) {
        engine::logWarning("TQScrollView: delegate reports %d items; showing none", cellCount);
        cellCount = 0;
    }
    if (perRow < 1) {
        engine::logWarning("TQScrollView: delegate reports %d items per row; using 1", perRow);
        perRow = 1;
    }
    const int remainder = cellCount % perRow;
    // Rounds up, so that a part-filled last row counts: 7 items at 3 per row give remainder 1 and
    // 3 rows.
    const int rows = cellCount / perRow + (remainder ? 1 : 0);
    const float W = kSizeDevice.width;
    // The extra row at the top is the room for the title bar: 3 rows of height 100 make a content
    // height of 400.
    const float contentHeight = static_cast<float>(rows + 1) * cellSize.height;

    engine::Layer* container = engine::Layer::create();
    if (!container) return;
    container->setAnchorPoint(engine::Vec2(0, 0));
    container->setPosition(0, 0);
    container->setContentSize(engine::Size(W, contentHeight));
    setContainer(container);
    // Content that fits needs no scrolling; taps then go straight to the items.
    if (contentHeight <= getViewSize().height) touchGate = false;

    float titleY = contentHeight;
    if (engine::Sprite* bar = engine::Sprite::create("ui_slt.png")) {
        const engine::Size barSize = bar->getContentSize();
        titleY = contentHeight - barSize.height / 2;
        bar->setPosition(W / 2, titleY);
        if (barSize.width > 0) bar->setScale(W / barSize.width);
        container->addChild(bar);
    }
    if (engine::Sprite* choose = engine::Sprite::create("ui_choose.png")) {
        choose->setPosition(W / 2, titleY);
        container->addChild(choose);
    }
    setDirection(engine::ScrollView::Direction::Vertical);

    if (auto* cancel = engine::MenuItemImage::create("ui_cancel.png", "ui_cancel.png",
                                                     engine::MenuCallback([this](engine::Ref*) { removeScrollView(); }))) {
        if (TQMenu* menu = TQMenu::createWithArray({cancel})) {
            menu->setPosition(W - cancel->getContentSize().width, titleY);
            menu->alignItemsHorizontallyWithPadding(W / 4);
            container->addChild(menu);
            cancelMenu = menu;
        }
    }

    std::vector<engine::MenuItem*> items;
    for (int i = 0; i < rows; ++i) {
        // Only the last row can be short. With remainder 0 it is a full row like the others.
        const int inRow = (i == rows - 1 && remainder) ? remainder : perRow;
        for (int j = 0; j < inRow; ++j) {
            const int index = i * perRow + j;
            engine::MenuItem* item = tqDelegate->itemInScrollViewAtIndex(this, index);
            if (!item) {
                engine::logWarning("TQScrollView: no item for index %d; its cell stays empty", index);
                // The cell keeps its place in the grid, so the items after it do not move up.
                continue;
            }
            item->setAnchorPoint(engine::Vec2(0.5f, 1));
            // The anchor is the middle of the item's top edge, so this is the top centre of its
            // cell. With 3 rows and cells of 200 by 100, index 4 at 3 per row is row 1, column 1,
            // and lands at (300, 200).
            item->setPosition(static_cast<float>(j) * cellSize.width + cellSize.width / 2,
                              static_cast<float>(rows - i) * cellSize.height);
            item->setScale(0.1f);
            items.push_back(item);
        }
    }
    itemsMenu = TQMenu::createWithArray(items);
    if (itemsMenu) {
        itemsMenu->setAnchorPoint(engine::Vec2(0, 0));
        itemsMenu->setPosition(0, 0);
        container->addChild(itemsMenu.get());
    }

    // Lines up the top of the content with the top of the view, so the title shows first. A view
    // of 300 over content of 400 gives -100; content shorter than the view gives a positive offset
    // and still hangs from the top.
    setContentOffset(engine::Vec2(0, getViewSize().height - contentHeight), false);
    updateInset();
}

// Switches the menu and also its items, so both must go through here to stay in step.
void TQScrollView::setItemsEnabled(bool enabled) {
    if (!itemsMenu) return;
    itemsMenu->setEnabled(enabled);
    for (engine::Node* child : itemsMenu->getChildren()) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(child)) item->setEnabled(enabled);
    }
}

bool TQScrollView::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    // With the gate off the touch is not claimed, so this view's swallowing listener does not keep
    // it from others.
    if (!touchGate) return false;
    return engine::ScrollView::onTouchBegan(touch, event);
}

void TQScrollView::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (!touchGate) return;
    engine::ScrollView::onTouchMoved(touch, event);
}

void TQScrollView::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (!touchGate) return;
    engine::ScrollView::onTouchEnded(touch, event);
    // A closing pop-up keeps its items off.
    if (!closing) setItemsEnabled(true);
}

void TQScrollView::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    if (!touchGate) return;
    engine::ScrollView::onTouchCancelled(touch, event);
}

void TQScrollView::scrollViewDidScroll(engine::ScrollView*) {
    const float offset = getContentOffset().y;
    // Compares with the previous report, not with where the touch began: a step from -100 to -94
    // disables the items, a step of exactly 5 does not. Movement without a finger dragging leaves
    // them as they are.
    if (isDragging() && std::fabs(offset - lastOffset) > kDragDistance) setItemsEnabled(false);
    lastOffset = offset;
}

void TQScrollView::scrollViewDidZoom(engine::ScrollView*) {}

// The flag is tested first, so a repeated cancel neither plays the sound nor tells the delegate
// again. The delegate hears of the close before the animation starts, while the view is still on
// the stage.
void TQScrollView::removeScrollView() {
    if (closing) return;
    engine::AudioEngine::instance().playEffect("sub_button.mp3");
    if (tqDelegate) tqDelegate->scrollViewWillClose();
    removePopScrollView();
}

void TQScrollView::removePopScrollView() {
    QXAD::showAD(true);
    // The pop-up is this view's own pop layer; the topmost node of the scene may be
    // something added later and must not be taken for it.
    TQScrollView* view = dynamic_cast<TQUI::TQPopLayer*>(getParent()) ? this : nullptr;
    // Reached when this view is not directly inside a pop layer. The scene's children are searched
    // from the last to the first for a pop layer whose first child is a scroll view.
    if (!view) {
        engine::Scene* scene = engine::Director::instance().getRunningScene();
        const std::vector<engine::Node*> children = scene ? scene->getChildren() : std::vector<engine::Node*>();
        for (auto it = children.rbegin(); it != children.rend() && !view; ++it) {
            // The check for children must stand before front(), which is not allowed on an empty
            // list.
            if (!dynamic_cast<TQUI::TQPopLayer*>(*it) || (*it)->getChildren().empty()) continue;
            view = dynamic_cast<TQScrollView*>((*it)->getChildren().front());
        }
    }
    if (!view) {
        engine::logWarning("TQScrollView: no scroll pop-up to close");
        return;
    }
    // From here on the work is on view, which the search may have found in place of this object,
    // so its own flag is the one tested and set.
    if (view->closing) return;
    view->closing = true;
    // Comes after closing is set, so that a finger lifted during the animation does not switch the
    // items back on in onTouchEnded.
    view->setItemsEnabled(false);
    if (view->cancelMenu) view->cancelMenu->setEnabled(false);
    if (view->itemsMenu) {
        for (engine::Node* item : view->itemsMenu->getChildren()) item->runAction(engine::ScaleTo::create(0.3f, 0.1f));
    }
    // The fade lasts 0.3 seconds, as the shrinking does, so the removal comes when both are done.
    // The callback holds a plain pointer; the action runs on that same view.
    view->runAction(engine::Sequence::create(engine::FadeTo::create(0.3f, 0),
                                             engine::CallFunc::create([view] { view->removeCallFunc(); })));
}

void TQScrollView::removeCallFunc() {
    // Removing the pop layer drops the last hold on this view while its action still runs.
    engine::RefPtr<TQScrollView> self(this);
    // Taking away the parent removes the pop layer and the view together. Without a parent only
    // the view's own removal is left to do.
    if (engine::Node* parent = getParent()) {
        parent->removeFromParentAndCleanup(true);
    } else {
        removeFromParentAndCleanup(true);
    }
}
