// Functions posted from any thread, run on the main thread at the start of the next frame,
// in posting order, one run per post.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    static MainThreadQueue& instance();

    // Thread-safe.
    void post(std::function<void()> function);
    // Main thread: runs everything posted before the call; posts made while running wait
    // for the next drain.
    void drain();
    size_t pendingCount() const;
    // Drops pending functions without running them (shutdown and tests).
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace engine
