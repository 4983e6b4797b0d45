// Seeds every random source of the process from one number, so a run repeats exactly.
#pragma once

#include <cstdint>

namespace desktop {

// The engine's generator, the C library's rand and drand48 families, and the strong
// source (replaced by a deterministic stream derived from the seed).
void seedAllRandomSources(uint64_t seed);

}  // namespace desktop
