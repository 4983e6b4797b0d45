// The accelerometer switch and the entry point of readings.
#include "engine/input/Accelerometer.h"

#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"

namespace engine {

// Gates accelerometer readings: `deliver` passes them to the dispatcher only while the one shared
// object, created on first use and never deleted, is enabled.
Accelerometer& Accelerometer::instance() {
    static Accelerometer* accelerometer = new Accelerometer;
    return *accelerometer;
}

void Accelerometer::setInterval(double seconds) {
    // Written as a negated test so that NaN, which fails every ordered comparison, is refused too.
    if (!(seconds > 0)) {
        logWarning("Accelerometer: interval %g ignored (must be positive)", seconds);
        return;
    }
    interval_ = seconds;
}

void Accelerometer::deliver(const Acceleration& reading) {
    if (!enabled_) return;
    EventDispatcher::instance().dispatchAcceleration(reading);
}

void Accelerometer::reset() {
    enabled_ = false;
    interval_ = 1.0 / 60;
}

}  // namespace engine
