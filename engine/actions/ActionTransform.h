// Actions on a node's place, size and turn: move, scale, rotate, jump and bezier.
#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/core/Geometry.h"

namespace engine {

// "To" actions capture the node's value each time they start and end exactly on the target
// value; "By" actions add their amount to the value captured at the start.

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position) {
        return createAutoreleased<MoveTo>(duration, position);
    }
    bool init(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 end_, start_;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta) {
        return createAutoreleased<MoveBy>(duration, delta);
    }
    bool init(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* reverse() const override;

protected:
    Vec2 delta_, start_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale) {
        return createAutoreleased<ScaleTo>(duration, scale);
    }
    static ScaleTo* create(float duration, float scaleX, float scaleY) {
        return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
    }
    bool init(float duration, float scale) { return init(duration, scale, scale); }
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float endX_ = 1, endY_ = 1, startX_ = 1, startY_ = 1;
};

// Multiplies the scale captured at the start.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale) {
        return createAutoreleased<ScaleBy>(duration, scale);
    }
    static ScaleBy* create(float duration, float scaleX, float scaleY) {
        return createAutoreleased<ScaleBy>(duration, scaleX, scaleY);
    }
    bool init(float duration, float scale) { return init(duration, scale, scale); }
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    ScaleBy* reverse() const override;

private:
    float byX_ = 1, byY_ = 1;
};

// Turns from the current rotation (folded into (-360, 360)) to the given angle, the whole
// way: a target of 720 from 0 spins twice, and again each time it is run.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees) {
        return createAutoreleased<RotateTo>(duration, degrees);
    }
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float end_ = 0, start_ = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees) {
        return createAutoreleased<RotateBy>(duration, degrees);
    }
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* reverse() const override;

protected:
    float delta_ = 0, start_ = 0;
};

// Hops along the move in `jumps` parabolas of the given height (negative heights dip).
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps) {
        return createAutoreleased<JumpBy>(duration, delta, height, jumps);
    }
    bool init(float duration, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* reverse() const override;

protected:
    Vec2 delta_, start_;
    float height_ = 0;
    int jumps_ = 1;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps) {
        return createAutoreleased<JumpTo>(duration, position, height, jumps);
    }
    bool init(float duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 end_;
};

// Cubic bezier: from the start through two control points to the end point.
struct BezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint1;
    Vec2 controlPoint2;
};

// Control and end points relative to the start.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config) {
        return createAutoreleased<BezierBy>(duration, config);
    }
    bool init(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierBy* reverse() const override;

protected:
    BezierConfig config_;
    Vec2 start_;
};

// Control and end points in the parent's space.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config) {
        return createAutoreleased<BezierTo>(duration, config);
    }
    bool init(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    BezierConfig absolute_;
};

}  // namespace engine
