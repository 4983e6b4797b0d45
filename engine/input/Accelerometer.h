// The device accelerometer switch: readings reach listeners only while it is on. The
// platform reads the interval to pace its sensor and hands each reading to `deliver`.
#pragma once

#include "engine/input/Acceleration.h"

namespace engine {

class Accelerometer {
public:
    static Accelerometer& instance();

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Seconds between readings; 1/60 by default. Non-positive values are ignored.
    void setInterval(double seconds);
    double getInterval() const { return interval_; }
    // Dispatches the reading when the accelerometer is on; drops it otherwise.
    void deliver(const Acceleration& reading);
    void reset();

private:
    bool enabled_ = false;
    double interval_ = 1.0 / 60;
};

}  // namespace engine
