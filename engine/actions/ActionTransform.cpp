// Move, scale, rotate, jump and bezier actions.
#include "engine/actions/ActionTransform.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace engine {

namespace {
// In floating point, a + (b - a) can miss b by a rounding error, so the To actions set their end
// value directly once t reaches 1.
Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
float lerp(float a, float b, float t) { return a + (b - a) * t; }

float bezierAt(float a, float b, float c, float d, float t) {
    const float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}
}  // namespace

// --- move -------------------------------------------------------------------------------

bool MoveTo::init(float duration, const Vec2& position) {
    end_ = position;
    return initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (target_) target_->setPosition(t >= 1 ? end_ : lerp(start_, end_, t));
}

bool MoveBy::init(float duration, const Vec2& delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getPosition();
}

void MoveBy::update(float t) {
    // Worked out from start_ on every step, not added to the current position, so changes made to
    // the position by others during the run are overwritten. A t above 1 is cut to the end, while
    // a t below 0 extrapolates behind the start.
    if (target_) target_->setPosition(start_ + delta_ * (t >= 1 ? 1.0f : t));
}

MoveBy* MoveBy::reverse() const { return MoveBy::create(duration_, -delta_); }

// --- scale ------------------------------------------------------------------------------

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        target_->setScale(endX_, endY_);
    } else {
        target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
    }
}

bool ScaleBy::init(float duration, float scaleX, float scaleY) {
    byX_ = scaleX;
    byY_ = scaleY;
    // The factors only fill the end fields for now; startWithTarget replaces them with the real
    // end scale.
    return ScaleTo::init(duration, scaleX, scaleY);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // ScaleTo's start must run first because it captures startX_ and startY_. From a scale of 2, a
    // factor of 3 gives an end of 6, and the inherited update then runs from 2 to 6.
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

ScaleBy* ScaleBy::reverse() const {
    // A zero factor has no inverse, so there is no reverse action and callers must be ready for
    // null.
    if (byX_ == 0 || byY_ == 0) return nullptr;
    return ScaleBy::create(duration_, 1 / byX_, 1 / byY_);
}

// --- rotate -----------------------------------------------------------------------------

bool RotateTo::init(float duration, float degrees) {
    end_ = degrees;
    return initWithDuration(duration);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // fmod drops whole turns and keeps the sign: 450 starts from 90 and -450 from -90. Without it,
    // a node that had spun many times would unwind all those turns on its way to end_.
    if (target) start_ = std::fmod(target->getRotation(), 360.0f);
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(t >= 1 ? end_ : lerp(start_, end_, t));
}

bool RotateBy::init(float duration, float degrees) {
    delta_ = degrees;
    return initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Left unfolded, unlike in RotateTo: the turn is added to the raw angle, so 350 turned by 20
    // ends at 370.
    if (target) start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * (t >= 1 ? 1.0f : t));
}

RotateBy* RotateBy::reverse() const { return RotateBy::create(duration_, -delta_); }

// --- jump -------------------------------------------------------------------------------

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps) {
    delta_ = delta;
    height_ = height;
    // With zero jumps the phase in update would stay 0 and the height would have no effect; a
    // negative count would turn the hops upside down.
    jumps_ = jumps < 1 ? 1 : jumps;
    return initWithDuration(duration);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        target_->setPosition(start_ + delta_);
        return;
    }
    // One parabola per jump, zero at both ends of each hop.
    const float phase = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    // The factor 4 makes the peak equal height_, since 4 * 0.5 * 0.5 is 1. With two jumps, t =
    // 0.25 gives phase 0.5 and full height, and t = 0.5 gives phase 0 and no lift.
    const float lift = 4 * height_ * phase * (1 - phase);
    target_->setPosition(start_.x + delta_.x * t, start_.y + delta_.y * t + lift);
}

// Only the move is negated; the height keeps its sign, so the way back hops to the same side.
JumpBy* JumpBy::reverse() const { return JumpBy::create(duration_, -delta_, height_, jumps_); }

bool JumpTo::init(float duration, const Vec2& position, float height, int jumps) {
    end_ = position;
    return JumpBy::init(duration, Vec2(), height, jumps);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Needs the start_ that the base call has just captured. Working it out on each start lets a
    // second run from another place still land on end_.
    delta_ = end_ - start_;
}

void JumpTo::update(float t) {
    if (target_ && t >= 1) {
        // start_ + (end_ - start_) may differ from end_ by rounding, so the base class's final
        // step is bypassed.
        target_->setPosition(end_);
        return;
    }
    JumpBy::update(t);
}

// --- bezier -----------------------------------------------------------------------------

bool BezierBy::init(float duration, const BezierConfig& config) {
    config_ = config;
    return initWithDuration(duration);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getPosition();
}

void BezierBy::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        target_->setPosition(start_ + config_.endPosition);
        return;
    }
    // The curve's first point is 0 because the configured points are offsets; start_ is added
    // once, when the position is set.
    const float x = bezierAt(0, config_.controlPoint1.x, config_.controlPoint2.x,
                             config_.endPosition.x, t);
    const float y = bezierAt(0, config_.controlPoint1.y, config_.controlPoint2.y,
                             config_.endPosition.y, t);
    target_->setPosition(start_ + Vec2(x, y));
}

BezierBy* BezierBy::reverse() const {
    // The same curve walked back from its end.
    BezierConfig r;
    r.endPosition = -config_.endPosition;
    // Seen from the old end, every point shifts by -endPosition and the control points swap
    // places. On one axis, controls 2 and 6 with end 10 become controls -4 and -8 with end -10.
    r.controlPoint1 = config_.controlPoint2 - config_.endPosition;
    r.controlPoint2 = config_.controlPoint1 - config_.endPosition;
    return BezierBy::create(duration_, r);
}

bool BezierTo::init(float duration, const BezierConfig& config) {
    // Kept apart from config_, which each start overwrites with offsets; converting config_ in
    // place would subtract the start again on a second run.
    absolute_ = config;
    return BezierBy::init(duration, config);
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // The base update expects offsets, so start_, captured by the call above, is taken off each
    // point: from a start of 100, an absolute end of 130 becomes 30.
    config_.controlPoint1 = absolute_.controlPoint1 - start_;
    config_.controlPoint2 = absolute_.controlPoint2 - start_;
    config_.endPosition = absolute_.endPosition - start_;
}

void BezierTo::update(float t) {
    if (target_ && t >= 1) {
        target_->setPosition(absolute_.endPosition);
        return;
    }
    BezierBy::update(t);
}

}  // namespace engine
