// Fuzzes the property-list reader, its writer (output must read back equal) and the particle
// definition loader and simulation on whatever the reader accepts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/services/PropertyList.h"

namespace {

// Parses the input, walks the result, writes it out and parses it again, then builds a particle
// definition from it and runs an emitter. Refused input ends the run with 0, while a broken
// expectation calls abort, which the fuzzer records as a crash.
void touchEveryValue(const engine::PlistValue& v, int depth) {
    (void)v.asInt(1);
    (void)v.asDouble(1);
    (void)v.asString("x");
    (void)v.asBool(true);
    if (const auto* dict = v.dict()) {
        for (const auto& [key, child] : *dict) {
            // Compares addresses, not values: the lookup must return the very element being
            // visited, so an equal copy fails too.
            if (&v.valueForKey(key) != &child) std::abort();
            touchEveryValue(child, depth + 1);
        }
    } else if (const auto* array = v.array()) {
        for (size_t i = 0; i < array->size(); ++i) touchEveryValue(v.at(i), depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::PlistLimits limits;
    limits.maxDepth = 32;
    std::optional<engine::PlistValue> root = engine::parsePropertyList(text, "fuzz", limits);
    if (!root) return 0;
    touchEveryValue(*root, 0);

    // The same limits apply to the second parse, so the written text must also fit a depth of 32.
    std::optional<engine::PlistValue> again = engine::parsePropertyList(engine::formatPropertyList(*root), "fuzz", limits);
    if (!again || !(*again == *root)) std::abort();

    if (std::optional<engine::ParticleDefinition> def = engine::ParticleDefinition::fromPlist(*root, "fuzz")) {
        // Capped before the emitter is built, so the emitter and the final count check use one
        // number: 5000 becomes 200, 50 stays 50.
        def->maxParticles = std::min(def->maxParticles, 200);  // keep each run quick
        engine::ParticleEmitter emitter(*def);
        for (int i = 0; i < 20; ++i) {
            emitter.update(1.0f / 60.0f);
            for (const engine::Particle& p : emitter.particles()) (void)emitter.drawPosition(p);
        }
        if (emitter.particleCount() > static_cast<size_t>(def->maxParticles)) std::abort();
    }
    return 0;
}
