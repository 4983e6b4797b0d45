/*
 * Checks that work posted from many threads is run by the thread that drains the queue, once per
 * post, and that a drain leaves alone what is posted while it runs.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/scheduler/MainThreadQueue.h"

TEST(MainThreadQueue, EveryPostFromEveryThreadRunsOnceOnDrain) {
    auto& queue = engine::MainThreadQueue::instance();
    // The queue is shared by the process, so leftovers from other tests are dropped first.
    queue.clear();
    int counter = 0;  // touched only by the draining thread
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) queue.post([&counter] { ++counter; });
        });
    int drained = 0;
    // Drains while the 8 threads are still posting their 500 tasks each, so posting and draining
    // overlap.
    while (drained < 4000) {
        queue.drain();
        drained = counter;
        std::this_thread::yield();
        if (drained == 4000) break;
    }
    for (auto& t : threads) t.join();
    // A task left in the queue by mistake would run now and push the count past 4000.
    queue.drain();
    EXPECT_EQ(counter, 4000);
}

TEST(MainThreadQueue, PostsMadeWhileDrainingWaitForNextDrain) {
    auto& queue = engine::MainThreadQueue::instance();
    queue.clear();
    std::vector<int> order;
    queue.post([&] {
        order.push_back(1);
        // Running this within the same drain would let a task that posts itself again keep the
        // drain from ending.
        queue.post([&] { order.push_back(3); });
    });
    queue.post([&] { order.push_back(2); });
    queue.drain();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    queue.drain();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}
