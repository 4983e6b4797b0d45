// Base64 decoding of wrapped text and capped gzip/zlib inflation of untrusted data.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "engine/core/Base64.h"
#include "engine/core/Gzip.h"
#include "engine/core/Log.h"

using engine::base64Decode;
using engine::base64Encode;
using engine::inflateData;

namespace {

// The iterators do not convert to uint8_t, so the braces pick the range constructor and not a
// two-element list. The bytes are copied, so a temporary string may be passed.
std::vector<uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

// gzip of "hello particle" as written by a standard gzip tool.
const std::vector<uint8_t> kGzipHello = {31, 139, 8, 0, 0, 0, 0, 0, 2, 3, 203, 72, 205, 201, 201, 87, 40,
                                         72, 44, 42, 201, 76, 206, 73, 5, 0, 53, 57, 110, 155, 14, 0, 0, 0};

}  // namespace

// Two characters carry 12 bits, enough for one byte with four bits left over, and three carry 18,
// enough for two bytes. The decoder can therefore work out the length without the padding.
TEST(Base64, DecodesKnownTextsWithAndWithoutPadding) {
    struct Case {
        const char* encoded;
        const char* plain;
    } cases[] = {
        {"", ""},
        {"TQ==", "M"},
        {"TWE=", "Ma"},
        {"TWFu", "Man"},
        {"TWFuIGlz", "Man is"},
        {"TQ", "M"},    // padding left out
        {"TWE", "Ma"},
        {"YW55IGNhcm5hbCBwbGVhcw==", "any carnal pleas"},
        {"  YW55\n IGNh\r\ncm5h\tbCBw bGVh cw==\n", "any carnal pleas"},  // wrapped as in documents
    };
    for (const Case& c : cases) {
        auto decoded = base64Decode(c.encoded);
        ASSERT_TRUE(decoded.has_value()) << c.encoded;
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), c.plain) << c.encoded;
    }
}

// Rejection covers the whole text: a valid first group such as the one in "TWFuT" yields no
// partial result.
TEST(Base64, RejectsInvalidText) {
    const char* cases[] = {
        "TW!u",       // character outside the alphabet
        "TWFu-_==",   // the URL-safe alphabet is not this one
        "T",          // a lone sextet cannot make a byte
        "TWFuT",      // same after a full group
        "=TWF",       // padding first
        "TQ=",        // padding that does not close the group
        "TQ===",      // too much padding
        "TQ==TQ==",   // data after the padding
        "TWE=\x80",   // non-ASCII
    };
    for (const char* c : cases) EXPECT_FALSE(base64Decode(c).has_value()) << c;
}

TEST(Base64, EncodeRoundTripsEveryLengthAndByte) {
    std::vector<uint8_t> all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<uint8_t>(i));
    // The step grows with the length: 0 to 8 one by one, then 10, 12, 14, 16, 19 and so on. The
    // short lengths already cover each remainder modulo 3, and so each amount of padding.
    for (size_t length = 0; length <= all.size(); length += 1 + length / 8) {
        std::vector<uint8_t> prefix(all.begin(), all.begin() + static_cast<ptrdiff_t>(length));
        std::string encoded = base64Encode(prefix);
        // The encoder always pads, even though the decoder accepts text without it.
        EXPECT_EQ(encoded.size() % 4, 0u);
        auto decoded = base64Decode(encoded);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, prefix) << length;
    }
}

TEST(Gzip, InflatesDataFromAStandardGzipTool) {
    EXPECT_TRUE(engine::isCompressedData(kGzipHello));
    auto out = inflateData(kGzipHello);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(std::string(out->begin(), out->end()), "hello particle");
}

TEST(Gzip, InflatesZlibDataFromZlibItself) {
    std::vector<uint8_t> plain = bytesOf(std::string(5000, 'z') + "tail");
    // compressBound gives the worst case. compress2 takes size as the buffer's capacity and
    // overwrites it with the bytes used, which is why packed is resized afterwards.
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    std::vector<uint8_t> packed(size);
    ASSERT_EQ(compress2(packed.data(), &size, plain.data(), static_cast<uLong>(plain.size()), 9), Z_OK);
    packed.resize(size);
    EXPECT_TRUE(engine::isCompressedData(packed));
    auto out = inflateData(packed);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(*out, plain);
}

TEST(Gzip, DeflateRoundTripsBothFormatsAndJoinsGzipMembers) {
    std::vector<uint8_t> plain;
    // The largest product, 299999 * 7919, stays below 2^32, so nothing wraps before the shift.
    for (uint32_t i = 0; i < 300000; ++i) plain.push_back(static_cast<uint8_t>((i * 7919u) >> 5));
    for (auto format : {engine::CompressionFormat::Gzip, engine::CompressionFormat::Zlib}) {
        auto packed = engine::deflateData(plain, format);
        ASSERT_TRUE(packed.has_value());
        // A gzip stream starts with 0x1f and a zlib stream does not, so comparing the two
        // conditions checks both formats in one line.
        EXPECT_EQ((*packed)[0] == 0x1f, format == engine::CompressionFormat::Gzip);
        auto out = inflateData(*packed);
        ASSERT_TRUE(out.has_value());
        EXPECT_EQ(*out, plain);
    }
    // The gzip format allows several members in a row, so inflation must go on after the first
    // trailer and append the next output.
    std::vector<uint8_t> twice = kGzipHello;
    twice.insert(twice.end(), kGzipHello.begin(), kGzipHello.end());
    auto out = inflateData(twice);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(std::string(out->begin(), out->end()), "hello particlehello particle");
}

TEST(Gzip, RefusesBadDataWithOneWarning) {
    // The sample has a 10-byte header, 16 bytes of deflate data and an 8-byte trailer. Dropping 10
    // bytes removes the trailer and the last two data bytes.
    std::vector<uint8_t> truncated(kGzipHello.begin(), kGzipHello.end() - 10);
    std::vector<uint8_t> corrupt = kGzipHello;
    // Offsets 12 and 13 lie just past the 10-byte header, so the damage hits the deflate data and
    // the header still reads as gzip.
    corrupt[12] ^= 0xff;
    corrupt[13] ^= 0x55;
    std::vector<uint8_t> badChecksum = kGzipHello;
    // Offset 28 is the third of the four CRC bytes. The data still inflates, so only the checksum
    // comparison can reject it.
    badChecksum[kGzipHello.size() - 6] ^= 1;  // CRC32 of the member
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        const char* reason;
    } cases[] = {
        {"empty", {}, "neither"},
        {"plain text", bytesOf("hello"), "neither"},
        {"PNG signature", {0x89, 'P', 'N', 'G', 13, 10, 26, 10}, "neither"},
        {"header only", {0x1f, 0x8b}, "truncated"},
        {"truncated", truncated, "truncated"},
        {"corrupt", corrupt, "corrupt"},
        {"bad checksum", badChecksum, "corrupt"},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        EXPECT_FALSE(inflateData(c.data).has_value()) << c.name;
        // Exactly one line is required, and the ASSERT also guards the lines()[0] below.
        ASSERT_EQ(log.lines().size(), 1u) << c.name;
        EXPECT_TRUE(log.contains(c.reason)) << c.name << ": " << log.lines()[0];
    }
}

TEST(Gzip, StopsAtTheOutputCap) {
    // 64 MiB of zeros pack into about 64 KiB: a small document could claim a huge picture.
    std::vector<uint8_t> zeros(size_t{64} << 20, 0);
    auto bomb = engine::deflateData(zeros, engine::CompressionFormat::Gzip);
    ASSERT_TRUE(bomb.has_value());
    // The packed size gives no hint of the output size, so the limit has to be applied to the
    // bytes produced.
    ASSERT_LT(bomb->size(), size_t{1} << 20);
    {
        // The block ends this capture before the one further down begins.
        engine::LogCapture log;
        EXPECT_FALSE(inflateData(*bomb).has_value());  // default cap of 32 MiB
        EXPECT_TRUE(log.contains("limit"));
    }
    std::vector<uint8_t> exact(1000, 'a');
    auto packed = engine::deflateData(exact);
    ASSERT_TRUE(packed.has_value());
    EXPECT_TRUE(inflateData(*packed, 1000).has_value());  // exactly at the cap is fine
    engine::LogCapture log;
    // One byte below the real size is refused, so the cap is inclusive and the output is not cut
    // short to fit.
    EXPECT_FALSE(inflateData(*packed, 999).has_value());
}
