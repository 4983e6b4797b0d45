// zlib-backed deflate and inflate; inflate stops as soon as the output passes its cap.
#include "engine/core/Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

#include "engine/core/Log.h"

namespace engine {
namespace {

// The size test comes first so that a short span is not read past its end. Two matching bytes say
// nothing about the rest of the data.
bool isGzipHeader(std::span<const uint8_t> d) { return d.size() >= 2 && d[0] == 0x1f && d[1] == 0x8b; }

bool isZlibHeader(std::span<const uint8_t> d) {
    if (d.size() < 2) return false;
    // For the bytes 78 9c the low nibble is 8, the high nibble is 7, and 0x789c = 30876 = 31 *
    // 996, so the header is accepted.
    unsigned cmf = d[0], flg = d[1];
    // Method 8 (deflate), window at most 32 KiB, and the header check bits.
    return (cmf & 0x0f) == 8 && (cmf >> 4) <= 7 && ((cmf << 8) | flg) % 31 == 0;
}

// Step by which the output grows per zlib call; it must fit zlib's uInt counter.
constexpr size_t kChunk = size_t{64} * 1024;
// zlib counts in uInt; feed big inputs in slices.
constexpr size_t kMaxSlice = UINT_MAX / 2;

}  // namespace

bool isCompressedData(std::span<const uint8_t> data) { return isGzipHeader(data) || isZlibHeader(data); }

std::optional<std::vector<uint8_t>> deflateData(std::span<const uint8_t> data, CompressionFormat format) {
    z_stream zs{};
    // 15 asks for the largest window, and adding 16 makes zlib write a gzip wrapper instead of its
    // own.
    int windowBits = format == CompressionFormat::Gzip ? 15 + 16 : 15;
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        logError("deflateData: zlib could not start a stream");
        return std::nullopt;
    }
    std::vector<uint8_t> out;
    size_t offset = 0;
    int rc = Z_OK;
    // The test is at the bottom so that empty input still makes one pass with Z_FINISH and yields
    // a complete, empty stream.
    do {
        size_t slice = std::min(data.size() - offset, kMaxSlice);
        zs.next_in = const_cast<Bytef*>(data.data() + offset);
        zs.avail_in = static_cast<uInt>(slice);
        offset += slice;
        // Z_FINISH goes only with the last slice, since zlib accepts no new input after it.
        int flush = offset == data.size() ? Z_FINISH : Z_NO_FLUSH;
        // A completely filled chunk means zlib may hold more output, so it is called again before
        // the next slice replaces next_in.
        do {
            size_t old = out.size();
            out.resize(old + kChunk);
            zs.next_out = out.data() + old;
            zs.avail_out = static_cast<uInt>(kChunk);
            rc = deflate(&zs, flush);
            out.resize(old + kChunk - zs.avail_out);
            if (rc == Z_STREAM_ERROR) {
                deflateEnd(&zs);
                logError("deflateData: zlib stream error");
                return std::nullopt;
            }
        } while (zs.avail_out == 0);
    } while (rc != Z_STREAM_END);
    deflateEnd(&zs);
    return out;
}

std::optional<std::vector<uint8_t>> inflateData(std::span<const uint8_t> data, size_t maxOutput) {
    bool gzip = isGzipHeader(data);
    if (!gzip && !isZlibHeader(data)) {
        logWarning("inflateData: data has neither a gzip nor a zlib header (%zu bytes)", data.size());
        return std::nullopt;
    }
    z_stream zs{};
    // The window setting has to match the wrapper found above, or zlib rejects the header.
    if (inflateInit2(&zs, gzip ? 15 + 16 : 15) != Z_OK) {
        logError("inflateData: zlib could not start a stream");
        return std::nullopt;
    }
    std::vector<uint8_t> out;
    size_t offset = 0;
    const char* failure = nullptr;
    for (;;) {
        // Refills only once the previous slice is used up; replacing next_in earlier would drop
        // unread bytes.
        if (zs.avail_in == 0 && offset < data.size()) {
            size_t slice = std::min(data.size() - offset, kMaxSlice);
            zs.next_in = const_cast<Bytef*>(data.data() + offset);
            zs.avail_in = static_cast<uInt>(slice);
            offset += slice;
        }
        // One byte past the limit is enough to know the limit is exceeded.
        size_t left = maxOutput - out.size();
        // The size check below keeps out.size() within maxOutput here, so the subtraction cannot
        // wrap. With a limit of 100000 and 65536 bytes written, left is 34464 and room is 34465.
        // Comparing with kChunk first also keeps left + 1 from overflowing.
        size_t room = left >= kChunk ? kChunk : left + 1;
        size_t old = out.size();
        out.resize(old + room);
        zs.next_out = out.data() + old;
        zs.avail_out = static_cast<uInt>(room);
        int rc = inflate(&zs, Z_NO_FLUSH);
        out.resize(old + room - zs.avail_out);
        // Tested before rc, so a stream that ends just past the limit still fails.
        if (out.size() > maxOutput) {
            failure = "output exceeds the size limit";
            break;
        }
        if (rc == Z_STREAM_END) {
            // Another gzip member may follow; anything else after the stream is ignored.
            size_t consumed = offset - zs.avail_in;
            // The reset keeps next_in and avail_in, so decoding goes on with the unread bytes.
            // Trailing bytes that begin with the gzip magic count as a member, and if they don't
            // decode, the whole call fails.
            if (gzip && isGzipHeader(data.subspan(consumed))) {
                inflateReset(&zs);
                continue;
            }
            break;
        }
        // This code means no progress was possible with the current buffers, which is fatal only
        // when no input is left.
        if (rc == Z_BUF_ERROR) {
            if (zs.avail_in == 0 && offset == data.size()) {
                failure = "data is truncated";
                break;
            }
            continue;  // more output room or input is on its way
        }
        if (rc != Z_OK) {
            failure = rc == Z_MEM_ERROR ? "out of memory" : "data is corrupt";
            break;
        }
        // Spare output room shows zlib had nothing more to write, so the input ran out before the
        // end of the stream. With a full buffer, output may still be pending and the loop goes
        // round again.
        if (zs.avail_in == 0 && offset == data.size() && zs.avail_out != 0) {
            failure = "data is truncated";
            break;
        }
    }
    // Each way out of the loop passes here, so the stream is freed once; on failure the partial
    // output is dropped.
    inflateEnd(&zs);
    if (failure) {
        logWarning("inflateData: %s (%zu compressed bytes, limit %zu)", failure, data.size(), maxOutput);
        return std::nullopt;
    }
    return out;
}

}  // namespace engine
