// Wall-clock time through one injectable source, so tests can set the date.
#pragma once

#include <functional>

namespace engine {

// Seconds since the Unix epoch, with sub-second precision.
double wallClockSeconds();

using WallClockSource = std::function<double()>;
// Replaces the source (empty restores the system clock). Call from the main thread.
void setWallClockSource(WallClockSource source);

// A settable clock for tests: installs itself on construction, restores the system clock after.
class FakeWallClock {
public:
    explicit FakeWallClock(double startSeconds);
    ~FakeWallClock();
    FakeWallClock(const FakeWallClock&) = delete;
    FakeWallClock& operator=(const FakeWallClock&) = delete;
    void set(double seconds) { now_ = seconds; }
    void advance(double seconds) { now_ += seconds; }
    double now() const { return now_; }

private:
    double now_;
};

}  // namespace engine
