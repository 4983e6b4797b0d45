// Dragging, limits, bounce, deceleration, animated offsets and clipping of the scroll view.
#include "engine/scene/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionTransform.h"
#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// Scrolls by moving a container node under a fixed view: the offset is the container's position,
// and the limits are worked out afresh from the current sizes and scale. The touch handlers track
// up to two fingers in touches_; one drags, two pinch. A drag leaves its last step in
// scrollDistance_, which decelerate carries on frame by frame until it is slow or meets an inset,
// and relocateContainer then brings the content back inside the limits. After set-up, moves go
// through moveContainer, which reports them; an animated glide instead moves the container by an
// action while a scheduled callback reports.
constexpr int kAnimatedScrollTag = 0x5c011;
constexpr const char* kDecelerateKey = "ScrollView.decelerate";
constexpr const char* kAnimationReportKey = "ScrollView.animationReport";
// Each scheduled callback has its own key, so deceleration, glide reports and the drag speed check
// can be stopped independently of each other.
constexpr const char* kSpeedKey = "ScrollView.dragSpeed";
// How far past each edge a drag may pull, as a share of the view size.
constexpr float kBounceFactor = 0.2f;
// Per-frame decay of the release speed and the speed (units per frame) at which it stops.
constexpr float kDecelerationPerFrame = 0.95f;
constexpr float kStopSpeed = 1.0f;

// Takes its bounds in either order, because std::clamp requires low <= high and neither the insets
// nor the caller-set zoom limits guarantee that.
float clampBetween(float value, float a, float b) { return std::clamp(value, std::min(a, b), std::max(a, b)); }

}  // namespace

ScrollView::~ScrollView() {
    // The glide's completion points back at this view; the container may outlive it.
    if (container_) container_->stopActionByTag(kAnimatedScrollTag);
}

bool ScrollView::init() { return initWithViewSize(Size(200, 200), nullptr); }

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    if (!container) container = Layer::create();
    if (!container) return false;
    viewSize_ = viewSize;
    // For a 200-wide view and 500-wide content at scale 1 this is 200 - 500 = -300; at scale 2 it
    // is 200 - 1000 = -800.
    setContainer(container);
    container->setPosition(0, 0);
    // Runs once the container is in place, and also replaces negative dimensions stored above with
    // zero.
    setViewSize(viewSize);
    return true;
}

// --- geometry --------------------------------------------------------------------------------

void ScrollView::setViewSize(const Size& size) {
    viewSize_ = Size(std::max(0.0f, size.width), std::max(0.0f, size.height));
    // Calls the Node version because this class's own setContentSize would resize the container
    // instead of the view.
    Node::setContentSize(viewSize_);
}

void ScrollView::setContainer(Node* container) {
    // Setting the current container again must do nothing; otherwise it would be removed with
    // cleanup and lose its state.
    if (!container || container == container_.get()) return;
    if (container_) {
        // The running glide ends in a callback that captures this view, so it is stopped before
        // the old container is let go.
        container_->stopActionByTag(kAnimatedScrollTag);
        animating_ = false;
        unschedule(kAnimationReportKey);
        Layer::removeChild(container_.get(), true);
    }
    container->ignoreAnchorPointForPosition(false);
    container->setAnchorPoint(Vec2(0, 0));
    container_ = container;
    // The qualified call adds the container to the view itself; the overrides here are meant for
    // content and send it into the container.
    Layer::addChild(container, container->getLocalZOrder(), container->getTag());
}

const Size& ScrollView::getContentSize() const {
    return container_ ? container_->getContentSize() : Node::getContentSize();
}

void ScrollView::setContentSize(const Size& size) {
    if (!container_) {
        Node::setContentSize(size);
        return;
    }
    container_->setContentSize(size);
}

void ScrollView::addChild(Node* child) {
    if (child) addChild(child, child->getLocalZOrder(), child->getTag());
}

void ScrollView::addChild(Node* child, int localZOrder) {
    if (child) addChild(child, localZOrder, child->getTag());
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    // Content goes into the container. The container itself, and anything added before there is
    // one, becomes a direct child of the view.
    if (container_ && child != container_.get()) {
        container_->addChild(child, localZOrder, tag);
    } else {
        Layer::addChild(child, localZOrder, tag);
    }
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    if (container_ && child->getParent() == container_.get()) {
        container_->removeChild(child, cleanup);
        return;
    }
    if (child == container_.get()) {
        // Stopped explicitly, since the caller may pass cleanup as false and the glide's callback
        // must not outlive the link to this view.
        child->stopActionByTag(kAnimatedScrollTag);
        animating_ = false;
        unschedule(kAnimationReportKey);
        Layer::removeChild(child, cleanup);
        // Cleared last, so the reference lasts through the removal. From here on, children go
        // straight into the view and offset calls do nothing until setContainer is called.
        container_ = nullptr;
        return;
    }
    Layer::removeChild(child, cleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    if (container_) {
        container_->removeAllChildrenWithCleanup(cleanup);
    } else {
        Layer::removeAllChildrenWithCleanup(cleanup);
    }
}

Rect ScrollView::getViewRect() const {
    return nodeToWorldTransform().applyToRect(Rect(Vec2(), viewSize_));
}

bool ScrollView::isNodeVisible(const Node* node) const {
    if (!node) return false;
    const Node* parent = node->getParent();
    AffineTransform toWorld = parent ? parent->nodeToWorldTransform() : AffineTransform::identity();
    // A purely geometric test in world space: it ignores visibility flags, and the node need not
    // be inside this view.
    return toWorld.applyToRect(node->getBoundingBox()).intersectsRect(getViewRect());
}

// --- offset ----------------------------------------------------------------------------------

Vec2 ScrollView::getContentOffset() const { return container_ ? container_->getPosition() : Vec2(); }

Vec2 ScrollView::maxContainerOffset() const { return Vec2(0, 0); }

Vec2 ScrollView::minContainerOffset() const {
    if (!container_) return Vec2();
    const Size& content = container_->getContentSize();
    return Vec2(viewSize_.width - content.width * container_->getScaleX(),
                viewSize_.height - content.height * container_->getScaleY());
}

Vec2 ScrollView::clampToLimits(const Vec2& offset) const {
    Vec2 low = minContainerOffset(), high = maxContainerOffset();
    // When the content is smaller than the view the limits cross: x then rests at the left
    // edge (high wins), y at the top edge (low wins).
    float x = std::min(std::max(offset.x, low.x), high.x);
    // With a 200-high view and 500-high content the range is -300 to 0, so 50 becomes 0 and -400
    // becomes -300. With 100-high content low is 100 and high is 0, and every y ends at 100, which
    // puts the content's top at the view's top.
    float y = std::max(std::min(offset.y, high.y), low.y);
    return Vec2(x, y);
}

// The insets follow the container's current size and scale, so a container resized behind
// the view's back never leaves stale limits; nothing is cached to update.
void ScrollView::updateInset() {}

Vec2 ScrollView::maxInset() const {
    // A 200-unit view allows 200 * 0.2 = 40 units beyond the limit, so the upper inset is 40; with
    // 500-unit content the lower one is -300 - 40 = -340.
    return maxContainerOffset() + Vec2(viewSize_.width * kBounceFactor, viewSize_.height * kBounceFactor);
}

Vec2 ScrollView::minInset() const {
    return minContainerOffset() - Vec2(viewSize_.width * kBounceFactor, viewSize_.height * kBounceFactor);
}

Vec2 ScrollView::clampToInsets(const Vec2& offset) const {
    Vec2 low = minInset(), high = maxInset();
    return Vec2(clampBetween(offset.x, low.x, high.x), clampBetween(offset.y, low.y, high.y));
}

void ScrollView::reportScroll() {
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::moveContainer(const Vec2& offset) {
    if (!container_) return;
    container_->setPosition(offset);
    reportScroll();
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kAnimationDuration);
        return;
    }
    if (!container_) return;
    stopAnimatedScroll();
    // With bounce on, the caller's offset is used as given, even beyond the insets. Any glide is
    // stopped first, or it would overwrite this position on its next step.
    moveContainer(bounceable_ ? offset : clampToLimits(offset));
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float seconds) {
    if (!container_) return;
    stopAnimatedScroll();
    Vec2 target = bounceable_ ? offset : clampToLimits(offset);
    // Written as a negated test so that NaN, like zero and negative durations, moves at once.
    if (!(seconds > 0)) {
        moveContainer(target);
        return;
    }
    // Runs as the last step of the sequence: it clears the state first, then reports the final
    // position once more.
    auto* finish = CallFunc::create([this] {
        animating_ = false;
        unschedule(kAnimationReportKey);
        reportScroll();
    });
    auto* glide = Sequence::create(MoveTo::create(seconds, target), finish);
    if (!glide) return;
    // The tag is how stopAnimatedScroll, the destructor and the container changes find this
    // action.
    glide->setTag(kAnimatedScrollTag);
    animating_ = true;
    container_->runAction(glide);
    // MoveTo changes the container without passing through moveContainer, so the delegate hears of
    // it from here; the interval 0 means every frame.
    schedule([this](float) { reportScroll(); }, 0, kAnimationReportKey);
}

void ScrollView::stopAnimatedScroll() {
    if (!animating_) return;
    animating_ = false;
    if (container_) container_->stopActionByTag(kAnimatedScrollTag);
    unschedule(kAnimationReportKey);
}

void ScrollView::relocateContainer(bool animated) {
    if (!container_) return;
    Vec2 current = getContentOffset();
    Vec2 target = clampToLimits(current);
    if (target == current) return;
    if (animated) {
        setContentOffsetInDuration(target, kAnimationDuration);
    } else {
        stopAnimatedScroll();
        moveContainer(target);
    }
}

// --- deceleration ------------------------------------------------------------------------------

void ScrollView::startDeceleration() {
    decelerating_ = true;
    schedule([this](float dt) { decelerate(dt); }, 0, kDecelerateKey);
}

void ScrollView::stopDeceleration() {
    if (!decelerating_) return;
    decelerating_ = false;
    unschedule(kDecelerateKey);
}

void ScrollView::decelerate(float dt) {
    if (dragging_ || !container_) {
        stopDeceleration();
        return;
    }
    // The release speed is a distance per touch report (about one per frame); scale it by the
    // frames this step covers so the glide does not depend on the frame rate.
    float frames = std::clamp(dt * 60.0f, 0.0f, 4.0f);
    // A step of no duration changes neither position nor speed.
    if (frames <= 0) return;
    Vec2 current = getContentOffset();
    // At 1/60 s frames is 1; at 1/30 s it is 2, giving twice the distance and a decay of 0.95 *
    // 0.95 = 0.9025. A long stall counts as 4 frames at most, so the content cannot leap.
    Vec2 next = current + scrollDistance_ * frames;
    scrollDistance_ = scrollDistance_ * std::pow(kDecelerationPerFrame, frames);
    bool hitEdge = false;
    if (bounceable_) {
        Vec2 clamped = clampToInsets(next);
        // With bounce, reaching an inset on either axis ends the glide, and the spring back starts
        // below.
        hitEdge = !(clamped == next);
        next = clamped;
    } else {
        Vec2 clamped = clampToLimits(next);
        // Without bounce only the blocked axis loses its speed, so a diagonal glide carries on
        // along the edge.
        if (clamped.x != next.x) scrollDistance_.x = 0;
        if (clamped.y != next.y) scrollDistance_.y = 0;
        next = clamped;
    }
    if (!(next == current)) moveContainer(next);
    // Both axes must be slow. A release speed of 10 at one frame per step falls to the stop speed
    // after 45 steps, having covered about 180 units.
    bool slow = std::fabs(scrollDistance_.x) <= kStopSpeed && std::fabs(scrollDistance_.y) <= kStopSpeed;
    if (slow || hitEdge) {
        // Deceleration ends before the return glide starts, so the two never move the container
        // together. Content already inside the limits stays where it is.
        stopDeceleration();
        relocateContainer(true);
    }
}

// --- zoom --------------------------------------------------------------------------------------

float ScrollView::getZoomScale() const { return container_ ? container_->getScaleX() : 1.0f; }

void ScrollView::setZoomScale(float scale) {
    if (!container_ || !std::isfinite(scale)) return;
    scale = clampBetween(scale, minScale_, maxScale_);
    float old = container_->getScaleX();
    // A scale of zero or less is refused because the next step divides by it.
    if (scale == old || !(old > 0)) return;
    // Keep the content point under the view's centre in place.
    Vec2 centre(viewSize_.width / 2, viewSize_.height / 2);
    Vec2 anchor = (centre - getContentOffset()) / old;
    container_->setScale(scale);
    if (delegate_) delegate_->scrollViewDidZoom(this);
    // With a 200-wide view, offset -300 and scale 1, the centre shows content point 400. At scale
    // 2 the offset becomes 100 - 800 = -700, which keeps that point at 100. The limits are not
    // applied here.
    moveContainer(centre - anchor * scale);
}

// --- touches -----------------------------------------------------------------------------------

ScrollView::TrackedTouch* ScrollView::findTouch(int id) {
    // The returned pointer aims into the vector and is valid only until a touch is added or
    // erased.
    for (TrackedTouch& touch : touches_) {
        if (touch.id == id) return &touch;
    }
    return nullptr;
}

Vec2 ScrollView::touchPointInView(Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

bool ScrollView::isShownInTree() const {
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    (void)event;
    if (!touch || !container_ || !scrollEnabled_ || !isShownInTree()) return false;
    // Once a drag has moved the content a second finger is declined, so a pinch can only start
    // from a finger that has not yet scrolled.
    if (touches_.size() >= 2 || touchMoved_ || findTouch(touch->getId())) return false;
    if (!getViewRect().containsPoint(touch->getLocation())) return false;
    touches_.push_back({touch->getId(), touchPointInView(touch)});
    if (touches_.size() == 1) {
        touchPoint_ = touches_[0].location;
        touchMoved_ = false;
        dragging_ = true;
        scrollDistance_ = Vec2();
        touchLength_ = 0;
        // A new finger catches moving content: both the deceleration and any glide stop where they
        // are.
        stopDeceleration();
        stopAnimatedScroll();
        // A finger that rests before lifting must not fling: a frame without movement
        // forgets the speed.
        movedSinceFrame_ = false;
        schedule(
            [this](float) {
                if (!movedSinceFrame_) scrollDistance_ = Vec2();
                movedSinceFrame_ = false;
            },
            0, kSpeedKey);
    } else {
        // A second finger turns the drag into a pinch.
        touchPoint_ = (touches_[0].location + touches_[1].location) / 2;
        touchLength_ = touches_[0].location.distance(touches_[1].location);
        // Later scales are taken from this starting value and spread, so rounding does not build
        // up from report to report.
        pinchStartScale_ = getZoomScale();
        // This stays false when one finger of the pinch lifts; the remaining finger scrolls
        // nothing until every touch is gone and a new one lands.
        dragging_ = false;
    }
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    (void)event;
    TrackedTouch* tracked = touch ? findTouch(touch->getId()) : nullptr;
    if (!tracked || !container_ || !scrollEnabled_) return;
    tracked->location = touchPointInView(touch);
    if (touches_.size() == 2 && !dragging_) {
        float length = touches_[0].location.distance(touches_[1].location);
        // A spread growing from 100 to 150 with a starting scale of 1 gives 1.5. Fingers that
        // began at the same point have no ratio to measure.
        if (touchLength_ > 0) setZoomScale(pinchStartScale_ * length / touchLength_);
        return;
    }
    if (touches_.size() != 1 || !dragging_) return;
    Vec2 point = tracked->location;
    Vec2 move = point - touchPoint_;
    switch (direction_) {
        case Direction::Vertical: move.x = 0; break;
        case Direction::Horizontal: move.y = 0; break;
        case Direction::None: move = Vec2(); break;
        case Direction::Both: break;
    }
    // Only movement along the allowed axes counts. touchPoint_ is left alone until the threshold
    // is met, so travel adds up: with a threshold of 10, three reports of 4 measure 4, 8 and 12,
    // and the third moves the content by all 12.
    if (!touchMoved_ && moveThreshold_ > 0 && move.length() < moveThreshold_) return;
    touchMoved_ = true;
    touchPoint_ = point;
    Vec2 current = getContentOffset();
    Vec2 target = current + move;
    if (bounceable_) {
        target = clampToInsets(target);
    } else {
        target = clampToLimits(target);
    }
    // Records what the content really moved, not the finger. At offset 30 with an inset of 40, a
    // finger step of 20 gives 10, and the next gives 0, so nothing is flung into the edge.
    scrollDistance_ = target - current;
    movedSinceFrame_ = true;
    moveContainer(target);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    (void)event;
    TrackedTouch* tracked = touch ? findTouch(touch->getId()) : nullptr;
    if (!tracked) return;
    // Must come before the erase and the resets, which destroy the conditions it tests. It runs
    // even at zero speed, because the first step then ends the deceleration and springs pulled
    // content back.
    if (touches_.size() == 1 && touchMoved_) startDeceleration();
    // Turns the pointer back into an index; tracked must not be used after this.
    touches_.erase(touches_.begin() + (tracked - touches_.data()));
    if (touches_.empty()) {
        dragging_ = false;
        touchMoved_ = false;
        unschedule(kSpeedKey);
    }
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    (void)event;
    TrackedTouch* tracked = touch ? findTouch(touch->getId()) : nullptr;
    if (!tracked) return;
    // Unlike a normal release, a cancelled touch starts no deceleration.
    touches_.erase(touches_.begin() + (tracked - touches_.data()));
    if (touches_.empty()) {
        dragging_ = false;
        touchMoved_ = false;
        unschedule(kSpeedKey);
        // A cancelled drag must not leave the content pulled past an edge.
        relocateContainer(true);
    }
}

// --- drawing and lifecycle -----------------------------------------------------------------------

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (!clippingToBounds_) {
        Layer::visit(renderer, parentToWorld);
        return;
    }
    // Needed only for the clip rectangle; Layer::visit is still given the parent's transform.
    AffineTransform toWorld = nodeToParentTransform().concat(parentToWorld);
    renderer.pushScissor(toWorld.applyToRect(Rect(Vec2(), viewSize_)));
    Layer::visit(renderer, parentToWorld);
    // Every push needs its pop, so no return may be placed between the two.
    renderer.popScissor();
}

void ScrollView::onExit() {
    // Touches in flight will not reach a view that left the stage.
    touches_.clear();
    dragging_ = false;
    touchMoved_ = false;
    unschedule(kSpeedKey);
    Layer::onExit();
}

}  // namespace engine
