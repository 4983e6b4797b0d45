// Particle definitions from property lists and the emit/age/move simulation.
#include "engine/scene/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/core/Base64.h"
#include "engine/core/Gzip.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/services/PropertyList.h"

namespace engine {
namespace {

// Turns a property-list dict into a ParticleDefinition and back, and runs the simulation it
// describes. Reading goes through small helpers that replace unusable numbers with a fallback.
// ParticleEmitter keeps the definition, the live particles and two clocks: emitCounter_ holds
// emission time not yet spent on births, elapsed_ decides when the duration is over. An update
// first ages, removes and moves the existing particles and then emits, so a newborn first moves in
// the following step. The origin has to be set before update, because each birth records it.
constexpr float kPi = 3.14159265358979323846f;
float radians(float degrees) { return degrees * kPi / 180.0f; }
float degrees(float radians) { return radians * 180.0f / kPi; }

// The spread is a half-width: base 90 with spread 10 gives 80 to 100. The result can be negative,
// so callers clamp where that makes no sense.
float variance(float base, float spread) { return base + spread * randomMinus1To1(); }
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

Color4F lerp(const Color4F& a, const Color4F& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color4F varyColor(const Color4F& base, const Color4F& spread) {
    float r = clamp01(variance(base.r, spread.r));
    float g = clamp01(variance(base.g, spread.g));
    float b = clamp01(variance(base.b, spread.b));
    float a = clamp01(variance(base.a, spread.a));
    return {r, g, b, a};
}

// Reads the first of `keys` the dict has; absent or non-finite values give the fallback, so a
// file can never put NaN or infinity into the simulation.
float readFloat(const PlistValue& root, std::initializer_list<std::string_view> keys, float fallback) {
    for (std::string_view key : keys) {
        // The first key present decides the result; if its value is unusable, the later spellings
        // are not tried.
        if (!root.hasKey(key)) continue;
        double d = root.valueForKey(key).asDouble(fallback);
        auto f = static_cast<float>(d);
        // Both forms are tested because 1e300 is finite as a double but not as a float.
        return std::isfinite(d) && std::isfinite(f) ? f : fallback;
    }
    return fallback;
}

float readFloat(const PlistValue& root, std::string_view key, float fallback) {
    return readFloat(root, {key}, fallback);
}

Color4F readColor(const PlistValue& root, const std::string& prefix, Color4F fallback) {
    return {readFloat(root, prefix + "Red", fallback.r), readFloat(root, prefix + "Green", fallback.g),
            readFloat(root, prefix + "Blue", fallback.b), readFloat(root, prefix + "Alpha", fallback.a)};
}

bool isBlendFactor(int64_t v) {
    // ZERO, ONE, SRC_COLOR..SRC_ALPHA_SATURATE, and the constant colour/alpha factors.
    return v == 0 || v == 1 || (v >= 0x0300 && v <= 0x0308) || (v >= 0x8001 && v <= 0x8004);
}

uint32_t readBlend(const PlistValue& root, std::string_view key, uint32_t fallback, const std::string& source) {
    // A missing key falls back silently; a present but unusable one also logs a warning.
    if (!root.hasKey(key)) return fallback;
    double d = root.valueForKey(key).asDouble(-1);
    // Out-of-range numbers become -1, which isBlendFactor rejects, so the cast sees values that
    // fit. Fractions are cut off: 770.9 becomes 770, which is 0x0302 and accepted.
    auto v = d >= 0 && d <= 65535 ? static_cast<int64_t>(d) : -1;  // NaN fails both tests
    if (!isBlendFactor(v)) {
        logWarning("ParticleDefinition: %s: %.*s is not a blend factor; using 0x%x", source.c_str(),
                   static_cast<int>(key.size()), key.data(), fallback);
        return fallback;
    }
    return static_cast<uint32_t>(v);
}

// textureImageData is base64 of (usually gzipped) picture bytes; a <data> element arrives
// already decoded.
std::vector<uint8_t> readImageData(const PlistValue& value, const std::string& source) {
    std::vector<uint8_t> bytes;
    if (const PlistValue::Bytes* raw = value.bytes()) {
        bytes = *raw;
    } else if (const std::string* text = value.string()) {
        std::optional<std::vector<uint8_t>> decoded = base64Decode(*text);
        if (!decoded) {
            logWarning("ParticleDefinition: %s: textureImageData is not valid base64; ignoring it", source.c_str());
            return {};
        }
        bytes = std::move(*decoded);
    } else {
        return {};
    }
    // Both sources reach this test, so raw data may be compressed too, and a picture stored
    // without compression passes through unchanged.
    if (!isCompressedData(bytes)) return bytes;
    std::optional<std::vector<uint8_t>> inflated = inflateData(bytes);
    if (!inflated) {
        logWarning("ParticleDefinition: %s: textureImageData does not inflate; ignoring it", source.c_str());
        return {};
    }
    return std::move(*inflated);
}

}  // namespace

// Returns nothing just when the root is not a dict. Otherwise it starts from a default
// ParticleDefinition and overwrites it field by field, so an empty dict yields a definition with
// no particles.
std::optional<ParticleDefinition> ParticleDefinition::fromPlist(const PlistValue& root, std::string_view sourceName) {
    std::string source(sourceName);
    if (!root.isDict()) {
        logWarning("ParticleDefinition: %s: the root is not a dict", source.c_str());
        return std::nullopt;
    }
    ParticleDefinition d;
    float maxParticles = readFloat(root, "maxParticles", 0);
    // The cap comes before the conversion to int, since a float too large for int has no defined
    // conversion. 25000 becomes 10000 with a warning, -5 becomes 0 and 12.7 becomes 12.
    if (maxParticles > static_cast<float>(kMaxParticlesLimit)) {
        logWarning("ParticleDefinition: %s: maxParticles %.0f capped at %d", source.c_str(), maxParticles,
                   kMaxParticlesLimit);
        maxParticles = static_cast<float>(kMaxParticlesLimit);
    }
    d.maxParticles = static_cast<int>(std::max(0.0f, maxParticles));
    d.duration = readFloat(root, "duration", d.duration);
    d.mode = readFloat(root, "emitterType", 0) == 1.0f ? ParticleEmitterMode::Radius : ParticleEmitterMode::Gravity;
    float positionType = readFloat(root, "positionType", 0);
    d.positionType = positionType == 1.0f   ? ParticlePositionType::Relative
                     : positionType == 2.0f ? ParticlePositionType::Grouped
                                            : ParticlePositionType::Free;

    d.angle = readFloat(root, "angle", d.angle);
    d.angleVariance = readFloat(root, "angleVariance", d.angleVariance);
    d.lifespan = readFloat(root, "particleLifespan", d.lifespan);
    d.lifespanVariance = readFloat(root, "particleLifespanVariance", d.lifespanVariance);
    // Births are spaced so that a full set is alive in the steady state: 200 particles with a
    // lifespan of 4 s give 50 per second. The lifespan variance plays no part.
    d.emissionRate = d.lifespan > 0 ? static_cast<float>(d.maxParticles) / d.lifespan : 0.0f;
    // A tiny positive lifespan can overflow the division: 10000 / 1e-36 exceeds the float range.
    // The rate then drops to 0 and nothing is emitted.
    if (!std::isfinite(d.emissionRate)) d.emissionRate = 0;

    d.sourcePosition = {readFloat(root, "sourcePositionx", 0), readFloat(root, "sourcePositiony", 0)};
    d.sourcePositionVariance = {readFloat(root, "sourcePositionVariancex", 0),
                                readFloat(root, "sourcePositionVariancey", 0)};

    d.gravity = {readFloat(root, "gravityx", 0), readFloat(root, "gravityy", 0)};
    d.speed = readFloat(root, "speed", d.speed);
    d.speedVariance = readFloat(root, "speedVariance", d.speedVariance);
    d.radialAcceleration = readFloat(root, "radialAcceleration", 0);
    d.radialAccelerationVariance = readFloat(root, {"radialAccelVariance", "radialAccelerationVariance"}, 0);
    d.tangentialAcceleration = readFloat(root, "tangentialAcceleration", 0);
    d.tangentialAccelerationVariance =
        readFloat(root, {"tangentialAccelVariance", "tangentialAccelerationVariance"}, 0);
    d.rotationIsDirection = root.valueForKey("rotationIsDir").asBool(false);

    d.maxRadius = readFloat(root, "maxRadius", 0);
    d.maxRadiusVariance = readFloat(root, "maxRadiusVariance", 0);
    d.minRadius = readFloat(root, "minRadius", 0);
    d.minRadiusVariance = readFloat(root, "minRadiusVariance", 0);
    d.rotatePerSecond = readFloat(root, "rotatePerSecond", 0);
    d.rotatePerSecondVariance = readFloat(root, "rotatePerSecondVariance", 0);

    d.startSize = readFloat(root, "startParticleSize", d.startSize);
    d.startSizeVariance = readFloat(root, "startParticleSizeVariance", d.startSizeVariance);
    d.finishSize = readFloat(root, "finishParticleSize", d.finishSize);
    d.finishSizeVariance = readFloat(root, "finishParticleSizeVariance", d.finishSizeVariance);
    d.startSpin = readFloat(root, "rotationStart", 0);
    d.startSpinVariance = readFloat(root, "rotationStartVariance", 0);
    d.finishSpin = readFloat(root, "rotationEnd", 0);
    d.finishSpinVariance = readFloat(root, "rotationEndVariance", 0);

    d.startColor = readColor(root, "startColor", d.startColor);
    d.startColorVariance = readColor(root, "startColorVariance", d.startColorVariance);
    d.finishColor = readColor(root, "finishColor", d.finishColor);
    d.finishColorVariance = readColor(root, "finishColorVariance", d.finishColorVariance);

    d.blendSource = readBlend(root, "blendFuncSource", d.blendSource, source);
    d.blendDestination = readBlend(root, "blendFuncDestination", d.blendDestination, source);

    d.textureFileName = root.valueForKey("textureFileName").asString();
    d.textureImageData = readImageData(root.valueForKey("textureImageData"), source);
    return d;
}

std::optional<ParticleDefinition> ParticleDefinition::fromFile(const std::string& filename) {
    std::optional<PlistValue> root = loadPropertyList(filename);
    if (!root) return std::nullopt;
    return fromPlist(*root, filename);
}

// emissionRate has no key of its own, since fromPlist derives it from maxParticles and
// particleLifespan. Floats widen to double without loss and narrow back to the same value.
PlistValue ParticleDefinition::toPlist() const {
    PlistValue root = PlistValue::makeDict();
    auto put = [&root](const std::string& key, double value) { root.setValueForKey(key, PlistValue(value)); };
    auto putColor = [&put](const std::string& prefix, const Color4F& c) {
        put(prefix + "Red", c.r);
        put(prefix + "Green", c.g);
        put(prefix + "Blue", c.b);
        put(prefix + "Alpha", c.a);
    };
    put("maxParticles", maxParticles);
    put("duration", duration);
    // The enum values are the numbers fromPlist compares against, so renumbering either enum would
    // change the file format.
    put("emitterType", static_cast<int>(mode));
    put("positionType", static_cast<int>(positionType));
    put("angle", angle);
    put("angleVariance", angleVariance);
    put("particleLifespan", lifespan);
    put("particleLifespanVariance", lifespanVariance);
    put("sourcePositionx", sourcePosition.x);
    put("sourcePositiony", sourcePosition.y);
    put("sourcePositionVariancex", sourcePositionVariance.x);
    put("sourcePositionVariancey", sourcePositionVariance.y);
    put("gravityx", gravity.x);
    put("gravityy", gravity.y);
    put("speed", speed);
    put("speedVariance", speedVariance);
    put("radialAcceleration", radialAcceleration);
    put("radialAccelVariance", radialAccelerationVariance);
    put("tangentialAcceleration", tangentialAcceleration);
    put("tangentialAccelVariance", tangentialAccelerationVariance);
    root.setValueForKey("rotationIsDir", PlistValue(rotationIsDirection));
    put("maxRadius", maxRadius);
    put("maxRadiusVariance", maxRadiusVariance);
    put("minRadius", minRadius);
    put("minRadiusVariance", minRadiusVariance);
    put("rotatePerSecond", rotatePerSecond);
    put("rotatePerSecondVariance", rotatePerSecondVariance);
    put("startParticleSize", startSize);
    put("startParticleSizeVariance", startSizeVariance);
    put("finishParticleSize", finishSize);
    put("finishParticleSizeVariance", finishSizeVariance);
    put("rotationStart", startSpin);
    put("rotationStartVariance", startSpinVariance);
    put("rotationEnd", finishSpin);
    put("rotationEndVariance", finishSpinVariance);
    putColor("startColor", startColor);
    putColor("startColorVariance", startColorVariance);
    putColor("finishColor", finishColor);
    putColor("finishColorVariance", finishColorVariance);
    root.setValueForKey("blendFuncSource", PlistValue(static_cast<int64_t>(blendSource)));
    root.setValueForKey("blendFuncDestination", PlistValue(static_cast<int64_t>(blendDestination)));
    root.setValueForKey("textureFileName", PlistValue(textureFileName));
    if (!textureImageData.empty()) {
        if (std::optional<std::vector<uint8_t>> packed = deflateData(textureImageData)) {
            root.setValueForKey("textureImageData", PlistValue(base64Encode(*packed)));
        }
    }
    return root;
}

ParticleEmitter::ParticleEmitter() = default;

ParticleEmitter::ParticleEmitter(ParticleDefinition definition) { setDefinition(std::move(definition)); }

// The definition's sourcePosition is not applied here: births use sourcePosition_, which has its
// own setter. Both origin_ and sourcePosition_ survive a change of definition.
void ParticleEmitter::setDefinition(ParticleDefinition definition) {
    definition_ = std::move(definition);
    particles_.reserve(static_cast<size_t>(std::max(0, definition_.maxParticles)));
    resetSystem();
}

void ParticleEmitter::resetSystem() {
    particles_.clear();
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    emitted_ = 0;
}

void ParticleEmitter::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
}

bool ParticleEmitter::isFull() const {
    // Clamped first because mutableDefinition lets maxParticles become negative, which would turn
    // into a huge size_t and lift the limit. The test is >= since the limit may be lowered below
    // the live count.
    return particles_.size() >= static_cast<size_t>(std::max(0, definition_.maxParticles));
}

// A particle born with the origin at (100, 0) is drawn 30 further left once the origin is at (130,
// 0), which cancels the emitter's move. The shift is in the origin's space, so it fits directly
// when the emitter is neither rotated nor scaled against that space.
Vec2 ParticleEmitter::drawPosition(const Particle& particle) const {
    if (definition_.positionType == ParticlePositionType::Grouped) return particle.position;
    return particle.position + (particle.birthOrigin - origin_);
}

void ParticleEmitter::update(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;

    // The index advances just when the particle survives. On a death the last particle, not yet
    // aged in this step, takes the free place and is handled next, so none is skipped or aged
    // twice.
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        // Summed frame steps fall a hair short of a whole life; without the tolerance a system
        // at the rate maxParticles / lifespan would find itself full one frame too often.
        if (p.age >= p.lifetime * (1.0f - 1e-5f)) {
            if (i + 1 != particles_.size()) p = particles_.back();
            particles_.pop_back();
            continue;
        }
        updateParticle(p, dt);
        ++i;
    }

    if (!active_) return;
    const ParticleDefinition& d = definition_;
    if (d.emissionRate > 0) {
        double interval = 1.0 / static_cast<double>(d.emissionRate);
        // Steps of 1/60 s sum to whole intervals only up to rounding; the tolerance keeps a
        // rate that divides the frame rate from dropping a particle now and then.
        double tolerance = interval * 1e-6;
        emitCounter_ += dt;
        // At 30 per second the interval is about 0.033 s, so a step of 0.05 s emits one particle
        // and carries about 0.017 s over. Several births in one step all start at age 0 with the
        // same origin.
        while (!isFull() && emitCounter_ + tolerance >= interval) {
            emitParticle();
            emitCounter_ -= interval;
        }
        // A full system does not save up particles for a burst once space frees up.
        if (isFull()) emitCounter_ = std::min(emitCounter_, interval);
    }
    elapsed_ += dt;
    // Checked after emission, so the step that crosses the duration still emits for its whole dt.
    if (!d.isInfinite() && elapsed_ >= static_cast<double>(d.duration)) stopSystem();
}

void ParticleEmitter::emitParticle() {
    const ParticleDefinition& d = definition_;
    Particle p;
    // A spread wider than the lifespan could give a negative life, which becomes 0.
    p.lifetime = std::max(0.0f, variance(d.lifespan, d.lifespanVariance));
    p.birthOrigin = origin_;
    // Two statements fix the order of the random draws; as constructor arguments their order would
    // be unspecified.
    float offsetX = d.sourcePositionVariance.x * randomMinus1To1();
    float offsetY = d.sourcePositionVariance.y * randomMinus1To1();
    p.position = sourcePosition_ + Vec2(offsetX, offsetY);

    p.startColor = varyColor(d.startColor, d.startColorVariance);
    p.finishColor = varyColor(d.finishColor, d.finishColorVariance);
    p.startSize = std::max(0.0f, variance(d.startSize, d.startSizeVariance));
    // The marker is compared before any spread is added, so finishSizeVariance has no effect when
    // the start size is kept.
    p.finishSize = d.finishSize == ParticleDefinition::kSameSizeAsStart
                       ? p.startSize
                       : std::max(0.0f, variance(d.finishSize, d.finishSizeVariance));
    p.startRotation = variance(d.startSpin, d.startSpinVariance);
    p.finishRotation = variance(d.finishSpin, d.finishSpinVariance);

    float angle = radians(variance(d.angle, d.angleVariance));
    if (d.mode == ParticleEmitterMode::Gravity) {
        float speed = variance(d.speed, d.speedVariance);
        p.velocity = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAcceleration = variance(d.radialAcceleration, d.radialAccelerationVariance);
        p.tangentialAcceleration = variance(d.tangentialAcceleration, d.tangentialAccelerationVariance);
        // A zero velocity has no direction, so the definition's spin values stay. Moving straight
        // up gives 90 degrees from atan2 and a rotation of -90; with both ends equal,
        // updateParticle keeps this birth heading for life.
        if (d.rotationIsDirection && (p.velocity.x != 0 || p.velocity.y != 0)) {
            // Spin is clockwise, the direction angle counter-clockwise.
            p.startRotation = p.finishRotation = -degrees(std::atan2(p.velocity.y, p.velocity.x));
        }
    } else {
        p.radius = variance(d.maxRadius, d.maxRadiusVariance);
        float endRadius = variance(d.minRadius, d.minRadiusVariance);
        // A radius going from 100 to 20 over 2 s gives -40 per second, so the end radius is
        // reached as the life ends. A zero life would divide by zero.
        p.radiusSpeed = p.lifetime > 0 ? (endRadius - p.radius) / p.lifetime : 0.0f;
        p.angle = angle;
        p.angularSpeed = radians(variance(d.rotatePerSecond, d.rotatePerSecondVariance));
        // Replaces the position set above, so sourcePositionVariance has no effect in radius mode.
        p.position = sourcePosition_ + Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }

    p.color = p.startColor;
    p.size = p.startSize;
    p.rotation = p.startRotation;
    particles_.push_back(p);
    ++emitted_;
}

void ParticleEmitter::updateParticle(Particle& p, float dt) const {
    if (definition_.mode == ParticleEmitterMode::Gravity) {
        // Radial acceleration pushes away from the source point, tangential turns around it.
        Vec2 radial = (p.position - sourcePosition_).normalized();
        Vec2 tangential(-radial.y, radial.x);
        Vec2 acceleration =
            radial * p.radialAcceleration + tangential * p.tangentialAcceleration + definition_.gravity;
        // Velocity changes first and the move uses the new value; swapping the two lines would
        // change the paths.
        p.velocity += acceleration * dt;
        p.position += p.velocity * dt;
    } else {
        p.angle += p.angularSpeed * dt;
        p.radius += p.radiusSpeed * dt;
        // Radius mode measures its angle from the left of the centre, as particle editors do.
        p.position = sourcePosition_ + Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    // Age 0.5 in a 2 s life gives t = 0.25, so a size going from 10 to 30 is 15 at that point.
    // Colour, size and rotation are computed from t and not accumulated, so rounding does not
    // build up in them.
    float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    p.color = lerp(p.startColor, p.finishColor, t);
    p.size = std::max(0.0f, p.startSize + (p.finishSize - p.startSize) * t);
    p.rotation = p.startRotation + (p.finishRotation - p.startRotation) * t;
}

}  // namespace engine
