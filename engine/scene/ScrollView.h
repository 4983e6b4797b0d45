// A clipped window onto a larger container node that the finger drags, with bounce at the
// edges, deceleration after release, animated offsets and reports to a delegate.
#pragma once

#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"

namespace engine {

class Event;
class ScrollView;
class Touch;

// Told whenever the content moves or zooms (drags, deceleration, animations, offsets set by
// code). The view never owns its delegate.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) { (void)view; }
    virtual void scrollViewDidZoom(ScrollView* view) { (void)view; }
};

// The content offset is the container's position in the view (its bottom-left, in the view's
// space): (0, 0) shows the container's bottom-left corner at the view's bottom-left. The
// offset runs between minContainerOffset (the container's far corner at the view's far
// corner) and maxContainerOffset (0, 0); content smaller than the view rests against the top
// and left edges.
//
// The view registers no touch listener by itself: its owner (or a subclass) forwards touches
// to the four handlers, which subclasses may override and call. Layer::setTouchEnabled(true)
// wires them to a listener of the layer when nothing else does.
class ScrollView : public Layer {
public:
    enum class Direction { None, Horizontal, Vertical, Both };

    ENGINE_CREATE_FUNC(ScrollView)
    // A 200 x 200 view with a container of its own.
    bool init() override;
    // A null container gives a new layer (window-sized) as the container.
    virtual bool initWithViewSize(const Size& viewSize, Node* container = nullptr);
    bool init(const Size& viewSize, Node* container = nullptr) { return initWithViewSize(viewSize, container); }

    // --- geometry ------------------------------------------------------------------------------
    virtual void setViewSize(const Size& size);
    const Size& getViewSize() const { return viewSize_; }
    // Replaces the container (the old one is removed with cleanup); anchored at its
    // bottom-left. Null is ignored.
    virtual void setContainer(Node* container);
    Node* getContainer() const { return container_.get(); }
    // The container's size, which is what scrolls; the node's own box is the view size.
    const Size& getContentSize() const override;
    void setContentSize(const Size& size) override;
    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    // The view rectangle in world coordinates.
    Rect getViewRect() const;
    // True when `node`'s box (in its parent) meets the view rectangle.
    bool isNodeVisible(const Node* node) const;

    // --- offset -------------------------------------------------------------------------------
    // Moves the content. Without bounce the offset is kept between the limits. Animated, it
    // glides there in kAnimationDuration seconds, reporting every frame.
    void setContentOffset(const Vec2& offset, bool animated = false);
    void setContentOffsetInDuration(const Vec2& offset, float seconds);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    // Moves the content back between the limits (animated or at once) if it is outside.
    void relocateContainer(bool animated);
    // A drag may pull the content a fifth of the view past each limit. The insets follow the
    // container's size at every use; updateInset is kept for owners that call it.
    void updateInset();
    Vec2 minInset() const;
    Vec2 maxInset() const;
    static constexpr float kAnimationDuration = 0.15f;

    // --- behaviour switches ----------------------------------------------------------------------
    // Bounce on: drags may pull past the edges (up to the insets) and the content springs back
    // on release. Off: the offset never leaves the limits. On by default.
    void setBounceable(bool bounceable) { bounceable_ = bounceable; }
    bool isBounceable() const { return bounceable_; }
    // Clipping on (the default): nothing of the children is drawn outside the view rectangle.
    void setClippingToBounds(bool clipping) { clippingToBounds_ = clipping; }
    bool isClippingToBounds() const { return clippingToBounds_; }
    // Off: touch down is declined and the view does not move under the finger.
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    // Distance (design units) a finger must travel before the content follows; 0 by default,
    // so the content follows every movement.
    void setMoveThreshold(float distance) { moveThreshold_ = distance; }
    float getMoveThreshold() const { return moveThreshold_; }

    // --- state ----------------------------------------------------------------------------------
    // A single finger is down on the view (until it lifts, also while not moving).
    bool isDragging() const { return dragging_; }
    // The finger moved the content since it went down.
    bool isTouchMoved() const { return touchMoved_; }
    // Deceleration or an animated offset is under way.
    bool isDecelerating() const { return decelerating_; }
    bool isAnimating() const { return animating_; }

    // --- zoom -----------------------------------------------------------------------------------
    // Scales the container about the view's centre, within [min, max]; reports didZoom.
    void setZoomScale(float scale);
    float getZoomScale() const;
    void setMinScale(float scale) { minScale_ = scale; }
    void setMaxScale(float scale) { maxScale_ = scale; }
    float getMinScale() const { return minScale_; }
    float getMaxScale() const { return maxScale_; }

    // --- delegate -------------------------------------------------------------------------------
    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }

    // --- touches (one by one; a second finger pinches) ---------------------------------------------
    // Claims a touch that lands inside the view rectangle while the view and its ancestors are
    // visible and scrolling is enabled.
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    // --- children ------------------------------------------------------------------------------
    // Children added to the view go into the container and scroll with it; removing all
    // children empties the container and keeps it.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    void onExit() override;

    ScrollView() = default;
    ~ScrollView() override;

private:
    struct TrackedTouch {
        int id;
        Vec2 location;  // this node's space
    };
    TrackedTouch* findTouch(int id);
    Vec2 touchPointInView(Touch* touch) const;
    Vec2 clampToLimits(const Vec2& offset) const;
    Vec2 clampToInsets(const Vec2& offset) const;
    void moveContainer(const Vec2& offset);
    void startDeceleration();
    void stopDeceleration();
    void decelerate(float dt);
    void stopAnimatedScroll();
    void reportScroll();
    bool isShownInTree() const;

    Size viewSize_;
    RefPtr<Node> container_;  // also a child of this view
    Direction direction_ = Direction::Both;
    ScrollViewDelegate* delegate_ = nullptr;  // non-owning
    bool bounceable_ = true;
    bool clippingToBounds_ = true;
    bool scrollEnabled_ = true;
    float moveThreshold_ = 0;

    std::vector<TrackedTouch> touches_;
    Vec2 touchPoint_;     // where the dragging finger was last, in this node's space
    Vec2 scrollDistance_; // last movement per touch report, the speed deceleration starts from
    float touchLength_ = 0;  // finger spread when a pinch began
    float pinchStartScale_ = 1;
    bool movedSinceFrame_ = false;
    bool dragging_ = false;
    bool touchMoved_ = false;
    bool decelerating_ = false;
    bool animating_ = false;
    float minScale_ = 0.5f, maxScale_ = 2.0f;
};

}  // namespace engine
