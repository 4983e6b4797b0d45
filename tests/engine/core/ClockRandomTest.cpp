/*
 * Checks that time and randomness can be replaced by predictable sources. A scoped fake clock
 * takes over the process-wide time until it is destroyed, a seed makes the random sequence repeat,
 * and the secure byte source can be swapped for a function.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "engine/core/Clock.h"
#include "engine/core/Random.h"

TEST(Clock, FakeClockIsSeenAndSystemClockRestored) {
    double real = engine::wallClockSeconds();
    EXPECT_GT(real, 1.7e9);
    {
        engine::FakeWallClock clock(1000.0);
        EXPECT_EQ(engine::wallClockSeconds(), 1000.0);
        clock.advance(45.5);
        EXPECT_EQ(engine::wallClockSeconds(), 1045.5);
        // Time may run backwards here, so the fake must not hold on to its highest value.
        clock.set(10.0);  // a clock set back
        EXPECT_EQ(engine::wallClockSeconds(), 10.0);
    }
    EXPECT_GE(engine::wallClockSeconds(), real);
}

TEST(Random, SeedRepeatsAndValuesStayInRange) {
    engine::seedRandom(42);
    std::vector<int32_t> first;
    for (int i = 0; i < 100; ++i) first.push_back(engine::randomInt());
    engine::seedRandom(42);
    // Nothing else may draw a number between seeding and this loop, or the sequences would be
    // shifted.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(engine::randomInt(), first[i]);
    for (int i = 0; i < 10000; ++i) {
        int32_t v = engine::randomInt();
        EXPECT_GE(v, 0);
        float f = engine::random01();
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 1.0f);
        float g = engine::randomMinus1To1();
        EXPECT_GE(g, -1.0f);
        EXPECT_LE(g, 1.0f);
    }
    // Allows a few chance repeats among 100 draws but fails for a generator that is stuck or has a
    // short cycle.
    EXPECT_GT(std::set<int32_t>(first.begin(), first.end()).size(), 95u);
}

TEST(Random, SecureSourceIsInjectable) {
    unsigned char bytes[16] = {};
    engine::secureRandomBytes(bytes, sizeof bytes);
    engine::setSecureRandomSource([](void* out, size_t n) { std::memset(out, 0xab, n); });
    engine::secureRandomBytes(bytes, sizeof bytes);
    for (unsigned char b : bytes) EXPECT_EQ(b, 0xab);
    // The source is process-wide, so the fixed bytes must not stay in place for later tests.
    engine::setSecureRandomSource({});
}
