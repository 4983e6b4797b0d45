// One finger on the screen: its id and where it is, was and started, in view pixels
// (y down) and in design units (y up).
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

// What the window reports for one finger: its id and its point in view pixels, y down.
struct TouchInput {
    int id = 0;
    Vec2 location;
};

class Touch : public Ref {
public:
    ENGINE_CREATE_FUNC(Touch)
    Touch() = default;
    bool init() { return true; }

    int getId() const { return id_; }
    // Design coordinates, y up from the bottom-left of the design area.
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previousLocation_; }
    Vec2 getStartLocation() const { return startLocation_; }
    // Movement since the previous report, in design units.
    Vec2 getDelta() const { return location_ - previousLocation_; }
    // View coordinates: pixels, y down from the top-left of the view.
    Vec2 getLocationInView() const { return viewLocation_; }
    Vec2 getPreviousLocationInView() const { return previousViewLocation_; }
    Vec2 getStartLocationInView() const { return startViewLocation_; }

    // A new touch: start, previous and current all become the given point.
    void start(int id, Vec2 viewPoint, Vec2 designPoint);
    // A later report of the same touch: the current point becomes the previous one.
    void moveTo(Vec2 viewPoint, Vec2 designPoint);

private:
    int id_ = 0;
    Vec2 location_, previousLocation_, startLocation_;
    Vec2 viewLocation_, previousViewLocation_, startViewLocation_;
};

}  // namespace engine
