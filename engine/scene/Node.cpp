// The scene-graph node: tree edits, lifecycle, transforms, colour cascade and the links to
// the scheduler, the action manager and the event dispatcher.
#include "engine/scene/Node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <typeinfo>

#include "engine/actions/ActionManager.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {

namespace {

// Arrival stamps are global so that a re-added or reordered child always lands on top of
// its equal-z siblings.
uint64_t nextOrderOfArrival() {
    // The first stamp is 1, so the default 0 marks a node that was never attached.
    static uint64_t counter = 0;
    return ++counter;
}

// Keeps a list of nodes alive while callbacks run over it (a callback may remove them).
class RetainedNodes {
public:
    // Works on a copy of the list, so callbacks may add to or erase from children_ without
    // invalidating the loop. The hold keeps the pointers valid but not attached, which is why the
    // loops using it test parent_ again.
    explicit RetainedNodes(const std::vector<Node*>& nodes) : nodes_(nodes) {
        for (Node* n : nodes_) n->retain();
    }
    ~RetainedNodes() {
        for (Node* n : nodes_) n->release();
    }
    // A copy would release each node a second time without having retained it.
    RetainedNodes(const RetainedNodes&) = delete;
    RetainedNodes& operator=(const RetainedNodes&) = delete;
    const std::vector<Node*>& nodes() const { return nodes_; }

private:
    std::vector<Node*> nodes_;
};

}  // namespace

Node::Node() = default;

bool Node::init() { return true; }

namespace {
// Never freed: its count never reaches zero, as no node drops it.
detail::NodeLifeToken* deadLifeToken() {
    // The initial count of 1 belongs to nobody, so weak references that come and go cannot bring
    // it to zero. alive is false from the start.
    static detail::NodeLifeToken dead{1, false};
    return &dead;
}
}  // namespace

// The token is a separate heap object because it has to outlive the node: weak references go on
// reading alive after the node's memory is gone.
detail::NodeLifeToken* Node::lifeToken() {
    if (!lifeToken_) lifeToken_ = new detail::NodeLifeToken();
    return lifeToken_;
}

namespace detail {
NodeLifeToken* lifeTokenOf(Node* node) { return node ? node->lifeToken() : nullptr; }

void NodeLifeToken::drop() {
    assert(holders > 0 && "NodeLifeToken: dropped too often");
    // The last holder frees the token, whether that is the node or a weak reference, so a caller
    // must not touch it after dropping.
    if (--holders == 0) delete this;
}
}  // namespace detail

// Runs when the last reference is gone. Children held elsewhere survive as detached roots; no exit
// or cleanup callbacks are sent to them from here. The three managers are told last, so that they
// keep no entry for this address.
Node::~Node() {
    // Weak references read null from here on, also those taken in the children's
    // destructors, which get the shared dead token.
    if (lifeToken_) {
        lifeToken_->alive = false;
        // Gives up only the node's own hold; weak references still holding the token keep it
        // allocated.
        lifeToken_->drop();
    }
    lifeToken_ = deadLifeToken();
    for (Node* child : children_) {
        // Cleared before the release, so a child that lives on, or runs its destructor now, does
        // not reach a parent that is half destroyed.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    Scheduler::instance().forgetTarget(this);
    ActionManager::instance().forgetTarget(this);
    EventDispatcher::instance().removeEventListenersForTarget(this);
}


// --- tree -------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    assert(child && "addChild: null child");
    if (!child) return;
    // The short overloads end in the virtual three-argument one, so a subclass that overrides that
    // one also sees these calls. The child's stored z and tag are kept.
    addChild(child, child->localZOrder_, child->tag_);
}

void Node::addChild(Node* child, int localZOrder) {
    assert(child && "addChild: null child");
    if (!child) return;
    addChild(child, localZOrder, child->tag_);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    assert(child && "addChild: null child");
    assert(child != this && "addChild: a node cannot be its own child");
    assert(child->parent_ == nullptr && "addChild: child already has a parent");
    // Repeats the asserts for builds where they are compiled out. A node has one parent at most,
    // so moving it means removing it from the old parent first.
    if (!child || child == this || child->parent_) {
        logError("Node::addChild: refused (null, self or already attached child)");
        return;
    }
    child->retain();
    children_.push_back(child);
    child->localZOrder_ = localZOrder;
    child->tag_ = tag;
    child->orderOfArrival_ = nextOrderOfArrival();
    // Only marks the order as stale; the sort waits until the children are next read through
    // getChildren or drawn, so adding many children costs one sort.
    reorderChildDirty_ = true;
    child->setParent(this);
    // The child's displayed values may stem from an earlier parent, so they are recomputed now.
    // 255 and white are the neutral factors used when this node does not cascade.
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::white());
    // A child added to a running node has missed the parent's own enter calls and gets both here,
    // in the usual order. Under a stopped node it waits for onEnter to reach it.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

Node* Node::getChildByTag(int tag) const {
    assert(tag != kInvalidTag && "getChildByTag: invalid tag");
    // Searches direct children only, and in the list's present order, which may not be sorted yet;
    // with duplicate tags the first one found wins.
    for (Node* child : children_) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

// The reference is to the live list, so adding or removing children while iterating over it
// invalidates the iteration.
const std::vector<Node*>& Node::getChildren() {
    sortAllChildren();
    return children_;
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

// When the parent holds the last reference, this node is destroyed before the call returns, so the
// caller must not use it afterwards without a hold of its own.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// Exit and cleanup run while the child is still attached, so its callbacks can reach the parent.
// With cleanup false, actions and timers are only paused by onExit and resume when the node enters
// again.
void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    // The child must outlive its own exit and cleanup, which may run game code.
    child->retain();
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // Callbacks above may already have detached it.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end() && child->parent_ == this) {
        children_.erase(it);
        child->setParent(nullptr);
        // Gives back the reference taken in addChild; the one below gives back the temporary hold
        // and may destroy the child.
        child->release();
    }
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* child = getChildByTag(tag);
    if (!child) {
        logWarning("Node::removeChildByTag: no child with tag %d", tag);
        return;
    }
    removeChild(child, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Works in two passes: every child first leaves the running state while its siblings are still
    // attached, then all are detached. Children added by a callback in the first pass are not in
    // the copy and therefore stay.
    RetainedNodes guard(children_);
    for (Node* child : guard.nodes()) {
        if (child->parent_ != this) continue;
        if (child->running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
    }
    for (Node* child : guard.nodes()) {
        auto it = std::find(children_.begin(), children_.end(), child);
        // A callback may have removed this child already; releasing it again would unbalance its
        // count.
        if (it == children_.end() || child->parent_ != this) continue;
        children_.erase(it);
        child->setParent(nullptr);
        child->release();
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    assert(child && child->parent_ == this && "reorderChild: not a child of this node");
    if (!child || child->parent_ != this) return;
    child->localZOrder_ = localZOrder;
    // A new stamp is given even when z is unchanged, so the call brings the child to the top of
    // its equal-z siblings.
    child->orderOfArrival_ = nextOrderOfArrival();
    reorderChildDirty_ = true;
}

void Node::setLocalZOrder(int z) {
    // An attached node goes through the parent, which has to mark its order as stale. A detached
    // one only stores the value, which addChild(child) uses later.
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        localZOrder_ = z;
    }
}

void Node::sortAllChildren() {
    if (!reorderChildDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        // Stamps grow with each add or reorder: at equal z, a child stamped 7 is placed after one
        // stamped 5.
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    reorderChildDirty_ = false;
}

// --- lifecycle --------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are visited: a child added by a callback from here on is entered by
    // addChild, and as it is missing from the copied list it does not get onEnter a second time.
    running_ = true;
    resume();
    RetainedNodes guard(children_);
    for (Node* child : guard.nodes()) {
        if (child->parent_ == this) child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    RetainedNodes guard(children_);
    for (Node* child : guard.nodes()) {
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    RetainedNodes guard(children_);
    for (Node* child : guard.nodes()) {
        if (child->parent_ == this) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    pause();
    // Cleared before the children exit, so that a child added by one of their callbacks is not
    // entered under a node that is stopping.
    running_ = false;
    RetainedNodes guard(children_);
    for (Node* child : guard.nodes()) {
        if (child->parent_ == this) child->onExit();
    }
}

// Acts on the subtree from the top down without touching running_ or the tree. Event listeners are
// not removed here; that happens in the destructor.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    RetainedNodes guard(children_);
    for (Node* child : guard.nodes()) {
        if (child->parent_ == this) child->cleanup();
    }
}

// --- geometry ---------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) { position_ = position; }

void Node::setAnchorPoint(const Vec2& anchor) { anchorPoint_ = anchor; }

Vec2 Node::getAnchorPointInPoints() const {
    const Size& size = getContentSize();
    return {anchorPoint_.x * size.width, anchorPoint_.y * size.height};
}

void Node::setContentSize(const Size& size) { contentSize_ = size; }

void Node::setScale(float scale) {
    // Goes through the virtual setters, so a subclass that overrides the single-axis ones sees
    // uniform scaling too.
    setScaleX(scale);
    setScaleY(scale);
}

void Node::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}

void Node::setScaleX(float scaleX) { scaleX_ = scaleX; }

void Node::setScaleY(float scaleY) { scaleY_ = scaleY; }

float Node::getScale() const {
    assert(scaleX_ == scaleY_ && "getScale: scaleX and scaleY differ; use getScaleX/getScaleY");
    return scaleX_;
}

void Node::setRotation(float degrees) { rotation_ = degrees; }

void Node::ignoreAnchorPointForPosition(bool ignore) { ignoreAnchorPointForPosition_ = ignore; }

// --- transforms -------------------------------------------------------------------------

AffineTransform Node::nodeToParentTransform() const {
    // p' = Rotate(clockwise) * Scale * (p - anchorInPoints) + position.
    Vec2 pivot = ignoreAnchorPointForPosition_ ? Vec2() : getAnchorPointInPoints();
    float cosR = 1, sinR = 0;
    // Without rotation the exact values 1 and 0 are kept and the trigonometry is skipped.
    if (rotation_ != 0) {
        double radians = static_cast<double>(rotation_) * std::numbers::pi / 180.0;
        cosR = static_cast<float>(std::cos(radians));
        sinR = static_cast<float>(std::sin(radians));
    }
    // A point maps as x' = a*x + c*y + tx and y' = b*x + d*y + ty. At 90 degrees and scale 1, (1,
    // 0) becomes (0, -1), which is clockwise with y pointing up.
    AffineTransform t;
    t.a = cosR * scaleX_;
    t.b = -sinR * scaleX_;
    t.c = sinR * scaleY_;
    t.d = cosR * scaleY_;
    // Chosen so that the pivot lands on the position. For size 100x50, anchor (0.5, 0.5), scale 2
    // and position (10, 10), the pivot is (50, 25), tx = 10 - 100 = -90, and the pivot's x maps to
    // 2 * 50 - 90 = 10.
    t.tx = position_.x - (t.a * pivot.x + t.c * pivot.y);
    t.ty = position_.y - (t.b * pivot.x + t.d * pivot.y);
    return t;
}

AffineTransform Node::parentToNodeTransform() const { return nodeToParentTransform().inverted(); }

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Applies the node's own transform first and then each ancestor's outwards. Nothing is cached,
    // so the cost grows with depth on every call.
    for (const Node* p = parent_; p; p = p->parent_) t = t.concat(p->nodeToParentTransform());
    return t;
}

AffineTransform Node::worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // The anchor is subtracted after the conversion because it is measured in this node's own
    // unscaled units; convertToWorldSpaceAR adds it before converting for the same reason.
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    assert(touch && "Node::convertTouchToNodeSpace without a touch");
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    assert(touch && "Node::convertTouchToNodeSpaceAR without a touch");
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2();
}

Rect Node::getBoundingBox() const {
    const Size& size = getContentSize();
    // Covers this node's content size only, not its children. Turned by 90 degrees, a 100x50 node
    // gives a box 50 wide and 100 high.
    return nodeToParentTransform().applyToRect(Rect(0, 0, size.width, size.height));
}

// --- colour and opacity -----------------------------------------------------------------

void Node::setOpacity(uint8_t opacity) {
    realOpacity_ = opacity;
    uint8_t parentOpacity = 255;
    // A parent that does not cascade counts as fully opaque, matching what addChild passes down.
    if (parent_ && parent_->cascadeOpacity_) parentOpacity = parent_->displayedOpacity_;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as int, so it cannot overflow, and the division truncates: 128 under
    // a parent at 128 gives 16384 / 255 = 64. A parent value of 255 leaves the own value
    // unchanged.
    displayedOpacity_ = static_cast<uint8_t>(realOpacity_ * parentOpacity / 255);
    if (!cascadeOpacity_) return;
    for (Node* child : children_) child->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (cascadeOpacity_ == enabled) return;
    cascadeOpacity_ = enabled;
    // When cascading is switched off, 255 takes this node's share out of the children again,
    // returning them to their own opacity.
    uint8_t forChildren = enabled ? displayedOpacity_ : 255;
    for (Node* child : children_) child->updateDisplayedOpacity(forChildren);
}

void Node::setColor(const Color3B& color) {
    realColor_ = color;
    Color3B parentColor = Color3B::white();
    if (parent_ && parent_->cascadeColor_) parentColor = parent_->displayedColor_;
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Each channel is multiplied separately, so white leaves the colour as it is and a zero
    // channel in the parent removes that channel: 200 under 100 gives 20000 / 255 = 78.
    displayedColor_.r = static_cast<uint8_t>(realColor_.r * parentColor.r / 255);
    displayedColor_.g = static_cast<uint8_t>(realColor_.g * parentColor.g / 255);
    displayedColor_.b = static_cast<uint8_t>(realColor_.b * parentColor.b / 255);
    if (!cascadeColor_) return;
    for (Node* child : children_) child->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (cascadeColor_ == enabled) return;
    cascadeColor_ = enabled;
    Color3B forChildren = enabled ? displayedColor_ : Color3B::white();
    for (Node* child : children_) child->updateDisplayedColor(forChildren);
}

// --- actions ----------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    assert(action && "runAction: null action");
    if (!action) return nullptr;
    // The last argument adds the action paused when the node is not running; resume() in onEnter
    // then starts it.
    ActionManager::instance().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { ActionManager::instance().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { ActionManager::instance().removeAction(action); }

void Node::stopActionByTag(int tag) { ActionManager::instance().removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const {
    return ActionManager::instance().getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return ActionManager::instance().getNumberOfRunningActionsInTarget(this);
}

// --- scheduling -------------------------------------------------------------------------

void Node::scheduleUpdate() { Scheduler::instance().scheduleUpdate(this, !running_); }

void Node::unscheduleUpdate() { Scheduler::instance().unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay) {
    Scheduler::instance().schedule(selector, this, interval, repeat, delay, !running_);
}

void Node::schedule(SEL_SCHEDULE selector, float interval) {
    // The shorter overloads fill in the defaults and end in the four-argument form, which also
    // decides whether the callback starts paused.
    schedule(selector, interval, kRepeatForever, 0);
}

void Node::schedule(SEL_SCHEDULE selector) { schedule(selector, 0, kRepeatForever, 0); }

// A repeat of 0 means no extra runs, so the callback fires once after the delay.
void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) { schedule(selector, 0, 0, delay); }

void Node::unschedule(SEL_SCHEDULE selector) { Scheduler::instance().unschedule(selector, this); }

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat,
                    float delay, const std::string& key) {
    Scheduler::instance().schedule(std::move(callback), this, interval, repeat, delay, !running_,
                                   key);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, kRepeatForever, 0, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    schedule(std::move(callback), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) { Scheduler::instance().unschedule(key, this); }

void Node::unscheduleAllCallbacks() { Scheduler::instance().unscheduleAllForTarget(this); }

bool Node::isScheduled(SEL_SCHEDULE selector) const {
    return Scheduler::instance().isScheduled(selector, this);
}

bool Node::isScheduled(const std::string& key) const {
    return Scheduler::instance().isScheduled(key, this);
}

// Affects this node alone and leaves running_ as it is; children go on running. A later onEnter
// calls resume() and so undoes a pause made by hand.
void Node::pause() {
    Scheduler::instance().pauseTarget(this);
    ActionManager::instance().pauseTarget(this);
    EventDispatcher::instance().pauseEventListenersForTarget(this);
}

void Node::resume() {
    Scheduler::instance().resumeTarget(this);
    ActionManager::instance().resumeTarget(this);
    EventDispatcher::instance().resumeEventListenersForTarget(this);
}

// --- drawing ----------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Hiding a node skips its whole subtree, since the children are reached only from here.
    if (!visible_) return;
    sortAllChildren();
    AffineTransform toWorld = nodeToParentTransform().concat(parentToWorld);
    size_t i = 0;
    // Relies on the sort above: negative z values come first, so the loop can stop at the first
    // other child. With z values -1, 0 and 2 it stops at i = 1, the node draws itself, and the
    // last loop goes on from there.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) {
        children_[i]->visit(renderer, toWorld);
    }
    draw(renderer, toWorld);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, toWorld);
}

void Node::draw(Renderer&, const AffineTransform&) {}

// --- description ------------------------------------------------------------------------

std::string Node::getClassName() const {
    // typeid on the object gives its dynamic type, so a subclass reports its own name without
    // overriding anything.
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // Falls back to the raw name when demangling fails. The text is copied into the string before
    // the buffer, which the library allocates with malloc, is freed; free accepts null.
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    constexpr std::string_view kEnginePrefix = "engine::";
    // Only a leading prefix is cut: engine::Node becomes Node, while a class outside the namespace
    // keeps its full name.
    if (name.starts_with(kEnginePrefix)) name.erase(0, kEnginePrefix.size());
    return name;
}

}  // namespace engine
