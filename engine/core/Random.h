// The engine's random functions (seedable, for repeatable runs) and a strong system source
// (injectable, for tests).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace engine {

constexpr int32_t kRandomIntMax = 0x7fffffff;

// Uniform integer in [0, 2^31 - 1].
int32_t randomInt();
// Uniform float in [0, 1].
float random01();
// Uniform float in [-1, 1].
float randomMinus1To1();
void seedRandom(uint64_t seed);

// Fills `out` from the operating system's strong source (or the injected one).
void secureRandomBytes(void* out, size_t length);
using SecureRandomSource = std::function<void(void*, size_t)>;
// Replaces the strong source (empty restores the system one).
void setSecureRandomSource(SecureRandomSource source);

}  // namespace engine
