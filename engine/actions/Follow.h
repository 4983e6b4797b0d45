// The camera action: keeps a followed node at a fixed point of the window by moving the
// node it runs on (a world layer), optionally within a world rectangle.
#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Subclasses may change the fixed point after initWithTarget and extend step(), calling
// Follow::step for the plain placement (which may also be called directly, for instance to
// place the world before the first frame). It runs until stopped.
class Follow : public Action {
public:
    static Follow* create(Node* followed, const Rect& world = Rect()) {
        return createAutoreleased<Follow>(followed, world);
    }
    bool init(Node* followed) { return initWithTarget(followed, Rect()); }
    bool init(Node* followed, const Rect& world) { return initWithTarget(followed, world); }
    // The window size comes from the director; the fixed point starts at its centre. An
    // empty world rectangle means no bounds.
    virtual bool initWithTarget(Node* followed, const Rect& world);
    // The same with an explicit window size.
    bool initWithTarget(Node* followed, const Rect& world, const Size& windowSize);

    bool isDone() const override { return false; }
    void step(float dt) override;
    void stop() override;

    Node* getFollowedNode() const { return followedNode_.get(); }
    // The window point where the followed node is kept.
    const Vec2& getFixedPoint() const { return fixedPoint_; }
    void setFixedPoint(const Vec2& point) { fixedPoint_ = point; }
    bool isBoundarySet() const { return boundarySet_; }
    void setBoundarySet(bool set) { boundarySet_ = set; }

    // Limits of the target's position (from the world rectangle and the window size).
    float leftBoundary = 0, rightBoundary = 0, topBoundary = 0, bottomBoundary = 0;

protected:
    RefPtr<Node> followedNode_;
    Vec2 fixedPoint_;
    Size windowSize_;
    Rect worldRect_;
    bool boundarySet_ = false;
    // The world is no larger than the window: the target stays put.
    bool boundaryFullyCovered_ = false;
};

}  // namespace engine
