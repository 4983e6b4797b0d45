// PNG through the engine's encoder and JPEG through libjpeg, both encoding into memory.
#include "Raster.h"

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

#include "engine/render/Image.h"

namespace artgen {

// Blends single pixels into a Canvas and encodes a finished one as PNG or JPEG bytes. Both
// encoders report failure by a bool and an error text; for JPEG, libjpeg's fatal error callback
// jumps back into encodeJpeg to get there. Since alpha is straight, blend weights each colour by
// its alpha and divides by the resulting alpha: 200 at coverage 0.5 over an opaque 100 gives 150,
// while over a fully transparent pixel it stays 200 with alpha 128. Positions outside the canvas
// are ignored.
void Canvas::blend(int x, int y, uint8_t r, uint8_t g, uint8_t b, float coverage) {
    if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0.0f) return;
    if (coverage > 1.0f) coverage = 1.0f;
    uint8_t* p = pixel(x, y);
    float dstA = p[3] / 255.0f;
    float outA = coverage + dstA * (1.0f - coverage);
    if (outA <= 0.0f) return;
    auto mix = [&](uint8_t src, uint8_t dst) {
        float value = (src * coverage + dst * dstA * (1.0f - coverage)) / outA;
        return static_cast<uint8_t>(std::lround(value));
    };
    p[0] = mix(r, p[0]);
    p[1] = mix(g, p[1]);
    p[2] = mix(b, p[2]);
    p[3] = static_cast<uint8_t>(std::lround(outA * 255.0f));
}

bool encodePng(const Canvas& canvas, std::vector<uint8_t>& out, std::string& error) {
    // Flat fills compress well at a low level; the generator's speed matters more.
    constexpr int kCompressionLevel = 3;
    out = engine::Image(canvas.width, canvas.height, canvas.rgba).encodePng(kCompressionLevel);
    if (out.empty()) {
        error = "the engine's PNG encoder failed (see the log)";
        return false;
    }
    return true;
}

namespace {

struct JpegErrorManager {
    // Must stay the first member: libjpeg keeps a pointer to it, and jpegErrorExit casts that
    // pointer back to the whole struct.
    jpeg_error_mgr base;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    // Kept out of the encoder's locals, which setjmp does not preserve.
    unsigned char* buffer;
    unsigned long size;
};

// libjpeg does not expect this callback to return, and its default version ends the process. The
// jump lands in encodeJpeg's setjmp branch, which reads the message stored here.
void jpegErrorExit(j_common_ptr info) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

void jpegSilence(j_common_ptr, int) {}

}  // namespace

bool encodeJpeg(const Canvas& canvas, int quality, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    jpeg_compress_struct info{};
    JpegErrorManager manager{};
    info.err = jpeg_std_error(&manager.base);
    manager.base.error_exit = jpegErrorExit;
    manager.base.emit_message = jpegSilence;
    // Created before setjmp, so a jump back does not skip its destructor.
    std::vector<uint8_t> row(static_cast<size_t>(canvas.width) * 3);
    if (setjmp(manager.jump)) {
        jpeg_destroy_compress(&info);
        std::free(manager.buffer);
        error = manager.message;
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &manager.buffer, &manager.size);
    info.image_width = static_cast<JDIMENSION>(canvas.width);
    info.image_height = static_cast<JDIMENSION>(canvas.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Reads in_color_space, so that must be set first, and it resets the quality, so
    // jpeg_set_quality must follow.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const uint8_t* src = canvas.rgba.data() + static_cast<size_t>(info.next_scanline) * canvas.width * 4;
        for (int x = 0; x < canvas.width; ++x) {
            row[static_cast<size_t>(x) * 3 + 0] = src[x * 4 + 0];
            row[static_cast<size_t>(x) * 3 + 1] = src[x * 4 + 1];
            row[static_cast<size_t>(x) * 3 + 2] = src[x * 4 + 2];
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Flushes the last data and brings manager.buffer and manager.size up to date, so the copy
    // below has to wait for it.
    jpeg_finish_compress(&info);
    out.assign(manager.buffer, manager.buffer + manager.size);
    jpeg_destroy_compress(&info);
    std::free(manager.buffer);
    return true;
}

}  // namespace artgen
