/*
 * Checks the lifetime rules of reference-counted objects. Tracked counts its live instances in a
 * static, and the tests compare that count around a drain of the autorelease pool or the release
 * of a RefPtr. Pool and counter are shared by the whole process, so a test that leaves an object
 * alive upsets the counts of the next.
 */
#include <gtest/gtest.h>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"

namespace {

struct Tracked : engine::Ref {
    ENGINE_CREATE_FUNC(Tracked)
    static inline int alive = 0;
    int value = 0;
    Tracked() { ++alive; }
    ~Tracked() override { --alive; }
    bool init() { return true; }
    bool init(int v) {
        value = v;
        return v >= 0;  // negative values fail
    }
};

TEST(Ref, AutoreleasedObjectLivesUntilThePoolDrains) {
    auto& pool = engine::AutoreleasePool::instance();
    pool.drain();
    Tracked* t = Tracked::create(3);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->value, 3);
    EXPECT_EQ(Tracked::alive, 1);
    EXPECT_TRUE(pool.contains(t));
    pool.drain();
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(Ref, FailedInitDeletesAndYieldsNull) {
    engine::AutoreleasePool::instance().drain();
    EXPECT_EQ(Tracked::create(-1), nullptr);
    EXPECT_EQ(Tracked::alive, 0);
    // The failed object is not only deleted but also absent from the pool, so a later drain cannot
    // release it again.
    EXPECT_EQ(engine::AutoreleasePool::instance().size(), 0u);
}

TEST(Ref, RefPtrKeepsObjectAliveAcrossDrain) {
    auto& pool = engine::AutoreleasePool::instance();
    engine::RefPtr<Tracked> held = Tracked::create();
    pool.drain();
    EXPECT_EQ(Tracked::alive, 1);
    EXPECT_EQ(held->referenceCount(), 1u);
    engine::RefPtr<Tracked> copy = held;
    EXPECT_EQ(held->referenceCount(), 2u);
    engine::RefPtr<Tracked> moved = std::move(copy);
    EXPECT_FALSE(copy);  // NOLINT(bugprone-use-after-move): a moved-from pointer is empty
    EXPECT_EQ(held->referenceCount(), 2u);
    held = nullptr;
    moved.reset();
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(Ref, SelfAssignmentKeepsTheObject) {
    engine::RefPtr<Tracked> held = Tracked::create();
    engine::AutoreleasePool::instance().drain();
    // The pool's reference is gone, so releasing the old pointer before retaining the new one
    // would delete the object here.
    held = held;
    held = held.get();
    EXPECT_EQ(Tracked::alive, 1);
    held.reset();
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(Ref, AutoreleaseDuringDrainWaitsForNextDrain) {
    auto& pool = engine::AutoreleasePool::instance();
    pool.drain();
    struct Chain : engine::Ref {
        engine::Ref* next = nullptr;
        ~Chain() override {
            // Runs while the first drain destroys this object, so it adds to the pool in the
            // middle of its own walk.
            if (next) next->autorelease();
        }
    };
    auto* second = new Tracked;
    auto* first = new Chain;
    first->next = second;
    first->autorelease();
    pool.drain();
    EXPECT_EQ(Tracked::alive, 1);
    pool.drain();
    EXPECT_EQ(Tracked::alive, 0);
}

}  // namespace
