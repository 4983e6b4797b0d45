// Fuzzes base64 decoding and capped gzip/zlib inflation, the path embedded pictures take.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Base64.h"
#include "engine/core/Gzip.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kCap = size_t{1} << 20;
    std::span<const uint8_t> bytes(data, size);

    // Encoding round-trips any bytes.
    std::optional<std::vector<uint8_t>> back = engine::base64Decode(engine::base64Encode(bytes));
    if (!back || !std::equal(back->begin(), back->end(), bytes.begin(), bytes.end())) std::abort();

    // Raw input as compressed data, and as base64 text of compressed data.
    std::optional<std::vector<uint8_t>> out = engine::inflateData(bytes, kCap);
    if (out && out->size() > kCap) std::abort();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (std::optional<std::vector<uint8_t>> decoded = engine::base64Decode(text)) {
        if (decoded->size() > size) std::abort();
        out = engine::inflateData(*decoded, kCap);
        if (out && out->size() > kCap) std::abort();
    }
    return 0;
}
