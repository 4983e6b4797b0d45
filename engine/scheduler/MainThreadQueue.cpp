/*
 * Hands functions from the posting threads to the thread that drains them. The mutex guards only
 * the list: drain() swaps it out and runs the functions unlocked, so one of them can post again
 * without deadlock.
 */
#include "engine/scheduler/MainThreadQueue.h"

namespace engine {

MainThreadQueue& MainThreadQueue::instance() {
    // Never destroyed: host threads may still post while the process exits.
    static MainThreadQueue* const queue = new MainThreadQueue();
    return *queue;
}

void MainThreadQueue::post(std::function<void()> function) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(std::move(function));
}

void MainThreadQueue::drain() {
    std::vector<std::function<void()>> running;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running.swap(pending_);
    }
    for (auto& function : running)
        if (function) function();
}

size_t MainThreadQueue::pendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_.size();
}

void MainThreadQueue::clear() {
    // Declared before the lock, so the functions are destroyed after it is released and their
    // captures' destructors may post.
    std::vector<std::function<void()>> dropped;
    std::lock_guard<std::mutex> lock(mutex_);
    dropped.swap(pending_);
}

}  // namespace engine
