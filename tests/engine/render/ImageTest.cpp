// Picture decoding and encoding: round trips, pixel formats, and damaged input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "RenderTestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"

using namespace engine;
using enginetest::TempDir;

namespace {

// Width and height differ, so swapping them would show. The pixel with alpha 0 still has a colour,
// which survives only if nothing on the way multiplies colour by alpha.
Image checkerboard() {
    Image image(5, 3, packRgba(255, 0, 0, 255));
    image.setPixel(1, 0, packRgba(0, 255, 0, 255));
    image.setPixel(4, 2, packRgba(0, 0, 255, 128));
    image.setPixel(2, 1, packRgba(10, 20, 30, 0));
    return image;
}

std::vector<uint8_t> encodeJpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error handler must be in place before the compressor is created, because creation may
    // already report through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0, libjpeg allocates the output itself. The caller owns it
    // afterwards, hence the free() at the end.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set before. The quality comes
    // after, or the defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    // The picture has a single colour, so one row is built and written for every line.
    std::vector<uint8_t> row(size_t(width) * 3);
    for (int x = 0; x < width; ++x) {
        row[size_t(x) * 3] = r;
        row[size_t(x) * 3 + 1] = g;
        row[size_t(x) * 3 + 2] = b;
    }
    // Each write advances next_scanline, which is what ends the loop.
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Finishing flushes the last bytes and settles `buffer` and `size`, so the copy is taken only
    // after it.
    jpeg_finish_compress(&info);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    free(buffer);
    return bytes;
}

// Write callback for libpng. The io pointer is the vector handed to png_set_write_fn, and each
// call adds its chunk at the end.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Memory needs no flushing, but passing null would make libpng use its default flush, which
// expects a FILE.
void flushNothing(png_structp) {}

// A 2 x 1 PNG of the given colour type and depth; `rowBytes` is the single row as stored.
std::vector<uint8_t> encodePngOfType(int colorType, int bitDepth, const std::vector<uint8_t>& rowBytes,
                                     const std::vector<png_color>& palette = {},
                                     const std::vector<png_byte>& paletteAlpha = {}) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    png_set_IHDR(png, info, 2, 1, bitDepth, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The palette and its transparency must be set before png_write_info, which writes both ahead
    // of the pixel data.
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    // The alpha list may be shorter than the palette, and colours without an entry are opaque.
    // With two colours and the single alpha 0x00, the first is transparent and the second has 255.
    if (!paletteAlpha.empty()) png_set_tRNS(png, info, paletteAlpha.data(), int(paletteAlpha.size()), nullptr);
    png_write_info(png, info);
    png_write_row(png, rowBytes.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace

// Pictures come in every PNG layout; each must arrive as straight RGBA8.
TEST(Image, EveryPngLayoutDecodesToRgba8) {
    struct Case {
        const char* name;
        std::vector<uint8_t> png;
        uint32_t first, second;
    };
    // In the 16-bit row each channel takes two bytes, high byte first, and the decoder keeps the
    // high one: 0xff00 gives 0xff, where scaling and rounding would give 254.
    const Case cases[] = {
        {"gray 8", encodePngOfType(PNG_COLOR_TYPE_GRAY, 8, {0x40, 0xff}),
         packRgba(0x40, 0x40, 0x40, 255), packRgba(255, 255, 255, 255)},
        {"gray + alpha", encodePngOfType(PNG_COLOR_TYPE_GRAY_ALPHA, 8, {0x80, 0x10, 0x00, 0xff}),
         packRgba(0x80, 0x80, 0x80, 0x10), packRgba(0, 0, 0, 255)},
        {"rgb 8", encodePngOfType(PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}),
         packRgba(1, 2, 3, 255), packRgba(4, 5, 6, 255)},
        {"rgba 16", encodePngOfType(PNG_COLOR_TYPE_RGB_ALPHA, 16, {0xff, 0, 0, 0, 0x80, 0, 0x40, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff}),
         packRgba(0xff, 0, 0x80, 0x40), packRgba(0, 0, 0, 0xff)},
        {"palette + transparency", encodePngOfType(PNG_COLOR_TYPE_PALETTE, 8, {0, 1}, {{10, 20, 30}, {200, 100, 50}}, {0x00}),
         packRgba(10, 20, 30, 0), packRgba(200, 100, 50, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image = Image::decode(c.png, c.name);
        ASSERT_EQ(image.width(), 2);
        ASSERT_EQ(image.height(), 1);
        EXPECT_EQ(image.pixelAt(0, 0), c.first) << enginetest::rgbaText(image.pixelAt(0, 0));
        EXPECT_EQ(image.pixelAt(1, 0), c.second) << enginetest::rgbaText(image.pixelAt(1, 0));
    }
}

TEST(Image, PngRoundTripKeepsEveryPixelAndAlpha) {
    Image original = checkerboard();
    std::vector<uint8_t> png = original.encodePng();
    ASSERT_FALSE(png.empty());
    Image decoded = Image::decode(png, "round trip");
    ASSERT_EQ(decoded.width(), 5);
    ASSERT_EQ(decoded.height(), 3);
    EXPECT_EQ(decoded.pixels(), original.pixels());
}

TEST(Image, JpegDecodesToOpaqueRgba) {
    std::vector<uint8_t> jpeg = encodeJpeg(9, 7, 200, 40, 90);
    Image decoded = Image::decode(jpeg, "photo.jpg");
    ASSERT_EQ(decoded.width(), 9);
    ASSERT_EQ(decoded.height(), 7);
    uint32_t p = decoded.pixelAt(4, 3);
    // Red sits in the top byte of a packed pixel and alpha in the lowest. JPEG is lossy, so the
    // colours get a margin of 4, but alpha is not stored in the file and must be exactly 255.
    EXPECT_NEAR(int(p >> 24), 200, 4);
    EXPECT_NEAR(int((p >> 16) & 0xff), 40, 4);
    EXPECT_NEAR(int((p >> 8) & 0xff), 90, 4);
    EXPECT_EQ(p & 0xff, 255u);
}

// Every damaged input must give an empty picture and one warning, never a crash.
TEST(Image, DamagedInputGivesEmptyPictureAndLogLine) {
    std::vector<uint8_t> png = checkerboard().encodePng();
    std::vector<uint8_t> jpeg = encodeJpeg(16, 16, 10, 20, 30);

    std::vector<uint8_t> pngCorruptBody = png;
    // Spares the first 33 bytes, the 8-byte signature and the 25-byte header chunk, and the
    // closing 12-byte end chunk. The header still reads well, and the damage shows only in what
    // lies between.
    for (size_t i = 33; i < pngCorruptBody.size() - 12; ++i) pngCorruptBody[i] ^= 0x5a;
    std::vector<uint8_t> jpegCorruptHeader = jpeg;
    // Leaves the first two bytes alone, so the data still begins like a JPEG.
    for (size_t i = 2; i < 40 && i < jpegCorruptHeader.size(); ++i) jpegCorruptHeader[i] = 0xff;
    std::vector<uint8_t> pngHugeHeader = png;
    // The width follows the signature (8 bytes), the chunk length (4) and the chunk type (4), so
    // it begins at byte 16. The width of 5 becomes 0x7f000005, over two thousand million pixels.
    pngHugeHeader[16] = 0x7f;  // width's high byte

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"not a picture", {'h', 'e', 'l', 'l', 'o'}},
        {"png signature only", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
        {"png truncated", std::vector<uint8_t>(png.begin(), png.begin() + long(png.size() / 2))},
        {"png corrupt body", pngCorruptBody},
        {"png absurd size", pngHugeHeader},
        {"jpeg truncated", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2))},
        {"jpeg corrupt header", jpegCorruptHeader},
        {"jpeg marker only", {0xff, 0xd8, 0xff}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Image image = Image::decode(c.bytes, c.name);
        EXPECT_TRUE(image.empty());
        EXPECT_TRUE(log.contains(c.name)) << "the warning names the input";
    }
}

TEST(Image, LoadFileReportsMissingFile) {
    LogCapture log;
    EXPECT_TRUE(Image::loadFile("/nonexistent/dir/picture.png").empty());
    EXPECT_TRUE(log.contains("picture.png"));
}

TEST(Image, SavePngWritesAtomicallyAndReportsFailure) {
    TempDir dir;
    std::string path = dir.file("shot.png");
    ASSERT_TRUE(checkerboard().savePng(dir.file("other.png")));
    ASSERT_TRUE(checkerboard().savePng(path));
    ASSERT_TRUE(checkerboard().savePng(path));  // over an existing file
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    // Directory entries come in no fixed order, so they are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"other.png", "shot.png"}));  // no temporary left
    Image loaded = Image::loadFile(path);
    EXPECT_EQ(loaded.pixels(), checkerboard().pixels());

    LogCapture log;
    // The parent directory does not exist, so the save must return false and log instead of
    // creating it.
    EXPECT_FALSE(checkerboard().savePng(dir.file("missing-dir/shot.png")));
    EXPECT_FALSE(log.lines().empty());
    // A picture without pixels cannot be saved.
    EXPECT_FALSE(Image().savePng(dir.file("empty.png")));
}

TEST(Image, UnpremultiplyRestoresStraightColour) {
    Image image(1, 1, packRgba(64, 32, 0, 128));
    image.unpremultiplyAlpha();
    // Each colour is multiplied by 255 / alpha and rounded: 64 * 255 / 128 = 127.5 gives 128, and
    // 32 gives 63.75, so 64. Alpha itself stays as it was.
    EXPECT_EQ(image.pixelAt(0, 0), packRgba(128, 64, 0, 128));
}
