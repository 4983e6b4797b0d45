// createRandomInt: every range of int, swapped bounds, the strong source as its only input,
// an exact mapping of source values to results and a bounded redraw.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/ui/KW_BonusLayer.h"

namespace {

// Hands out the queued 32-bit values in order, then `fallback` for ever; counts the draws.
class ScriptedSource {
public:
    explicit ScriptedSource(std::vector<uint32_t> values, uint32_t fallback = 0)
        : values_(values.begin(), values.end()), fallback_(fallback) {
        engine::setSecureRandomSource([this](void* out, size_t length) {
            ++draws;
            uint32_t value = fallback_;
            if (!values_.empty()) {
                value = values_.front();
                values_.pop_front();
            }
            std::memset(out, 0, length);
            std::memcpy(out, &value, length < sizeof value ? length : sizeof value);
        });
    }
    ~ScriptedSource() { engine::setSecureRandomSource(nullptr); }
    int draws = 0;

private:
    std::deque<uint32_t> values_;
    uint32_t fallback_;
};

// A counter source: 0, 1, 2, ... so every residue comes up equally often.
class CountingSource {
public:
    CountingSource() {
        engine::setSecureRandomSource([this](void* out, size_t length) {
            std::memset(out, 0, length);
            std::memcpy(out, &next_, length < sizeof next_ ? length : sizeof next_);
            ++next_;
        });
    }
    ~CountingSource() { engine::setSecureRandomSource(nullptr); }

private:
    uint32_t next_ = 0;
};

// A repeatable well-mixed source (splitmix64), to look at the spread of results.
class MixedSource {
public:
    MixedSource() {
        engine::setSecureRandomSource([this](void* out, size_t length) {
            uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            z ^= z >> 31;
            std::memset(out, 0, length);
            std::memcpy(out, &z, length < sizeof z ? length : sizeof z);
        });
    }
    ~MixedSource() { engine::setSecureRandomSource(nullptr); }

private:
    uint64_t state_ = 12345;
};

TEST(CreateRandomInt, ASingleValueRangeGivesThatValue) {
    ScriptedSource source({0, 7, 0xFFFFFFFFu, 123456789u});
    for (int value : {3, 0, -1, INT_MIN, INT_MAX}) {
        EXPECT_EQ(createRandomInt(value, value), value);
    }
}

TEST(CreateRandomInt, ReversedBoundsAreSwapped) {
    CountingSource source;
    std::map<int, int> seen;
    for (int i = 0; i < 100; ++i) ++seen[createRandomInt(10, 1)];
    ASSERT_EQ(seen.size(), 10u);
    EXPECT_EQ(seen.begin()->first, 1);
    EXPECT_EQ(seen.rbegin()->first, 10);
    for (const auto& [value, count] : seen) EXPECT_EQ(count, 10) << value;
}

// Ranges whose b + 1 is 0 or overflows, and ranges below zero, are where a naive draw divides
// by zero or loops for ever; each must map the source onto the whole range.
TEST(CreateRandomInt, EdgeRangesStayInsideTheirBounds) {
    struct Case {
        int a, b;
    };
    const Case cases[] = {{-1, -1}, {-5, -1}, {-100, -50}, {0, INT_MAX}, {5, INT_MAX},
                          {INT_MIN, -1}, {INT_MIN, 0}, {-96, 192}, {INT_MIN, INT_MAX}};
    MixedSource source;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + ".." + std::to_string(c.b));
        for (int i = 0; i < 2000; ++i) {
            const int r = createRandomInt(c.a, c.b);
            ASSERT_GE(r, c.a);
            ASSERT_LE(r, c.b);
        }
    }
}

TEST(CreateRandomInt, TheFullRangeReachesBothExtremes) {
    ScriptedSource source({0, 0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu});
    EXPECT_EQ(createRandomInt(INT_MIN, INT_MAX), INT_MIN);
    EXPECT_EQ(createRandomInt(INT_MIN, INT_MAX), INT_MAX);
    EXPECT_EQ(createRandomInt(INT_MIN, INT_MAX), 0);
    EXPECT_EQ(createRandomInt(INT_MIN, INT_MAX), -1);
    EXPECT_EQ(source.draws, 4);  // the whole range needs no redraw
}

TEST(CreateRandomInt, ExtremeBoundsOfPartialRangesAreReached) {
    ScriptedSource source({0, 99, 0, 0x7FFFFFFEu, 0, 1});
    EXPECT_EQ(createRandomInt(1, 100), 1);
    EXPECT_EQ(createRandomInt(1, 100), 100);
    EXPECT_EQ(createRandomInt(0, INT_MAX), 0);
    EXPECT_EQ(createRandomInt(0, INT_MAX), INT_MAX - 1);
    EXPECT_EQ(createRandomInt(INT_MIN, INT_MIN + 1), INT_MIN);
    EXPECT_EQ(createRandomInt(INT_MIN, INT_MIN + 1), INT_MIN + 1);
}

// Every value of the range comes from the same number of source values: a counting source
// over whole multiples of the span hits each result exactly equally often.
TEST(CreateRandomInt, EachSourceResidueMapsToOneResultSoTheRangeIsEven) {
    struct Case {
        int a, b;
    };
    for (Case c : {Case{1, 100}, Case{0, 1}, Case{25, 75}, Case{-96, 192}, Case{0, 4}}) {
        SCOPED_TRACE(std::to_string(c.a) + ".." + std::to_string(c.b));
        CountingSource source;
        const int span = c.b - c.a + 1;
        std::map<int, int> seen;
        for (int i = 0; i < span * 7; ++i) ++seen[createRandomInt(c.a, c.b)];
        ASSERT_EQ(static_cast<int>(seen.size()), span);
        for (const auto& [value, count] : seen) ASSERT_EQ(count, 7) << value;
    }
}

TEST(CreateRandomInt, SpreadOfAWellMixedSourceIsUniformIsh) {
    MixedSource source;
    constexpr int kDraws = 200000;
    std::vector<int> counts(101, 0);
    for (int i = 0; i < kDraws; ++i) ++counts[createRandomInt(1, 100)];
    EXPECT_EQ(counts[0], 0);
    // Chi-square with 99 degrees of freedom: 99 on average, above 160 far less than once
    // in a million for a fair draw.
    const double expected = kDraws / 100.0;
    double chi = 0;
    for (int v = 1; v <= 100; ++v) chi += (counts[v] - expected) * (counts[v] - expected) / expected;
    EXPECT_LT(chi, 160.0);

    int heads = 0;
    for (int i = 0; i < 20000; ++i) heads += createRandomInt(0, 1);
    EXPECT_NEAR(heads, 10000, 400);
}

// Source values in the short tail above the last whole span would favour small results;
// they are drawn again.
TEST(CreateRandomInt, ValuesInTheUnevenTailAreDrawnAgain) {
    // For a span of 3, 2^32 - 1 is the one value of the uneven tail.
    ScriptedSource source({0xFFFFFFFFu, 0xFFFFFFFFu, 5});
    EXPECT_EQ(createRandomInt(0, 2), 2);
    EXPECT_EQ(source.draws, 3);
}

TEST(CreateRandomInt, ASourceStuckInTheTailStillEnds) {
    ScriptedSource source({}, 0xFFFFFFFFu);
    engine::LogCapture log;
    const int r = createRandomInt(0, 2);
    EXPECT_GE(r, 0);
    EXPECT_LE(r, 2);
    EXPECT_LE(source.draws, 100);
    EXPECT_TRUE(log.contains("rejected"));
}

TEST(CreateRandomInt, WithoutAnInjectedSourceTheSystemSourceServes) {
    engine::setSecureRandomSource(nullptr);
    std::map<int, int> seen;
    for (int i = 0; i < 4000; ++i) ++seen[createRandomInt(1, 4)];
    EXPECT_EQ(seen.size(), 4u);
}

}  // namespace
