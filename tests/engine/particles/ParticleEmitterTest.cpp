// The particle simulation driven in steps of 1/60 s: emission rate, duration, life, motion
// in both modes, interpolation over life, position types and repeatable seeded runs.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/ParticleEmitter.h"

using engine::Particle;
using engine::ParticleDefinition;
using engine::ParticleEmitter;
using engine::Vec2;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void run(ParticleEmitter& emitter, int frames) {
    for (int i = 0; i < frames; ++i) emitter.update(kFrame);
}

// No variance anywhere: every particle behaves the same.
ParticleDefinition plain(int maxParticles, float lifespan) {
    ParticleDefinition d;
    d.maxParticles = maxParticles;
    d.lifespan = lifespan;
    d.emissionRate = static_cast<float>(maxParticles) / lifespan;
    d.startSize = 10;
    return d;
}

// The youngest particle is the last one born while nothing has died yet.
const Particle& only(const ParticleEmitter& emitter) {
    EXPECT_EQ(emitter.particleCount(), 1u);
    return emitter.particles().front();
}

// One particle, born on the first frame.
ParticleDefinition single(float lifespan) {
    ParticleDefinition d = plain(1, lifespan);
    d.emissionRate = 60;
    return d;
}

}  // namespace

TEST(ParticleEmitter, EmitsAtMaxParticlesOverLifespan) {
    struct Case {
        int maxParticles;
        float lifespan;
        int frames;
        size_t expected;
    } cases[] = {
        {60, 2.0f, 60, 30},    // 30 per second for one second
        {60, 2.0f, 30, 15},
        {60, 2.0f, 1, 0},      // half an interval: nothing yet
        {60, 2.0f, 2, 1},
        {120, 1.0f, 30, 60},   // two per frame
        {600, 1.0f, 6, 60},    // ten per frame
        {10, 4.0f, 120, 5},    // 2.5 per second for two seconds
    };
    for (const Case& c : cases) {
        ParticleEmitter emitter(plain(c.maxParticles, c.lifespan));
        EXPECT_TRUE(emitter.isActive());
        run(emitter, c.frames);
        EXPECT_EQ(emitter.particleCount(), c.expected) << c.maxParticles << "/" << c.lifespan << " x" << c.frames;
        EXPECT_EQ(emitter.emittedCount(), c.expected);
    }
}

TEST(ParticleEmitter, NeverExceedsMaxParticlesNorBurstsAfterBeingFull) {
    ParticleDefinition d = plain(10, 1.0f);
    d.emissionRate = 600;  // far more than room allows
    ParticleEmitter emitter(d);
    for (int i = 0; i < 240; ++i) {
        emitter.update(kFrame);
        ASSERT_LE(emitter.particleCount(), 10u);
    }
    EXPECT_TRUE(emitter.isFull());
    // All ten were born on the first frame and die together; the refill is one frame's worth.
    ParticleEmitter steady(plain(10, 1.0f));
    run(steady, 600);
    EXPECT_LE(steady.particleCount(), 10u);
    EXPECT_GE(steady.particleCount(), 9u);
}

TEST(ParticleEmitter, DurationStopsEmissionAndLiveParticlesRunOut) {
    ParticleDefinition d = plain(60, 2.0f);  // 30 per second
    d.duration = 0.5f;
    ParticleEmitter emitter(d);
    run(emitter, 30);
    EXPECT_FALSE(emitter.isActive());
    EXPECT_EQ(emitter.emittedCount(), 15u);
    run(emitter, 60);
    EXPECT_EQ(emitter.emittedCount(), 15u);  // nothing more after the duration
    EXPECT_EQ(emitter.particleCount(), 15u);  // all still alive at 1.5 s
    EXPECT_FALSE(emitter.isFinished());
    // The last one was born at 0.5 s and lives 2 s.
    run(emitter, 55);
    EXPECT_GT(emitter.particleCount(), 0u);
    EXPECT_FALSE(emitter.isFinished());
    run(emitter, 10);
    EXPECT_EQ(emitter.particleCount(), 0u);
    EXPECT_TRUE(emitter.isFinished());
}

TEST(ParticleEmitter, InfiniteDurationKeepsEmitting) {
    ParticleDefinition d = plain(30, 1.0f);
    ASSERT_TRUE(d.isInfinite());
    ParticleEmitter emitter(d);
    run(emitter, 60 * 30);
    EXPECT_TRUE(emitter.isActive());
    EXPECT_FALSE(emitter.isFinished());
    EXPECT_GE(emitter.emittedCount(), 899u);  // 30 per second, never held back by a full pool
}

TEST(ParticleEmitter, StopAndResetSystem) {
    ParticleEmitter emitter(plain(60, 1.0f));
    run(emitter, 30);
    size_t alive = emitter.particleCount();
    ASSERT_GT(alive, 0u);
    emitter.stopSystem();
    EXPECT_FALSE(emitter.isActive());
    EXPECT_FALSE(emitter.isFinished());
    run(emitter, 1);
    EXPECT_LE(emitter.particleCount(), alive);
    run(emitter, 70);
    EXPECT_TRUE(emitter.isFinished());

    emitter.resetSystem();
    EXPECT_TRUE(emitter.isActive());
    EXPECT_EQ(emitter.particleCount(), 0u);
    EXPECT_EQ(emitter.emittedCount(), 0u);
    run(emitter, 30);
    EXPECT_EQ(emitter.particleCount(), alive);

    ParticleEmitter empty;
    EXPECT_TRUE(empty.isFinished());
    run(empty, 10);
    EXPECT_EQ(empty.particleCount(), 0u);
}

TEST(ParticleEmitter, IgnoresStepsThatAreNotForward) {
    ParticleEmitter emitter(single(1.0f));
    run(emitter, 1);
    Particle before = only(emitter);
    for (float dt : {0.0f, -1.0f, NAN, INFINITY}) emitter.update(dt);
    EXPECT_EQ(only(emitter).age, before.age);
    EXPECT_EQ(emitter.emittedCount(), 1u);
}

TEST(ParticleEmitter, GravityAndSpeedMoveParticles) {
    ParticleDefinition d = single(10.0f);
    d.gravity = {0, -100};
    d.angle = 0;
    d.speed = 50;
    ParticleEmitter emitter(d);
    run(emitter, 61);  // born on the first frame, then one second of motion
    const Particle& p = only(emitter);
    EXPECT_NEAR(p.age, 1.0f, 1e-4);
    EXPECT_NEAR(p.velocity.x, 50, 1e-3);
    EXPECT_NEAR(p.velocity.y, -100, 1e-3);
    EXPECT_NEAR(p.position.x, 50, 1e-2);
    // Falling from rest: about g t^2 / 2, within one step's worth.
    EXPECT_NEAR(p.position.y, -50, 100 * kFrame);
    EXPECT_LT(p.position.y, -49);
}

TEST(ParticleEmitter, RadialAndTangentialAccelerationActAroundTheSource) {
    struct Case {
        float radial, tangential;
        Vec2 direction;  // of the change in velocity, for a particle to the right of the source
    } cases[] = {
        {100, 0, {1, 0}},
        {-100, 0, {-1, 0}},
        {0, 100, {0, 1}},  // counter-clockwise
        {0, -100, {0, -1}},
    };
    for (const Case& c : cases) {
        ParticleDefinition d = single(10.0f);
        d.sourcePositionVariance = {0, 0};
        d.radialAcceleration = c.radial;
        d.tangentialAcceleration = c.tangential;
        ParticleEmitter emitter(d);
        emitter.setSourcePosition({-10, 0});
        run(emitter, 1);
        EXPECT_EQ(only(emitter).position, Vec2(-10, 0));
        // With the source moved 10 to its left, the particle sits to the right of it.
        emitter.setSourcePosition({-20, 0});
        run(emitter, 6);
        const Particle& p = only(emitter);
        // The direction turns a little as the particle moves; six steps keep it near the start.
        EXPECT_NEAR(p.velocity.normalized().x, c.direction.x, 0.05) << c.radial << "," << c.tangential;
        EXPECT_NEAR(p.velocity.normalized().y, c.direction.y, 0.05) << c.radial << "," << c.tangential;
    }
}

TEST(ParticleEmitter, RadiusModeSpiralsFromMaxToMinRadius) {
    ParticleDefinition d = single(2.0f);
    d.mode = engine::ParticleEmitterMode::Radius;
    d.maxRadius = 100;
    d.minRadius = 20;
    d.rotatePerSecond = 90;
    d.angle = 0;
    ParticleEmitter emitter(d);
    emitter.setSourcePosition({5, 5});
    run(emitter, 1);
    const Particle born = only(emitter);
    EXPECT_NEAR(born.radius, 100, 1e-4);
    EXPECT_NEAR(born.position.distance({5, 5}), 100, 1e-3);
    run(emitter, 60);  // one second: half the life
    const Particle& p = only(emitter);
    EXPECT_NEAR(p.radius, 60, 1e-2);
    EXPECT_NEAR(p.position.distance({5, 5}), 60, 1e-2);
    // A quarter turn from where it started.
    Vec2 from = (born.position - Vec2(5, 5)).normalized();
    Vec2 now = (p.position - Vec2(5, 5)).normalized();
    EXPECT_NEAR(from.dot(now), 0, 1e-3);
    EXPECT_NEAR(from.x * now.y - from.y * now.x, 1, 1e-3);  // counter-clockwise for a positive rate
}

TEST(ParticleEmitter, ColourSizeAndSpinInterpolateOverLife) {
    ParticleDefinition d = single(1.0f);
    d.startColor = {1, 0, 0, 1};
    d.finishColor = {0, 0.5f, 1, 0};
    d.startSize = 10;
    d.finishSize = 30;
    d.startSpin = 0;
    d.finishSpin = 360;
    ParticleEmitter emitter(d);
    run(emitter, 1);
    emitter.stopSystem();  // watch this one particle to the end
    const Particle born = only(emitter);
    EXPECT_FLOAT_EQ(born.color.r, 1);
    EXPECT_FLOAT_EQ(born.color.a, 1);
    EXPECT_FLOAT_EQ(born.size, 10);
    EXPECT_FLOAT_EQ(born.rotation, 0);
    run(emitter, 15);  // a quarter of its life
    {
        const Particle& p = only(emitter);
        EXPECT_NEAR(p.color.r, 0.75f, 1e-3);
        EXPECT_NEAR(p.color.g, 0.125f, 1e-3);
        EXPECT_NEAR(p.color.b, 0.25f, 1e-3);
        EXPECT_NEAR(p.color.a, 0.75f, 1e-3);
        EXPECT_NEAR(p.size, 15, 1e-2);
        EXPECT_NEAR(p.rotation, 90, 1e-2);
    }
    run(emitter, 44);  // the last frame of its life
    {
        const Particle& p = only(emitter);
        EXPECT_NEAR(p.color.r, 0, 0.02);
        EXPECT_NEAR(p.color.g, 0.5f, 0.02);
        EXPECT_NEAR(p.color.b, 1, 0.02);
        EXPECT_NEAR(p.color.a, 0, 0.02);
        EXPECT_NEAR(p.size, 30, 0.4);
    }
    run(emitter, 2);
    EXPECT_EQ(emitter.particleCount(), 0u);
    EXPECT_TRUE(emitter.isFinished());
}

TEST(ParticleEmitter, FinishSizeMinusOneKeepsTheStartSize) {
    ParticleDefinition d = single(1.0f);
    d.startSize = 12;
    d.startSizeVariance = 6;
    d.finishSize = ParticleDefinition::kSameSizeAsStart;
    d.finishSizeVariance = 50;
    ParticleEmitter emitter(d);
    run(emitter, 1);
    float start = only(emitter).size;
    run(emitter, 40);
    EXPECT_FLOAT_EQ(only(emitter).size, start);
}

TEST(ParticleEmitter, VariancesStayInRangeAndColoursInZeroToOne) {
    engine::seedRandom(7);
    ParticleDefinition d = plain(500, 1.0f);
    d.lifespanVariance = 0.5f;
    d.startSize = 10;
    d.startSizeVariance = 20;  // would go negative
    d.startColor = {0.9f, 0.1f, 0.5f, 1};
    d.startColorVariance = {0.5f, 0.5f, 0.1f, 0};
    d.angle = 90;
    d.angleVariance = 10;
    d.speed = 100;
    d.sourcePositionVariance = {30, 0};
    ParticleEmitter emitter(d);
    emitter.update(kFrame * 60);  // one long step emits a batch at once
    ASSERT_GT(emitter.particleCount(), 400u);
    bool sawHigh = false, sawLow = false;
    for (const Particle& p : emitter.particles()) {
        EXPECT_GE(p.lifetime, 0.5f);
        EXPECT_LE(p.lifetime, 1.5f);
        EXPECT_GE(p.size, 0);
        EXPECT_LE(p.size, 30);
        for (float c : {p.color.r, p.color.g, p.color.b, p.color.a}) {
            EXPECT_GE(c, 0);
            EXPECT_LE(c, 1);
        }
        EXPECT_LE(std::fabs(p.position.x), 30.001f);
        float heading = std::atan2(p.velocity.y, p.velocity.x) * 180 / 3.14159265f;
        EXPECT_NEAR(heading, 90, 10.01);
        sawHigh |= p.position.x > 20;
        sawLow |= p.position.x < -20;
    }
    EXPECT_TRUE(sawHigh && sawLow);  // the spread is used both ways
}

TEST(ParticleEmitter, SeededRunsRepeat) {
    ParticleDefinition d = plain(200, 1.5f);
    d.lifespanVariance = 0.4f;
    d.angleVariance = 180;
    d.speed = 80;
    d.speedVariance = 40;
    d.gravity = {0, -30};
    d.radialAcceleration = 5;
    d.radialAccelerationVariance = 5;
    d.startColorVariance = {0.3f, 0.3f, 0.3f, 0};
    d.sourcePositionVariance = {10, 10};
    auto simulate = [&](uint64_t seed) {
        engine::seedRandom(seed);
        ParticleEmitter emitter(d);
        run(emitter, 120);
        std::vector<float> trace;
        for (const Particle& p : emitter.particles()) {
            trace.insert(trace.end(), {p.position.x, p.position.y, p.size, p.color.r, p.lifetime});
        }
        return trace;
    };
    std::vector<float> first = simulate(1234);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(simulate(1234), first);
    EXPECT_NE(simulate(4321), first);
}

TEST(ParticleEmitter, FreeParticlesStayBehindWhenTheEmitterMovesGroupedOnesFollow) {
    for (auto type : {engine::ParticlePositionType::Free, engine::ParticlePositionType::Relative,
                      engine::ParticlePositionType::Grouped}) {
        ParticleDefinition d = single(5.0f);
        d.positionType = type;
        ParticleEmitter emitter(d);
        emitter.setOrigin({100, 200});
        run(emitter, 1);
        EXPECT_EQ(only(emitter).birthOrigin, Vec2(100, 200));
        EXPECT_EQ(emitter.drawPosition(only(emitter)), Vec2(0, 0));
        emitter.setOrigin({130, 180});
        run(emitter, 1);
        Vec2 drawn = emitter.drawPosition(only(emitter));
        if (type == engine::ParticlePositionType::Grouped) {
            EXPECT_EQ(drawn, Vec2(0, 0));
        } else {
            // Drawn in the emitter's space, the particle appears shifted back by the move.
            EXPECT_EQ(drawn, Vec2(-30, 20));
        }
    }
}
