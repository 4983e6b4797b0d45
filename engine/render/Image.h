// Decoded pictures in RGBA8 (straight alpha, rows top-down), PNG/JPEG decoding and PNG encoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Image {
public:
    Image() = default;
    // A picture of the given size filled with `fill` (RGBA, straight alpha).
    Image(int width, int height, uint32_t fillRgba = 0);
    Image(int width, int height, std::vector<uint8_t> rgba);

    // Recognises PNG and JPEG by their signatures. Undecodable bytes give an empty image and
    // one log line naming `nameForLog`.
    static Image decode(const uint8_t* data, size_t size, const std::string& nameForLog);
    static Image decode(const std::vector<uint8_t>& data, const std::string& nameForLog) {
        return decode(data.data(), data.size(), nameForLog);
    }
    // Reads and decodes a file; a missing or undecodable file gives an empty image + log line.
    static Image loadFile(const std::string& path);

    bool empty() const { return width_ <= 0 || height_ <= 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    std::vector<uint8_t>& pixels() { return pixels_; }
    // Pixel (x, y) with y counted from the top row; 0 outside the picture.
    uint32_t pixelAt(int x, int y) const;
    void setPixel(int x, int y, uint32_t rgba);
    // Turns premultiplied pixels (read back from GL) into straight alpha.
    void unpremultiplyAlpha();
    // Reverses the row order (GL reads rows bottom-up).
    void flipVertically();

    // PNG with alpha; empty on failure (logged). `compressionLevel` is zlib's 0-9, or -1
    // for libpng's default; flat placeholder art encodes much faster at a low level.
    std::vector<uint8_t> encodePng(int compressionLevel = -1) const;
    // Writes the PNG to a temporary name, syncs it and renames it over `path`.
    bool savePng(const std::string& path) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

// RGBA packed as 0xRRGGBBAA for readable test expectations.
constexpr uint32_t packRgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return (uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8) | a;
}

}  // namespace engine
