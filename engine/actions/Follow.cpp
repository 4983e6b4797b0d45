// The follow (camera) action.
#include "engine/actions/Follow.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"

namespace engine {

bool Follow::initWithTarget(Node* followed, const Rect& world) {
    return initWithTarget(followed, world, Director::instance().getWinSize());
}

bool Follow::initWithTarget(Node* followed, const Rect& world, const Size& windowSize) {
    if (!followed) {
        logError("Follow: null followed node");
        return false;
    }
    followedNode_ = followed;
    windowSize_ = windowSize;
    worldRect_ = world;
    fixedPoint_ = Vec2(windowSize.width / 2, windowSize.height / 2);
    // Bounds are off only when both sizes are zero; a world with one zero side still counts as
    // bounded.
    boundarySet_ = !(world.size.width == 0 && world.size.height == 0);
    boundaryFullyCovered_ = false;
    if (boundarySet_) {
        // The target's position p shows world x in [-p.x, -p.x + window width]; keeping that
        // inside the world gives these limits.
        leftBoundary = -(world.maxX() - windowSize.width);
        // For a world from 0 to 1000 and a window 400 wide, the position may run from -600 to 0.
        rightBoundary = -world.minX();
        bottomBoundary = -(world.maxY() - windowSize.height);
        topBoundary = -world.minY();
        // A world narrower than the window is centred.
        if (rightBoundary < leftBoundary) leftBoundary = rightBoundary = (leftBoundary + rightBoundary) / 2;
        // Besides centring, this keeps the limits in order, which std::clamp in step requires. A
        // world from 0 to 200 in a window of 400 gives limits 200 and 0, and both become 100.
        if (topBoundary < bottomBoundary) topBoundary = bottomBoundary = (topBoundary + bottomBoundary) / 2;
        // Exact comparison works here because centring assigns one value to both limits.
        boundaryFullyCovered_ = leftBoundary == rightBoundary && topBoundary == bottomBoundary;
    }
    return true;
}

void Follow::step(float) {
    if (!target_ || !followedNode_) return;
    // With the fixed point at 200 and the followed node at 500, the target goes to -300. This
    // holds for a node placed directly in an unscaled, unrotated target.
    const Vec2 wanted = fixedPoint_ - followedNode_->getPosition();
    if (!boundarySet_) {
        target_->setPosition(wanted);
        return;
    }
    if (boundaryFullyCovered_) {
        // The two limits of each axis are equal here, so either one serves.
        target_->setPosition(leftBoundary, bottomBoundary);
        return;
    }
    target_->setPosition(std::clamp(wanted.x, leftBoundary, rightBoundary),
                         std::clamp(wanted.y, bottomBoundary, topBoundary));
}

void Follow::stop() { Action::stop(); }

}  // namespace engine
