// The generator run end to end: files decode back as what the manifest asked for, bad
// lines are skipped, and reruns only remake what changed.
#include "Artgen.h"
#include "Generators.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <jpeglib.h>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs the asset generator on a small manifest in a temporary folder and reads the results back
// with its own decoders. The helpers turn PNG, JPEG, property list, font description, gzip and
// base64 data into plain values. The ArtgenRun fixture gives each test a fresh folder, manifest
// and options; a test then calls artgen::run and compares the report and the files with what the
// manifest asked for. Runs within one test share the output folder, so their order matters
// wherever reruns are counted.
struct Decoded {
    bool ok = false;
    int width = 0, height = 0, components = 0;
    std::vector<uint8_t> pixels;  // components per pixel
    // Rows are stored one after another: in a picture 40 wide with 4 components, (3, 3) starts at
    // (3 * 40 + 3) * 4 = 492. Nothing checks the range, so callers stay inside width and height.
    const uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * components]; }
};

Decoded decodePng(const fs::path& path) {
    Decoded out;
    png_image image{};
    // libpng's simplified API requires a zeroed struct with the version filled in before the first
    // call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    // Asks for four bytes per pixel whatever the file itself stores. It must be set before
    // PNG_IMAGE_SIZE, which works from this format.
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.components = 4;
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows are packed without gaps, which is what at() relies on.
    out.ok = png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) != 0;
    return out;
}

struct JpegError {
    // Must stay the first member: the error handler gets a pointer to base and casts it to the
    // whole struct.
    jpeg_error_mgr base;
    jmp_buf jump;
};

std::string readText(const fs::path& path);

Decoded decodeJpeg(const fs::path& path) {
    Decoded out;
    const std::string bytes = readText(path);
    // An absent file reads as empty text, so it ends here with ok still false.
    if (bytes.empty()) return out;
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.base);
    // libjpeg's default handler ends the process. This one jumps back to the setjmp below, so a
    // broken file only fails its test.
    error.base.error_exit = [](j_common_ptr common) { std::longjmp(reinterpret_cast<JpegError*>(common->err)->jump, 1); };
    // The first pass gets 0 and goes on; a decoding error comes back here with 1. A fresh Decoded
    // is returned so that no half-filled size or pixels escape.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return Decoded{};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    // The output size and component count are settled only once jpeg_start_decompress has run.
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.components = info.output_components;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height * out.components);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &out.pixels[static_cast<size_t>(info.output_scanline) * out.width * out.components];
        // Each call advances output_scanline, which both ends the loop and picks the next row's
        // place in the buffer.
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    out.ok = true;
    return out;
}

// Reads in binary so that sound and picture bytes arrive unchanged. A file that cannot be opened
// gives an empty string.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Reads a little-endian number: the bytes 10 27 (hex) give 0x2710 = 10000. The unsigned char cast
// keeps bytes of 0x80 and above from spreading their sign bit, and the caller makes sure the bytes
// exist.
uint32_t le(const std::string& bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// Tag balance plus the dict's keys: enough to tell a broken property list.
bool plistKeys(const std::string& xml, std::map<std::string, std::string>& keys, std::string& problem) {
    // Names of the tags still open, innermost last; a closing tag must match the last one.
    std::vector<std::string> open;
    std::string pendingKey;
    size_t at = 0;
    while ((at = xml.find('<', at)) != std::string::npos) {
        size_t end = xml.find('>', at);
        if (end == std::string::npos) return problem = "unterminated tag", false;
        std::string tag = xml.substr(at + 1, end - at - 1);
        at = end + 1;
        if (tag[0] == '?' || tag[0] == '!') continue;
        // A self-closing tag opens nothing, so it never goes on the stack.
        if (tag.back() == '/') continue;
        if (tag[0] == '/') {
            std::string name = tag.substr(1);
            if (open.empty() || open.back() != name) return problem = "mismatched </" + name + ">", false;
            open.pop_back();
            continue;
        }
        // Cuts off attributes, so a tag with a version still matches its plain closing tag.
        // Without a space, find gives npos and the whole tag is the name.
        std::string name = tag.substr(0, tag.find(' '));
        open.push_back(name);
        if (name == "key" || name == "string" || name == "real" || name == "integer") {
            size_t close = xml.find('<', at);
            std::string text = xml.substr(at, close - at);
            // A key waits for the next string, real or integer:
            // <key>duration</key><real>0.25</real> stores "0.25" under "duration". Nested
            // dictionaries all land in the same flat map.
            if (name == "key") pendingKey = text;
            else if (!pendingKey.empty()) keys[pendingKey] = text, pendingKey.clear();
        }
    }
    if (!open.empty()) return problem = "unclosed <" + open.back() + ">", false;
    return true;
}

// Collects the name=number words of one line, so "char id=48 x=1 width=9" gives 48, 1 and 9 under
// their names. Quoted values are skipped, and of a comma list only the first number is kept.
std::map<std::string, int> fntFields(const std::string& line) {
    std::map<std::string, int> fields;
    std::istringstream in(line);
    std::string word;
    while (in >> word) {
        size_t eq = word.find('=');
        if (eq != std::string::npos && word[eq + 1] != '"') fields[word.substr(0, eq)] = std::atoi(word.c_str() + eq + 1);
    }
    return fields;
}

bool gunzip(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
    z_stream stream{};
    // 15 asks for the largest window, and adding 16 tells zlib to expect a gzip header rather than
    // a zlib one.
    if (inflateInit2(&stream, 15 + 16) != Z_OK) return false;
    // The output room is fixed at 1 MiB. Larger data does not reach Z_STREAM_END in the single
    // inflate call and so counts as a failure.
    out.resize(1 << 20);
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    int result = inflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return result == Z_STREAM_END;
}

std::vector<uint8_t> unbase64(const std::string& text) {
    std::vector<uint8_t> out;
    uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        int v = c >= 'A' && c <= 'Z' ? c - 'A' : c >= 'a' && c <= 'z' ? c - 'a' + 26 : c >= '0' && c <= '9' ? c - '0' + 52
              : c == '+' ? 62 : c == '/' ? 63 : -1;
        // Skips everything outside the alphabet, which covers line breaks and the '=' padding.
        if (v < 0) continue;
        buffer = (buffer << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // Takes the oldest eight bits waiting: in "TWFu" the first two letters bring 12 bits,
            // 'M' goes out and 4 bits stay. Higher bits already written are dropped by the cast,
            // as are leftovers at the end.
            out.push_back(static_cast<uint8_t>(buffer >> bits));
        }
    }
    return out;
}

const char* kManifest =
    "# a small package\n"
    "pics/a.png 40x30\n"
    "pics/b.jpg 64x48 #204060\n"
    "pics/tiny.png 3x2\n"
    "snd/tone.mp3 sound 0.2 500\n"
    "fx/star.plist particle #FF0000\n"
    "fx/spark.plist particle embedded 0.25\n"
    "fonts/digits.fnt bmfont 20\n"
    "conf/app.json copy app.json\n"
    "fonts/gone.ttf copy-system /no/such/dir/gone.ttf\n"
    "pics/broken.png 12y9\n";

class ArtgenRun : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping here leaves root_ empty, and TearDown still runs, so its empty check keeps it
        // from removing anything.
        if (!fs::exists(ARTGEN_FONT)) GTEST_SKIP() << "no label font at " << ARTGEN_FONT;
        // The process id and test name keep folders apart when several tests run at the same time.
        root_ = fs::temp_directory_path() /
                ("artgen_test_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root_ / "files");
        std::ofstream(root_ / "files" / "app.json") << "{\"version\": 3}\n";
        writeManifest(kManifest);
        options_.manifest = root_ / "manifest.txt";
        options_.filesDir = root_ / "files";
        options_.outDir = root_ / "out";
        options_.fontPath = ARTGEN_FONT;
        options_.jobs = 4;
        // A fixed identity lets a second run find its outputs up to date; the rerun test changes
        // it on purpose.
        options_.generatorIdentity = "test-generator-1";
    }
    void TearDown() override {
        if (!root_.empty()) fs::remove_all(root_);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next run reads it.
    void writeManifest(const std::string& text) { std::ofstream(root_ / "manifest.txt") << text; }
    fs::path out(const char* name) const { return root_ / "out" / name; }

    fs::path root_;
    artgen::Options options_;
};

TEST_F(ArtgenRun, PicturesDecodeAtTheirSizeWithColourOutlineAndCorners) {
    artgen::Report report = artgen::run(options_);
    ASSERT_TRUE(report.manifestRead);

    Decoded a = decodePng(out("pics/a.png"));
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.width, 40);
    EXPECT_EQ(a.height, 30);
    // The manifest line for a.png names no colour, so the expected one comes from the generator's
    // own name-to-colour function.
    artgen::Rgb body = artgen::colorForName("pics/a.png");
    // Integer division makes the row 1 + 14 - 12 = 3, so the sample is at (3, 3), inside the
    // outline.
    const uint8_t* inside = a.at(3, 1 + 29 / 2 - 12);  // body, left of any text
    EXPECT_NEAR(inside[0], body.r, 2);
    EXPECT_NEAR(inside[1], body.g, 2);
    EXPECT_NEAR(inside[2], body.b, 2);
    EXPECT_EQ(inside[3], 255);
    const uint8_t* edge = a.at(0, 15);
    EXPECT_LT(edge[0] + edge[1] + edge[2], inside[0] + inside[1] + inside[2]) << "outline must be darker";
    EXPECT_LT(a.at(0, 0)[3], 64) << "corners are transparent";
    // The label: a good number of inner pixels are ink, not body.
    int inked = 0;
    // The margin of three pixels keeps the dark outline out of the ink count.
    for (int y = 3; y < 27; ++y)
        for (int x = 3; x < 37; ++x) {
            const uint8_t* p = a.at(x, y);
            // Adds up the three channel differences, so a pixel counts when it is on average more
            // than 30 away from the body per channel.
            inked += std::abs(p[0] - body.r) + std::abs(p[1] - body.g) + std::abs(p[2] - body.b) > 90;
        }
    EXPECT_GT(inked, 20);

    Decoded b = decodeJpeg(out("pics/b.jpg"));
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(b.width, 64);
    EXPECT_EQ(b.height, 48);
    EXPECT_EQ(b.components, 3);
    const uint8_t* bBody = b.at(4, 4);
    // The manifest's #204060 split into channels. The tolerance is wider than for the PNG because
    // JPEG is lossy.
    EXPECT_NEAR(bBody[0], 0x20, 6);
    EXPECT_NEAR(bBody[1], 0x40, 6);
    EXPECT_NEAR(bBody[2], 0x60, 6);

    Decoded tiny = decodePng(out("pics/tiny.png"));
    // Three by two leaves hardly any room to draw in, so only decoding and size are checked.
    ASSERT_TRUE(tiny.ok);
    EXPECT_EQ(tiny.width, 3);
    EXPECT_EQ(tiny.height, 2);
}

// A digit picture as small as the number labels use carries its digit, large and dark on the
// light body; different digits draw differently.
TEST_F(ArtgenRun, GlyphPicturesShowTheirCharacter) {
    // Replaces the fixture's manifest, so this run makes just these two pictures.
    writeManifest("pics/d_1.png 14x20 #FFFFFF glyph 1\npics/d_8.png 14x20 #FFFFFF glyph 8\n");
    artgen::run(options_);
    std::vector<std::vector<bool>> inks;
    for (const char* name : {"pics/d_1.png", "pics/d_8.png"}) {
        SCOPED_TRACE(name);
        Decoded d = decodePng(out(name));
        ASSERT_TRUE(d.ok);
        ASSERT_EQ(d.width, 14);
        ASSERT_EQ(d.height, 20);
        std::vector<bool> ink;
        // With no dark pixel at all the height comes out as -1 - 20 + 1 = -20, which fails the
        // check below instead of passing by chance.
        int inked = 0, top = d.height, bottom = -1;
        for (int y = 2; y < 18; ++y)
            for (int x = 2; x < 12; ++x) {
                const uint8_t* p = d.at(x, y);
                // Dark means the three channels average below 128, about halfway between black and
                // the white body.
                const bool dark = p[0] + p[1] + p[2] < 3 * 128;
                ink.push_back(dark);
                inked += dark;
                if (dark) top = std::min(top, y), bottom = std::max(bottom, y);
            }
        EXPECT_GT(inked, 12);
        EXPECT_GE(bottom - top + 1, 10) << "the digit fills half the height or more";
        inks.push_back(ink);
    }
    // Both lists cover the same 10 by 16 inner area, so they can be compared position by position.
    EXPECT_NE(inks[0], inks[1]);
}

TEST_F(ArtgenRun, SoundIsAValidPcmWaveUnderItsOwnName) {
    artgen::run(options_);
    // The output keeps the manifest's .mp3 name although its content is a wave file.
    std::string wav = readText(out("snd/tone.mp3"));
    // The fixed offsets below need a full 44-byte header, so the test stops here if the file is
    // shorter.
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    // The RIFF size leaves out the first eight bytes, the tag and the size field itself.
    EXPECT_EQ(le(wav, 4, 4), wav.size() - 8);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le(wav, 20, 2), 1u);  // PCM
    EXPECT_EQ(le(wav, 22, 2), 1u);  // mono
    uint32_t rate = le(wav, 24, 4);
    // One channel of 16-bit samples takes two bytes per sample, hence twice the rate.
    EXPECT_EQ(le(wav, 28, 4), rate * 2);
    EXPECT_EQ(le(wav, 34, 2), 16u);
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(le(wav, 40, 4), wav.size() - 44);
    // Bytes over two give samples, and samples over the rate give seconds; the manifest asked for
    // 0.2.
    EXPECT_NEAR(le(wav, 40, 4) / 2.0 / rate, 0.2, 0.001);
    // Not silence: the tone has real amplitude somewhere in the middle.
    int peak = 0;
    // The cast to int16_t restores the sign, so 0xFFFF counts as -1 and not as 65535.
    for (size_t i = 44; i + 1 < wav.size(); i += 2) peak = std::max(peak, std::abs(static_cast<int16_t>(le(wav, i, 2))));
    EXPECT_GT(peak, 5000);
}

TEST_F(ArtgenRun, BitmapFontDescribesEveryPrintableCharacterOnItsPage) {
    artgen::run(options_);
    std::istringstream fnt(readText(out("fonts/digits.fnt")));
    // The font's page is a PNG beside it with the same base name, and the page line has to name
    // that file.
    Decoded page = decodePng(out("fonts/digits.png"));
    ASSERT_TRUE(page.ok);
    std::string line;
    std::map<std::string, int> common;
    // Starts at -1 so that an absent chars line cannot match the expected count.
    int declared = -1, chars = 0;
    bool sawPage = false, sawDigitZero = false;
    while (std::getline(fnt, line)) {
        // rfind with position 0 tests only the start of the line. The trailing space in each
        // prefix keeps "char " from matching "chars ".
        if (line.rfind("common ", 0) == 0) common = fntFields(line);
        if (line.rfind("page ", 0) == 0) sawPage = line.find("file=\"digits.png\"") != std::string::npos;
        if (line.rfind("chars ", 0) == 0) declared = fntFields(line)["count"];
        if (line.rfind("char ", 0) == 0) {
            auto c = fntFields(line);
            ++chars;
            sawDigitZero |= c["id"] == '0' && c["width"] > 0;
            EXPECT_LE(c["x"] + c["width"], page.width) << line;
            EXPECT_LE(c["y"] + c["height"], page.height) << line;
            EXPECT_GT(c["xadvance"], 0) << line;
        }
    }
    EXPECT_GT(common["lineHeight"], 20);
    EXPECT_GT(common["base"], 0);
    EXPECT_EQ(common["scaleW"], page.width);
    EXPECT_EQ(common["scaleH"], page.height);
    EXPECT_TRUE(sawPage);
    // The printable ASCII characters run from 32 to 126, which makes 95.
    EXPECT_EQ(declared, 95);
    EXPECT_EQ(chars, 95);
    EXPECT_TRUE(sawDigitZero);
}

TEST_F(ArtgenRun, ParticlePlistsAreWellFormedWithTextureByFileOrEmbedded) {
    artgen::run(options_);
    const char* expectedKeys[] = {"maxParticles", "duration", "emitterType", "angle", "angleVariance", "speed",
                                  "particleLifespan", "startColorRed", "startColorAlpha", "finishColorRed",
                                  "finishColorAlpha", "startParticleSize", "finishParticleSize", "gravityx",
                                  "gravityy", "sourcePositionVariancex", "sourcePositionVariancey",
                                  "blendFuncSource", "blendFuncDestination", "textureFileName"};
    for (const char* name : {"fx/star.plist", "fx/spark.plist"}) {
        SCOPED_TRACE(name);
        std::map<std::string, std::string> keys;
        std::string problem;
        ASSERT_TRUE(plistKeys(readText(out(name)), keys, problem)) << problem;
        for (const char* key : expectedKeys) EXPECT_TRUE(keys.count(key)) << key;
        EXPECT_EQ(keys["emitterType"], "0");
    }
    std::map<std::string, std::string> star, spark;
    std::string problem;
    // The result is not checked again, as the loop above has already asserted that both files
    // parse.
    plistKeys(readText(out("fx/star.plist")), star, problem);
    plistKeys(readText(out("fx/spark.plist")), spark, problem);
    EXPECT_EQ(star["duration"], "-1");  // no time given: it emits until stopped
    EXPECT_EQ(spark["duration"], "0.25");
    // The manifest's #FF0000 is written as fractions of 255, so red is 1 and green 0.
    EXPECT_EQ(star["startColorRed"], "1");
    EXPECT_EQ(star["startColorGreen"], "0");
    // The texture name is resolved against the particle file's own folder.
    EXPECT_TRUE(decodePng(out("fx") / star["textureFileName"]).ok) << star["textureFileName"];

    ASSERT_TRUE(spark.count("textureImageData"));
    std::vector<uint8_t> png;
    // The embedded picture is a PNG, compressed with gzip and then written as base64, so it is
    // undone in the reverse order.
    ASSERT_TRUE(gunzip(unbase64(spark["textureImageData"]), png));
    ASSERT_GE(png.size(), 8u);
    // png_sig_cmp gives 0 when the bytes match the PNG signature.
    EXPECT_EQ(png_sig_cmp(png.data(), 0, 8), 0);
}

TEST_F(ArtgenRun, BadLinesAreReportedAndMissingSystemFilesOnlyWarn) {
    artgen::Report report = artgen::run(options_);
    ASSERT_EQ(report.errors.size(), 1u);
    // rfind at position 0 checks that the message begins with the manifest's name and the line
    // number, counted from 1 with comments included.
    EXPECT_EQ(report.errors[0].rfind("manifest.txt:11: ", 0), 0u) << report.errors[0];
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_NE(report.warnings[0].find("/no/such/dir/gone.ttf"), std::string::npos);
    EXPECT_FALSE(fs::exists(out("fonts/gone.ttf")));
    EXPECT_FALSE(fs::exists(out("pics/broken.png")));
    // Eleven lines less the comment, the absent system font and the broken size. The font's two
    // files count as one.
    EXPECT_EQ(report.generated, 8u);
    EXPECT_EQ(readText(out("conf/app.json")), "{\"version\": 3}\n");
}

TEST_F(ArtgenRun, RerunsRemakeOnlyWhatChanged) {
    ASSERT_EQ(artgen::run(options_).generated, 8u);

    artgen::Report again = artgen::run(options_);
    EXPECT_EQ(again.generated, 0u);
    EXPECT_EQ(again.upToDate, 8u);

    // One changed line, one deleted output, one changed source file.
    std::string text = kManifest;
    text.replace(text.find("40x30"), 5, "50x20");
    writeManifest(text);
    fs::remove(out("snd/tone.mp3"));
    // The new text differs in length as well as in content.
    std::ofstream(root_ / "files" / "app.json") << "{\"version\": 4, \"longer\": true}\n";
    artgen::Report changed = artgen::run(options_);
    // The resized picture, the deleted sound and the edited copy; the other five stay as they are.
    EXPECT_EQ(changed.generated, 3u);
    EXPECT_EQ(decodePng(out("pics/a.png")).width, 50);
    EXPECT_TRUE(fs::exists(out("snd/tone.mp3")));
    EXPECT_NE(readText(out("conf/app.json")).find("\"version\": 4"), std::string::npos);

    // A line taken out takes its files with it; files the generator never made stay.
    std::ofstream(root_ / "out" / "mine.txt") << "kept";
    // The erased length includes the line break, so no blank line is left behind.
    text.erase(text.find("fonts/digits.fnt"), std::string("fonts/digits.fnt bmfont 20\n").size());
    writeManifest(text);
    artgen::Report removed = artgen::run(options_);
    // One manifest line accounts for two files here, the font description and its page.
    EXPECT_EQ(removed.removed, 2u);
    EXPECT_FALSE(fs::exists(out("fonts/digits.fnt")));
    EXPECT_FALSE(fs::exists(out("fonts/digits.png")));
    EXPECT_TRUE(fs::exists(out("mine.txt")));

    // A new generator remakes everything, as does --force.
    options_.generatorIdentity = "test-generator-2";
    // Seven and not eight, because the font line was taken out above.
    EXPECT_EQ(artgen::run(options_).generated, 7u);
    options_.force = true;
    // The identity has not changed since the last run, so only the force option can account for
    // the remake.
    EXPECT_EQ(artgen::run(options_).generated, 7u);
}

TEST_F(ArtgenRun, AtlasPagesHoldTheSmallPicturesAsTheirFilesShowThem) {
    writeManifest(std::string(kManifest) + "pics/tile.png 8x8 repeat\n");
    artgen::Report report = artgen::run(options_);
    EXPECT_EQ(report.atlasPagesMade, 1u);
    std::istringstream index(readText(out("atlas/index.txt")));
    std::map<std::string, std::vector<std::string>> spots;
    std::string line;
    while (std::getline(index, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string picture, word;
        words >> picture;
        while (words >> word) spots[picture].push_back(word);
    }
    ASSERT_EQ(spots.size(), 2u) << "a.png and tiny.png; not the JPEG, not the repeating tile";
    for (const char* name : {"pics/a.png", "pics/tiny.png"}) {
        SCOPED_TRACE(name);
        // The page's file name, then x, y, width and height.
        ASSERT_EQ(spots[name].size(), 5u);
        Decoded page = decodePng(root_ / "out" / spots[name][0]);
        Decoded picture = decodePng(root_ / "out" / name);
        ASSERT_TRUE(page.ok && picture.ok);
        const int x = std::stoi(spots[name][1]), y = std::stoi(spots[name][2]);
        EXPECT_EQ(std::stoi(spots[name][3]), picture.width);
        EXPECT_EQ(std::stoi(spots[name][4]), picture.height);
        // Compares all four channels of each pixel with the page at the picture's offset, so
        // transparent corners must match as well.
        for (int py = 0; py < picture.height; ++py)
            for (int px = 0; px < picture.width; ++px)
                ASSERT_TRUE(std::equal(picture.at(px, py), picture.at(px, py) + 4, page.at(x + px, y + py)))
                    << px << "," << py;
    }
    // Unchanged pictures leave the pages alone; a changed one remakes them.
    EXPECT_EQ(artgen::run(options_).atlasPagesMade, 0u);
    std::string text = std::string(kManifest) + "pics/tile.png 8x8 repeat\n";
    // The index must still place the picture on main-0, the page used when no group has been
    // named.
    text.replace(text.find("3x2"), 3, "5x2");
    writeManifest(text);
    EXPECT_EQ(artgen::run(options_).atlasPagesMade, 1u);
    EXPECT_NE(readText(out("atlas/index.txt")).find("pics/tiny.png atlas/main-0.png"), std::string::npos);
    // Moving pictures between groups remakes the pages, even where no page name changes.
    writeManifest("# atlas-group g\npics/tiny.png 3x2\n# atlas-group main\npics/a.png 40x30\n");
    artgen::run(options_);
    EXPECT_NE(readText(out("atlas/index.txt")).find("pics/a.png atlas/main-0.png"), std::string::npos);
    // A group heading holds until the next one, so without the main heading a.png falls into g
    // along with tiny.png.
    writeManifest("# atlas-group g\npics/tiny.png 3x2\npics/a.png 40x30\n");
    artgen::run(options_);
    EXPECT_NE(readText(out("atlas/index.txt")).find("pics/a.png atlas/g-0.png"), std::string::npos);
    EXPECT_NE(readText(out("atlas/index.txt")).find("pics/tiny.png atlas/g-0.png"), std::string::npos);
}

TEST_F(ArtgenRun, WithoutAFontPicturesStayUnlabelledAndBitmapFontsFail) {
    // This path is never created, so the run has to go on without a font.
    options_.fontPath = root_ / "no-font.ttf";
    artgen::Report report = artgen::run(options_);
    bool warned = false;
    for (const std::string& warning : report.warnings) warned |= warning.find("no-font.ttf") != std::string::npos;
    EXPECT_TRUE(warned);
    Decoded a = decodePng(out("pics/a.png"));
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.at(20, 15)[0], a.at(5, 15)[0]);  // plain body where the label would be
    EXPECT_FALSE(fs::exists(out("fonts/digits.fnt")));
    bool reported = false;
    // The font line is an error rather than a warning, since no bitmap font can be drawn without a
    // font.
    for (const std::string& error : report.errors) reported |= error.find("digits.fnt") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(ArtgenRun, CommandLineReportsBadLinesAndStrictFails) {
    std::string command = std::string(ARTGEN_EXECUTABLE) + " --manifest " + (root_ / "manifest.txt").string() +
                          " --out " + (root_ / "cli").string() + " --font " + ARTGEN_FONT + " 2>" +
                          (root_ / "stderr.txt").string() + " >/dev/null";
    // std::system returns a wait status, not the exit code, so the W macros have to take it apart.
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    // By default a bad line is reported on stderr but does not fail the program.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(readText(root_ / "stderr.txt").find("manifest.txt:11:"), std::string::npos);
    EXPECT_TRUE(fs::exists(root_ / "cli" / "pics" / "a.png"));
    // The default files folder sits beside the manifest.
    EXPECT_TRUE(fs::exists(root_ / "cli" / "conf" / "app.json"));

    // The shell accepts arguments after redirections, so the option can go at the end. The outputs
    // exist by now, yet the bad line must still fail the run.
    status = std::system((command + " --strict").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
