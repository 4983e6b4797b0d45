// Deflate compression in gzip or zlib wrapping, with a capped inflate for untrusted data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine {

enum class CompressionFormat { Gzip, Zlib };

// Guards against decompression bombs: a few kilobytes can claim gigabytes.
constexpr size_t kDefaultInflateLimit = size_t{32} << 20;

// True when `data` starts with a gzip or a zlib (deflate) header.
bool isCompressedData(std::span<const uint8_t> data);

// Compresses `data`; an empty optional (and a log line) only if zlib itself fails.
std::optional<std::vector<uint8_t>> deflateData(std::span<const uint8_t> data,
                                                CompressionFormat format = CompressionFormat::Gzip);

// Decompresses gzip or zlib data (the header decides). Concatenated gzip members are joined;
// bytes after the last member are ignored. Fails with std::nullopt and one warning for data
// that is neither, is corrupt or truncated, or would grow past `maxOutput` bytes.
std::optional<std::vector<uint8_t>> inflateData(std::span<const uint8_t> data,
                                                size_t maxOutput = kDefaultInflateLimit);

}  // namespace engine
