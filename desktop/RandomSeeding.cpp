// Deterministic seeding for repeatable runs.
#include "desktop/RandomSeeding.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "engine/core/Random.h"

namespace desktop {

namespace {

// splitmix64: a tiny, well-mixed stream; only repeatability matters here, not secrecy.
class SeededStream {
public:
    explicit SeededStream(uint64_t seed) : state_(seed) {}
    void fill(void* out, size_t length) {
        // Held for the whole request, so two threads asking at once each get an unbroken run of
        // the stream.
        std::lock_guard<std::mutex> lock(mutex_);
        auto* bytes = static_cast<unsigned char*>(out);
        while (length > 0) {
            // One step yields eight bytes and leftovers are dropped: two 4-byte fills use two
            // steps, so they differ from a single 8-byte fill.
            uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            z ^= z >> 31;
            size_t take = length < sizeof z ? length : sizeof z;
            std::memcpy(bytes, &z, take);
            bytes += take;
            length -= take;
        }
    }

private:
    std::mutex mutex_;
    uint64_t state_;
};

}  // namespace

void seedAllRandomSources(uint64_t seed) {
    engine::seedRandom(seed);
    // srand takes 32 bits, so the upper half is folded in: seed 0x100000000 gives 1 rather than 0.
    std::srand(unsigned(seed ^ (seed >> 32)));
    srand48(long(seed));
    // Shared because the mutex makes the stream uncopyable, while the callback holding it may be
    // copied.
    auto stream = std::make_shared<SeededStream>(seed ^ 0x5EC0E5EC0E5EC0E5ull);
    engine::setSecureRandomSource([stream](void* out, size_t length) { stream->fill(out, length); });
}

}  // namespace desktop
