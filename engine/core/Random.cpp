/*
 * Supplies repeatable random numbers from one shared generator, and random bytes from the system
 * or an injected function. The generator starts from a fixed seed, so runs that draw in the same
 * order see the same numbers until seedRandom() is called. Neither shared object has a lock, so
 * threads must not use them at the same time.
 */
#include "engine/core/Random.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cstring>
#include <random>

#include "engine/core/Log.h"

namespace engine {
namespace {
std::mt19937_64& generator() {
    static std::mt19937_64 g(0x5eed5eedULL);
    return g;
}
SecureRandomSource& secureSource() {
    static SecureRandomSource s;
    return s;
}
}  // namespace

int32_t randomInt() {
    return static_cast<int32_t>(generator()() >> 33);  // top 31 bits
}

float random01() {
    // Divides in double because a float cannot hold 2^31 - 1 exactly.
    return static_cast<float>(static_cast<double>(randomInt()) / kRandomIntMax);
}

float randomMinus1To1() { return random01() * 2.0f - 1.0f; }

void seedRandom(uint64_t seed) { generator().seed(seed); }

void secureRandomBytes(void* out, size_t length) {
    if (secureSource()) {
        secureSource()(out, length);
        return;
    }
    auto* bytes = static_cast<unsigned char*>(out);
    size_t filled = 0;
    // getrandom may deliver fewer bytes than asked for, so the loop requests the rest.
    while (filled < length) {
        ssize_t got = getrandom(bytes + filled, length - filled, 0);
        if (got <= 0) {
            logError("secureRandomBytes: getrandom failed; filling from the engine generator");
            for (; filled < length; ++filled) bytes[filled] = static_cast<unsigned char>(generator()());
            return;
        }
        filled += static_cast<size_t>(got);
    }
}

void setSecureRandomSource(SecureRandomSource source) { secureSource() = std::move(source); }

}  // namespace engine
