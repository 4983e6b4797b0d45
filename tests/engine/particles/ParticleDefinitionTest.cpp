// Reading particle definition files: the usual keys, their defaults, and embedded picture data.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Base64.h"
#include "engine/core/Log.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/services/PropertyList.h"

using engine::ParticleDefinition;
using engine::PlistValue;

namespace {

// gzip (windowBits 31) or zlib (15) straight from zlib, independent of the engine's wrapper.
std::vector<uint8_t> zlibCompress(const std::vector<uint8_t>& plain, int windowBits) {
    // The zeroed fields leave zalloc, zfree and opaque null, which makes zlib use its own
    // allocator. They have to be set before deflateInit2 reads them.
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The bound is asked for after deflateInit2, so it takes the chosen gzip or zlib wrapper into
    // account. The buffer must hold the whole stream, because the single Z_FINISH call below is
    // expected to return Z_STREAM_END and no loop supplies more room.
    std::vector<uint8_t> out(deflateBound(&zs, static_cast<uLong>(plain.size())) + 32);
    // zlib declares next_in without const unless ZLIB_CONST is defined. deflate only reads through
    // it, so the input stays unchanged despite the cast.
    zs.next_in = const_cast<Bytef*>(plain.data());
    zs.avail_in = static_cast<uInt>(plain.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    // The buffer was sized for the worst case, so it is cut to the bytes deflate wrote; otherwise
    // unused zeros would follow the stream trailer.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// Something shaped like a small picture file: a PNG signature and varied bytes.
std::vector<uint8_t> pictureBytes() {
    // The first byte matters to the uncompressed case below: 0x89 starts neither a gzip nor a zlib
    // header, so the reader has to pass these bytes through as they are.
    std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The cast keeps the low eight bits: for i = 9, 279 ^ 1 is 278, stored as 22. With the
    // signature the result is 3008 bytes, identical on each call, so a test can call this again to
    // get the expected value.
    for (uint32_t i = 0; i < 3000; ++i) bytes.push_back(static_cast<uint8_t>((i * 31u) ^ (i >> 3)));
    return bytes;
}

// Base64 wrapped at 64 columns and indented, as editors write it.
std::string wrapped(const std::string& text) {
    std::string out;
    // substr stops at the end of the text, so the last line may be shorter than 64 characters. The
    // newlines and tabs become part of the string element, and the base64 decoder has to skip
    // them.
    for (size_t i = 0; i < text.size(); i += 64) out += "\n\t\t" + text.substr(i, 64);
    return out + "\n\t";
}

// Splices imageData into the document unescaped, so callers must pass text without XML markup
// characters; the base64 alphabet has none. maxParticles and speed are stored as strings and
// emitterType as a real, which the reader has to convert. positionType and minRadiusVariance are
// left out, so a definition loaded from this text takes its defaults for them.
std::string particleFile(const std::string& imageData) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>angle</key><real>90</real>
	<key>angleVariance</key><real>15</real>
	<key>blendFuncDestination</key><integer>771</integer>
	<key>blendFuncSource</key><integer>770</integer>
	<key>duration</key><real>-1</real>
	<key>emitterType</key><real>0.0</real>
	<key>finishColorAlpha</key><real>0</real>
	<key>finishColorBlue</key><real>1</real>
	<key>finishColorGreen</key><real>0.5</real>
	<key>finishColorRed</key><real>0.25</real>
	<key>finishColorVarianceAlpha</key><real>0</real>
	<key>finishColorVarianceBlue</key><real>0.1</real>
	<key>finishColorVarianceGreen</key><real>0</real>
	<key>finishColorVarianceRed</key><real>0</real>
	<key>finishParticleSize</key><real>-1</real>
	<key>finishParticleSizeVariance</key><real>0</real>
	<key>gravityx</key><real>0</real>
	<key>gravityy</key><real>-200</real>
	<key>maxParticles</key><string>120</string>
	<key>maxRadius</key><real>0</real>
	<key>maxRadiusVariance</key><real>0</real>
	<key>minRadius</key><real>0</real>
	<key>particleLifespan</key><real>1.5</real>
	<key>particleLifespanVariance</key><real>0.25</real>
	<key>radialAccelVariance</key><real>3</real>
	<key>radialAcceleration</key><real>-10</real>
	<key>rotatePerSecond</key><real>0</real>
	<key>rotatePerSecondVariance</key><real>0</real>
	<key>rotationEnd</key><real>180</real>
	<key>rotationEndVariance</key><real>0</real>
	<key>rotationStart</key><real>0</real>
	<key>rotationStartVariance</key><real>10</real>
	<key>sourcePositionVariancex</key><real>40</real>
	<key>sourcePositionVariancey</key><real>5</real>
	<key>sourcePositionx</key><real>160</real>
	<key>sourcePositiony</key><real>240</real>
	<key>speed</key><string>150.5</string>
	<key>speedVariance</key><real>20</real>
	<key>startColorAlpha</key><real>1</real>
	<key>startColorBlue</key><real>0</real>
	<key>startColorGreen</key><real>0.75</real>
	<key>startColorRed</key><real>1</real>
	<key>startColorVarianceAlpha</key><real>0</real>
	<key>startColorVarianceBlue</key><real>0</real>
	<key>startColorVarianceGreen</key><real>0.2</real>
	<key>startColorVarianceRed</key><real>0</real>
	<key>startParticleSize</key><real>32</real>
	<key>startParticleSizeVariance</key><real>4</real>
	<key>tangentialAccelVariance</key><real>2</real>
	<key>tangentialAcceleration</key><real>7</real>
	<key>textureFileName</key><string>spark.png</string>
	<key>textureImageData</key><string>)" +
           imageData + R"(</string>
</dict>
</plist>
)";
}

// Uses EXPECT because the ASSERT macros return without a value and do not compile in a function
// that returns one. After a failed parse or read the failure is recorded and a default definition
// is returned, so the calling test runs on without dereferencing an empty optional.
ParticleDefinition load(const std::string& doc) {
    auto root = engine::parsePropertyList(doc, "fixture.plist");
    EXPECT_TRUE(root.has_value());
    auto def = ParticleDefinition::fromPlist(root ? *root : PlistValue(), "fixture.plist");
    EXPECT_TRUE(def.has_value());
    return def ? *def : ParticleDefinition{};
}

}  // namespace

TEST(ParticleDefinition, ReadsTheUsualKeysWhateverTheirNumberType) {
    ParticleDefinition d = load(particleFile(""));
    EXPECT_EQ(d.maxParticles, 120);  // stored as <string>
    EXPECT_FLOAT_EQ(d.speed, 150.5f);  // stored as <string>
    // The fixture stores a duration of -1, which stands for emission without end.
    EXPECT_TRUE(d.isInfinite());
    EXPECT_EQ(d.mode, engine::ParticleEmitterMode::Gravity);
    // The fixture has no positionType key, so this checks the default and not a value that was
    // read.
    EXPECT_EQ(d.positionType, engine::ParticlePositionType::Free);
    EXPECT_FLOAT_EQ(d.angle, 90);
    EXPECT_FLOAT_EQ(d.angleVariance, 15);
    EXPECT_FLOAT_EQ(d.lifespan, 1.5f);
    EXPECT_FLOAT_EQ(d.lifespanVariance, 0.25f);
    EXPECT_FLOAT_EQ(d.emissionRate, 80.0f);  // maxParticles / lifespan
    // Vec2 is compared exactly here, which works because these whole numbers have exact float
    // representations.
    EXPECT_EQ(d.sourcePosition, engine::Vec2(160, 240));
    EXPECT_EQ(d.sourcePositionVariance, engine::Vec2(40, 5));
    EXPECT_EQ(d.gravity, engine::Vec2(0, -200));
    EXPECT_FLOAT_EQ(d.speedVariance, 20);
    EXPECT_FLOAT_EQ(d.radialAcceleration, -10);
    EXPECT_FLOAT_EQ(d.radialAccelerationVariance, 3);
    EXPECT_FLOAT_EQ(d.tangentialAcceleration, 7);
    EXPECT_FLOAT_EQ(d.tangentialAccelerationVariance, 2);
    EXPECT_FLOAT_EQ(d.startSize, 32);
    EXPECT_FLOAT_EQ(d.startSizeVariance, 4);
    // The stored -1 is a marker and not a size, so it has to survive reading unchanged.
    EXPECT_FLOAT_EQ(d.finishSize, ParticleDefinition::kSameSizeAsStart);
    EXPECT_FLOAT_EQ(d.startSpinVariance, 10);
    EXPECT_FLOAT_EQ(d.finishSpin, 180);
    EXPECT_FLOAT_EQ(d.startColor.r, 1);
    EXPECT_FLOAT_EQ(d.startColor.g, 0.75f);
    EXPECT_FLOAT_EQ(d.startColorVariance.g, 0.2f);
    EXPECT_FLOAT_EQ(d.finishColor.r, 0.25f);
    EXPECT_FLOAT_EQ(d.finishColor.g, 0.5f);
    EXPECT_FLOAT_EQ(d.finishColor.b, 1);
    EXPECT_FLOAT_EQ(d.finishColor.a, 0);
    EXPECT_FLOAT_EQ(d.finishColorVariance.b, 0.1f);
    EXPECT_EQ(d.blendSource, 770u);
    EXPECT_EQ(d.blendDestination, 771u);
    EXPECT_EQ(d.textureFileName, "spark.png");
    EXPECT_TRUE(d.textureImageData.empty());
}

TEST(ParticleDefinition, RadiusModeKeysAndPositionType) {
    auto root = engine::parsePropertyList(R"(<plist><dict>
        <key>emitterType</key><integer>1</integer>
        <key>positionType</key><integer>2</integer>
        <key>maxRadius</key><real>100</real><key>maxRadiusVariance</key><real>5</real>
        <key>minRadius</key><real>10</real><key>minRadiusVariance</key><real>1</real>
        <key>rotatePerSecond</key><real>-45</real><key>rotatePerSecondVariance</key><real>9</real>
        <key>duration</key><real>2.5</real>
    </dict></plist>)");
    // The ASSERT has to come before the dereference below: it leaves the test at once, while an
    // EXPECT would carry on into an empty optional.
    ASSERT_TRUE(root.has_value());
    auto d = ParticleDefinition::fromPlist(*root);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->mode, engine::ParticleEmitterMode::Radius);
    // The stored 2 selects Grouped, just as emitterType 1 selects Radius above.
    EXPECT_EQ(d->positionType, engine::ParticlePositionType::Grouped);
    EXPECT_FLOAT_EQ(d->maxRadius, 100);
    EXPECT_FLOAT_EQ(d->maxRadiusVariance, 5);
    EXPECT_FLOAT_EQ(d->minRadius, 10);
    EXPECT_FLOAT_EQ(d->minRadiusVariance, 1);
    EXPECT_FLOAT_EQ(d->rotatePerSecond, -45);
    EXPECT_FLOAT_EQ(d->rotatePerSecondVariance, 9);
    EXPECT_FLOAT_EQ(d->duration, 2.5f);
    EXPECT_FALSE(d->isInfinite());
}

// Each bad value fails in its own way: nan is not a usable number, "lots" is not a number at all,
// 1e39 exceeds the largest float of about 3.4e38, and 12345 is not an accepted blend factor. None
// of them may make the whole definition fail; the field falls back and the rest is still read.
TEST(ParticleDefinition, MissingOrUnusableValuesTakeDefaults) {
    ParticleDefinition defaults;
    auto root = engine::parsePropertyList(R"(<dict>
        <key>maxParticles</key><integer>10</integer>
        <key>speed</key><real>nan</real>
        <key>angle</key><string>lots</string>
        <key>gravityy</key><real>1e39</real>
        <key>blendFuncSource</key><integer>12345</integer>
    </dict>)");
    ASSERT_TRUE(root.has_value());
    // Capturing starts after parsing, so the messages checked below come from fromPlist and not
    // from the XML parser.
    engine::LogCapture log;
    auto d = ParticleDefinition::fromPlist(*root, "sparse.plist");
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->maxParticles, 10);
    EXPECT_FLOAT_EQ(d->speed, defaults.speed);
    EXPECT_FLOAT_EQ(d->angle, defaults.angle);
    EXPECT_FLOAT_EQ(d->gravity.y, 0);  // too large for a float
    EXPECT_EQ(d->blendSource, defaults.blendSource);
    // The warning has to name both the file and the key, so that the bad entry can be found.
    EXPECT_TRUE(log.contains("sparse.plist"));
    EXPECT_TRUE(log.contains("blendFuncSource"));
    EXPECT_TRUE(d->isInfinite());
    EXPECT_FLOAT_EQ(d->lifespan, defaults.lifespan);
    // The rate is derived after the defaults are filled in: 10 particles over the default lifespan
    // of 1 second give 10 per second.
    EXPECT_FLOAT_EQ(d->emissionRate, 10.0f);
    EXPECT_FLOAT_EQ(d->finishSize, ParticleDefinition::kSameSizeAsStart);
    EXPECT_FLOAT_EQ(d->startColor.a, 1);
    // 0x0303 is 771, the same number the full fixture stores for this key.
    EXPECT_EQ(d->blendDestination, 0x0303u);
}

TEST(ParticleDefinition, CapsParticleCountAndRefusesANonDictRoot) {
    engine::LogCapture log;
    // Two billion still fits a signed 32-bit integer, so the limit has to come from an explicit
    // cap and not from a failed conversion.
    auto root = engine::parsePropertyList("<dict><key>maxParticles</key><integer>2000000000</integer></dict>");
    ASSERT_TRUE(root.has_value());
    auto d = ParticleDefinition::fromPlist(*root, "greedy.plist");
    ASSERT_TRUE(d.has_value());
    // An excessive count is reduced to the limit and reported, and the definition still loads.
    EXPECT_EQ(d->maxParticles, ParticleDefinition::kMaxParticlesLimit);
    EXPECT_TRUE(log.contains("capped"));

    // The cap message is dropped here, so the count of one line below covers the array root alone.
    log.clear();
    auto array = engine::parsePropertyList("<array/>");
    ASSERT_TRUE(array.has_value());
    EXPECT_FALSE(ParticleDefinition::fromPlist(*array, "list.plist").has_value());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("list.plist"));
}

// The cases send the same picture through base64, line wrapping and XML, stored as gzip, zlib or
// plain bytes. The reader must tell from the decoded bytes whether there is anything to inflate,
// since the document does not name the format.
TEST(ParticleDefinition, EmbeddedImageDataDecodesToTheOriginalBytes) {
    const std::vector<uint8_t> picture = pictureBytes();
    struct Case {
        const char* name;
        std::vector<uint8_t> stored;
    } cases[] = {
        {"gzip", zlibCompress(picture, 15 + 16)},
        {"zlib", zlibCompress(picture, 15)},
        {"uncompressed", picture},
    };
    for (const Case& c : cases) {
        ParticleDefinition d = load(particleFile(wrapped(engine::base64Encode(c.stored))));
        EXPECT_EQ(d.textureImageData, picture) << c.name;
        // Embedded data does not replace the file name; both stay available in the definition.
        EXPECT_EQ(d.textureFileName, "spark.png") << c.name;
    }
    // A <data> element arrives decoded; the gzip inside is still undone.
    PlistValue root = PlistValue::makeDict();
    // Building the value from bytes skips the base64 step. 31 is the same gzip setting as 15 + 16
    // in the cases above.
    root.setValueForKey("textureImageData", PlistValue(zlibCompress(picture, 31)));
    auto d = ParticleDefinition::fromPlist(root);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->textureImageData, picture);
}

TEST(ParticleDefinition, UnreadableImageDataFallsBackToTheFileName) {
    // Base64 length is a multiple of 4, so half of it is even and leaves 0 or 2 characters in the
    // last group. The decoder takes both without padding, so the cut text gets past base64 and
    // fails only when inflated.
    std::string gz = engine::base64Encode(zlibCompress(pictureBytes(), 31));
    struct Case {
        const char* name;
        std::string data;
        const char* reason;
    } cases[] = {
        {"bad base64", "H4sI!!!!", "base64"},
        {"truncated gzip", gz.substr(0, gz.size() / 2), "inflate"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the message of one from satisfying the check of the
        // next.
        engine::LogCapture log;
        auto root = engine::parsePropertyList(particleFile(c.data));
        ASSERT_TRUE(root.has_value()) << c.name;
        auto d = ParticleDefinition::fromPlist(*root, "fixture.plist");
        ASSERT_TRUE(d.has_value()) << c.name;
        // Bad image data costs only the embedded picture: the definition still loads, with empty
        // bytes and the file name left to find the texture by.
        EXPECT_TRUE(d->textureImageData.empty()) << c.name;
        EXPECT_EQ(d->textureFileName, "spark.png") << c.name;
        EXPECT_TRUE(log.contains("fixture.plist")) << c.name;
        // The reason shows which stage gave up, base64 decoding or inflation.
        EXPECT_TRUE(log.contains(c.reason)) << c.name;
    }
}

TEST(ParticleDefinition, LoadsFromAFile) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("particle_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path file = dir / "fire.plist";
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before fromFile opens it.
    std::ofstream(file) << particleFile(engine::base64Encode(zlibCompress(pictureBytes(), 31)));
    auto d = ParticleDefinition::fromFile(file.string());
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->maxParticles, 120);
    EXPECT_EQ(d->textureImageData, pictureBytes());

    engine::LogCapture log;
    // A missing file gives an empty optional and a log line with its name, not an exception.
    EXPECT_FALSE(ParticleDefinition::fromFile((dir / "missing.plist").string()).has_value());
    EXPECT_TRUE(log.contains("missing.plist"));
    fs::remove_all(dir);
}

TEST(ParticleDefinition, WrittenDefinitionsReadBackEqual) {
    ParticleDefinition d = load(particleFile(engine::base64Encode(zlibCompress(pictureBytes(), 31))));
    // These fields are moved away from what the fixture gave them, for example maxRadius from 0 to
    // 80 and duration from -1 to 0.75. A key lost on the way would otherwise go unnoticed wherever
    // the default equals the value.
    d.mode = engine::ParticleEmitterMode::Radius;
    d.positionType = engine::ParticlePositionType::Relative;
    d.maxRadius = 80;
    d.minRadiusVariance = 3;
    d.rotatePerSecond = -30;
    d.rotationIsDirection = true;
    d.duration = 0.75f;
    // The definition goes through real text, so number formatting and the encoding of the image
    // bytes are tested along with the key names.
    auto root = engine::parsePropertyList(engine::formatPropertyList(d.toPlist()));
    ASSERT_TRUE(root.has_value());
    auto back = ParticleDefinition::fromPlist(*root);
    ASSERT_TRUE(back.has_value());
    // Every key the writer emits must be one the reader takes back.
    EXPECT_EQ(back->toPlist(), d.toPlist());
    EXPECT_EQ(back->textureImageData, pictureBytes());
    EXPECT_EQ(back->mode, engine::ParticleEmitterMode::Radius);
    EXPECT_EQ(back->positionType, engine::ParticlePositionType::Relative);
    EXPECT_TRUE(back->rotationIsDirection);
    // The rate is still 120 / 1.5 = 80 after the round trip; the changed duration and mode have no
    // part in it.
    EXPECT_FLOAT_EQ(back->emissionRate, d.emissionRate);
}
