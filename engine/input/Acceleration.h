// One accelerometer reading: x, y and z in units of standard gravity, with its time.
#pragma once

namespace engine {

// x is positive when the device tilts to the right held in portrait; y is positive when its
// top tilts up; z is -1 lying flat face up.
struct Acceleration {
    double x = 0, y = 0, z = 0;
    double timestamp = 0;  // seconds
};

}  // namespace engine
