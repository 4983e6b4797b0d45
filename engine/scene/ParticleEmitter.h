// The particle system model: a definition read from a property list and a simulation that
// emits, ages and moves particles. It draws nothing; the particle node renders its particles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/services/PropertyList.h"

namespace engine {

enum class ParticleEmitterMode { Gravity = 0, Radius = 1 };

// Free: live particles stay where they were born in the world when the emitter moves.
// Relative: like free, but measured against the emitter's position in its parent, so they
// follow the parent. Grouped: particles move with the emitter.
enum class ParticlePositionType { Free = 0, Relative = 1, Grouped = 2 };

// Everything a particle definition file describes. Angles are in degrees (angle 0 points
// along +x, counter-clockwise positive); spin is in degrees, clockwise positive, like a node's
// rotation; colours are 0..1 floats; sizes in points.
struct ParticleDefinition {
    // A finishParticleSize of this value means "the particle keeps its start size".
    static constexpr float kSameSizeAsStart = -1.0f;
    // A duration of this value (any negative one) means "emit until stopped".
    static constexpr float kInfiniteDuration = -1.0f;
    // Bound on maxParticles from a file, so one number cannot allocate without limit.
    static constexpr int kMaxParticlesLimit = 10000;

    int maxParticles = 0;
    float duration = kInfiniteDuration;
    ParticleEmitterMode mode = ParticleEmitterMode::Gravity;
    ParticlePositionType positionType = ParticlePositionType::Free;

    float angle = 0, angleVariance = 0;
    float lifespan = 1, lifespanVariance = 0;
    // Particles per second; loading sets maxParticles / lifespan (0 when lifespan is not positive).
    float emissionRate = 0;

    // Where the file places the emitter; the node takes it as its initial position.
    Vec2 sourcePosition;
    // Spread of birth positions around the emitter's source point (gravity mode).
    Vec2 sourcePositionVariance;

    // Gravity mode.
    Vec2 gravity;
    float speed = 0, speedVariance = 0;
    float radialAcceleration = 0, radialAccelerationVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelerationVariance = 0;
    bool rotationIsDirection = false;

    // Radius mode: particles travel from maxRadius to minRadius while turning.
    float maxRadius = 0, maxRadiusVariance = 0;
    float minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;

    float startSize = 0, startSizeVariance = 0;
    float finishSize = kSameSizeAsStart, finishSizeVariance = 0;
    float startSpin = 0, startSpinVariance = 0;
    float finishSpin = 0, finishSpinVariance = 0;

    Color4F startColor{1, 1, 1, 1};
    Color4F startColorVariance{0, 0, 0, 0};
    Color4F finishColor{1, 1, 1, 1};
    Color4F finishColorVariance{0, 0, 0, 0};

    // GL blend factors as the file gives them (GL_ONE, GL_ONE_MINUS_SRC_ALPHA by default).
    uint32_t blendSource = 1;
    uint32_t blendDestination = 0x0303;

    std::string textureFileName;
    // The embedded picture file (PNG or other) after base64 and gzip decoding; empty when the
    // file embeds none or the data was unreadable (then textureFileName is the fallback).
    std::vector<uint8_t> textureImageData;

    bool isInfinite() const { return duration < 0; }

    // Reads the usual particle definition keys from a dict. Missing keys keep the defaults
    // above; non-finite numbers count as missing. A root that is not a dict gives std::nullopt
    // and one warning naming `sourceName`.
    static std::optional<ParticleDefinition> fromPlist(const PlistValue& root,
                                                       std::string_view sourceName = "<memory>");
    // Loads and reads a particle definition file through the property-list reader.
    static std::optional<ParticleDefinition> fromFile(const std::string& filename);
    // The same keys written back (the picture embedded as base64 of gzip), so tools can write
    // definition files that fromPlist reads back equal.
    PlistValue toPlist() const;
};

// One live particle. `position` is relative to the emitter's origin at the particle's birth
// (`birthOrigin`); ParticleEmitter::drawPosition places it for the position type.
struct Particle {
    Vec2 position;
    Vec2 birthOrigin;
    Color4F color;
    float size = 0;
    float rotation = 0;
    float age = 0;
    float lifetime = 0;

    // Interpolation ends, chosen at birth.
    Color4F startColor, finishColor;
    float startSize = 0, finishSize = 0;
    float startRotation = 0, finishRotation = 0;

    // Gravity mode.
    Vec2 velocity;
    float radialAcceleration = 0, tangentialAcceleration = 0;

    // Radius mode (angle in radians).
    float angle = 0, angularSpeed = 0;
    float radius = 0, radiusSpeed = 0;
};

class ParticleEmitter {
public:
    // An emitter with an empty definition emits nothing.
    ParticleEmitter();
    // Starts active, as a freshly created particle system does.
    explicit ParticleEmitter(ParticleDefinition definition);

    // Replaces the definition and restarts the system.
    void setDefinition(ParticleDefinition definition);
    const ParticleDefinition& definition() const { return definition_; }
    // Tuning after load (duration, rate, colours...) applies to the particles born from then on.
    ParticleDefinition& mutableDefinition() { return definition_; }

    // Advances the simulation by `dt` seconds: ages and moves live particles, removes those
    // whose life is over, emits at the definition's rate while active, and stops emitting
    // once the duration has elapsed. Non-positive or non-finite steps are ignored.
    void update(float dt);

    // Removes every particle and starts emitting again from time zero.
    void resetSystem();
    // Stops emitting; live particles run out their lives.
    void stopSystem();

    bool isActive() const { return active_; }
    // Not emitting and no particle left alive: an auto-removing node can go.
    bool isFinished() const { return !active_ && particles_.empty(); }
    bool isFull() const;
    size_t particleCount() const { return particles_.size(); }
    // Particles born since the last reset.
    size_t emittedCount() const { return emitted_; }
    // Seconds of emission since the last reset.
    float elapsed() const { return static_cast<float>(elapsed_); }

    // The emitter's current position in the space the position type measures in (world for
    // free, the parent for relative). The node sets it before each update.
    void setOrigin(Vec2 origin) { origin_ = origin; }
    Vec2 origin() const { return origin_; }
    // The point in the emitter's own space where particles are born.
    void setSourcePosition(Vec2 position) { sourcePosition_ = position; }
    Vec2 sourcePosition() const { return sourcePosition_; }

    // Live particles in birth order (removal may move the last one into a freed place).
    const std::vector<Particle>& particles() const { return particles_; }
    // Where to draw `particle` in the emitter's own space: grouped particles move with the
    // emitter, free and relative ones are shifted back by how far the origin moved since
    // their birth.
    Vec2 drawPosition(const Particle& particle) const;

private:
    void emitParticle();
    void updateParticle(Particle& particle, float dt) const;

    ParticleDefinition definition_;
    std::vector<Particle> particles_;
    bool active_ = false;
    double elapsed_ = 0;
    double emitCounter_ = 0;
    size_t emitted_ = 0;
    Vec2 origin_;
    Vec2 sourcePosition_;
};

}  // namespace engine
