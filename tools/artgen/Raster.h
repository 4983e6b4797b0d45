// An RGBA picture in memory and its PNG and JPEG encodings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // row-major, top row first, straight (not premultiplied) alpha

    Canvas(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
    uint8_t* pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    // Source-over blend of an opaque colour with coverage 0..1.
    void blend(int x, int y, uint8_t r, uint8_t g, uint8_t b, float coverage);
};

// Both return false and set `error` when the codec refuses.
bool encodePng(const Canvas& canvas, std::vector<uint8_t>& out, std::string& error);
// Alpha is dropped; quality 1..100.
bool encodeJpeg(const Canvas& canvas, int quality, std::vector<uint8_t>& out, std::string& error);

}  // namespace artgen
