/*
 * Gives wall-clock seconds from an installed source or, when that is empty, from the system clock;
 * the source is one shared static used without a lock.
 */
#include "engine/core/Clock.h"

#include <atomic>
#include <chrono>
#include <memory>

namespace engine {
namespace {
WallClockSource& source() {
    static WallClockSource s;
    return s;
}
}  // namespace

double wallClockSeconds() {
    if (source()) return source()();
    using namespace std::chrono;
    return duration_cast<duration<double>>(system_clock::now().time_since_epoch()).count();
}

void setWallClockSource(WallClockSource s) { source() = std::move(s); }

FakeWallClock::FakeWallClock(double startSeconds) : now_(startSeconds) {
    setWallClockSource([this] { return now_; });
}

// The installed source captures this, so it must not outlive the object.
FakeWallClock::~FakeWallClock() { setWallClockSource({}); }

}  // namespace engine
