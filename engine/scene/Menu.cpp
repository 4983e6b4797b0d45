// Menu: item set-up, the touch rules and row and column layout.
#include "engine/scene/Menu.h"

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"

namespace engine {

// Follows one finger from press to release and runs the item it lifts on. init() adds the items
// and hooks up a listener whose call-backs forward to the four onTouch methods: began starts a
// press, moved changes the selected item, ended or cancelled closes it. They share tracking_,
// trackedTouchId_ and selectedItem_, which cancelPress() resets, and getItemAt() does the hit
// tests for the first three. The listener's call-backs capture a bare this, so the destructor
// takes the listener out of the dispatcher.
Menu::~Menu() {
    if (listener_) EventDispatcher::instance().removeEventListener(listener_.get());
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    return createAutoreleased<Menu>(items);
}

Menu* Menu::createWithItem(MenuItem* item) {
    // A null item gives an empty menu.
    return createWithArray(item ? std::vector<MenuItem*>{item} : std::vector<MenuItem*>{});
}

bool Menu::init() { return init(std::vector<MenuItem*>{}); }

bool Menu::init(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    enabled_ = true;
    cancelPress(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    const Size window = Director::instance().getWinSize();
    setPosition(window.width / 2, window.height / 2);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    for (MenuItem* item : items) {
        // Null entries are skipped, so unlike create() a list with a null in the middle still adds
        // the items after it.
        if (!item) continue;
        addChild(item);
    }

    // A second init() keeps the listener it already has; adding another would deliver each touch
    // to the menu twice.
    if (!listener_) {
        listener_ = EventListenerTouchOneByOne::create();
        listener_->setSwallowTouches(true);
        listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener_.get(), this);
    }
    return true;
}

void Menu::setTouchEnabled(bool enabled) {
    if (listener_) listener_->setEnabled(enabled);
}

bool Menu::isMenuTouchEnabled() const { return listener_ && listener_->isEnabled(); }

// --- layout ----------------------------------------------------------------------------------

void Menu::alignItemsVerticallyWithPadding(float padding) {
    const std::vector<Node*>& children = getChildren();
    if (children.empty()) return;
    // Starts at minus one padding because the loop adds one per child, but gaps lie only between
    // children. With heights 40 and 20 and padding 5 the total is -5 + 45 + 25 = 65, so top starts
    // at 32.5 and the centres land at 12.5 and -22.5.
    float height = -padding;
    for (Node* child : children) height += child->getContentSize().height * child->getScaleY() + padding;
    float top = height / 2;
    for (Node* child : children) {
        const float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(0, top - h / 2);
        top -= h + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    const std::vector<Node*>& children = getChildren();
    if (children.empty()) return;
    // Same sum as for the column, but growing to the right: widths 100 and 50 with padding 10 give
    // 160, so left starts at -80 and the centres land at -30 and 55.
    float width = -padding;
    for (Node* child : children) width += child->getContentSize().width * child->getScaleX() + padding;
    float left = -width / 2;
    for (Node* child : children) {
        const float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(left + w / 2, 0);
        left += w + padding;
    }
}

// --- tree and lifecycle ----------------------------------------------------------------------

void Menu::removeChild(Node* child, bool cleanup) {
    // selectedItem_ is a bare pointer, so it is dropped before the base removes the child, which
    // may free it. The item gets no unselected() call.
    if (child && child == selectedItem_) cancelPress(false);
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildrenWithCleanup(bool cleanup) {
    cancelPress(false);
    Layer::removeAllChildrenWithCleanup(cleanup);
}

void Menu::onExit() {
    cancelPress(true);
    Layer::onExit();
}

void Menu::cancelPress(bool unselect) {
    // The press state is cleared before unselected() runs, so item code that looks at the menu
    // from there already sees no press.
    MenuItem* item = selectedItem_;
    selectedItem_ = nullptr;
    tracking_ = false;
    if (unselect && item) item->unselected();
}

// --- touches ---------------------------------------------------------------------------------

MenuItem* Menu::getItemAt(const Vec2& worldPoint) {
    const std::vector<Node*>& children = getChildren();
    // Walks the children backwards so that, where items overlap, the last one in the list wins.
    // Children that are not menu items are passed over by the cast.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(worldPoint)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    if (!enabled_ || !isRunning()) return false;
    if (tracking_) {
        // Another finger holds an item. A press whose end never arrived (the menu was off
        // the stage when it ended) no longer counts.
        if (listener_ && listener_->hasClaimed(trackedTouchId_)) return false;
        cancelPress(true);
    }
    // getItemAt() asks only the item itself whether it is visible, so a hidden menu or ancestor
    // has to be ruled out here.
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    MenuItem* item = getItemAt(touch->getLocation());
    if (!item) return false;
    tracking_ = true;
    // Later moved, ended and cancelled calls are matched against this id; those of other fingers
    // are ignored.
    trackedTouchId_ = touch->getId();
    selectedItem_ = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    if (!tracking_ || touch->getId() != trackedTouchId_) return;
    // selected() and unselected() are virtual and may run code that releases the menu; this
    // reference keeps it valid until the method returns.
    RefPtr<Menu> keepAlive(this);
    MenuItem* item = getItemAt(touch->getLocation());
    // Staying on the same item must not call selected() again. When the finger slides off, item is
    // null but tracking_ stays set, so sliding back onto an item selects it again.
    if (item == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = item;
    if (item) item->selected();
}

void Menu::onTouchEnded(Touch* touch, Event*) {
    if (!tracking_ || touch->getId() != trackedTouchId_) return;
    RefPtr<Menu> keepAlive(this);
    // Holds the item past cancelPress(), which forgets the pointer, and through unselected() and
    // activate().
    RefPtr<MenuItem> held(selectedItem_);
    MenuItem* under = getItemAt(touch->getLocation());
    // The press is over before any item code runs: the call-back may tear the menu down.
    cancelPress(false);
    if (!held) return;
    held->unselected();
    // Enabled is asked again because unselected() has just run item code. Unselecting comes first
    // so that activate() has the last word on the look: a label item stops its zoom there and
    // restores its scale at once.
    if (under == held.get() && held->isEnabled()) held->activate();
}

void Menu::onTouchCancelled(Touch* touch, Event*) {
    if (!tracking_ || touch->getId() != trackedTouchId_) return;
    RefPtr<Menu> keepAlive(this);
    cancelPress(true);
}

}  // namespace engine
