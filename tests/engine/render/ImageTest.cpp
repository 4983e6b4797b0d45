// Picture decoding and encoding: round trips, pixel formats, and damaged input.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <jpeglib.h>

#include "RenderTestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"

using namespace engine;
using enginetest::TempDir;

namespace {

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
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(width) * 3);
    for (int x = 0; x < width; ++x) {
        row[size_t(x) * 3] = r;
        row[size_t(x) * 3 + 1] = g;
        row[size_t(x) * 3 + 2] = b;
    }
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    free(buffer);
    return bytes;
}

}  // namespace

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
    for (size_t i = 33; i < pngCorruptBody.size() - 12; ++i) pngCorruptBody[i] ^= 0x5a;
    std::vector<uint8_t> jpegCorruptHeader = jpeg;
    for (size_t i = 2; i < 40 && i < jpegCorruptHeader.size(); ++i) jpegCorruptHeader[i] = 0xff;
    std::vector<uint8_t> pngHugeHeader = png;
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
    ASSERT_TRUE(checkerboard().savePng(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    Image loaded = Image::loadFile(path);
    EXPECT_EQ(loaded.pixels(), checkerboard().pixels());

    LogCapture log;
    EXPECT_FALSE(checkerboard().savePng(dir.file("missing-dir/shot.png")));
    EXPECT_FALSE(log.lines().empty());
    EXPECT_FALSE(Image().savePng(dir.file("empty.png")));
}

TEST(Image, UnpremultiplyRestoresStraightColour) {
    Image image(1, 1, packRgba(64, 32, 0, 128));
    image.unpremultiplyAlpha();
    EXPECT_EQ(image.pixelAt(0, 0), packRgba(128, 64, 0, 128));
}
