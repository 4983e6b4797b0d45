// PNG (libpng) and JPEG (libjpeg-turbo) decoding into RGBA8, and PNG encoding with alpha.
#include "engine/render/Image.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "engine/core/Log.h"
#include "engine/services/detail/AtomicFile.h"

namespace engine {

namespace {

// Larger dimensions come from corrupt or hostile headers, not from real pictures.
constexpr uint32_t kMaxDimension = 16384;
// Caps the area as well as the sides. 8192 x 8192 is 67,108,864 pixels, or 256 MiB at four bytes
// each, so a 16384 x 4096 picture just passes and 16384 x 4097 does not.
constexpr uint64_t kMaxPixels = uint64_t(8192) * 8192;

// The sides are tested before the product, and the arguments are 64-bit, so the multiplication
// cannot wrap. A zero side is refused too, which keeps the later row and buffer sizes above zero.
bool acceptableSize(uint64_t width, uint64_t height) {
    return width > 0 && height > 0 && width <= kMaxDimension && height <= kMaxDimension &&
           width * height <= kMaxPixels;
}

// --- PNG ---------------------------------------------------------------------------------

struct PngReadState {
    // Borrowed from the caller of Image::decode; the bytes must stay in place until decodePng
    // returns.
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t offset = 0;
    std::vector<uint8_t> pixels;
    // One pointer per picture row into `pixels`, which must not be resized once these are set.
    std::vector<png_bytep> rows;
    // Starts empty, and decode() reports an empty message as lack of memory.
    char message[256] = {};
};

// Hands libpng the next `length` bytes. The test compares with what remains instead of adding to
// `offset`, so a huge length cannot overflow it; `offset` stays at or below `size`, which keeps
// the subtraction from wrapping.
void pngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* state = static_cast<PngReadState*>(png_get_io_ptr(png));
    if (state->size - state->offset < length) png_error(png, "unexpected end of data");
    std::memcpy(out, state->data + state->offset, length);
    state->offset += length;
}

// libpng requires that an error callback does not return. The text is copied first, cut to the
// buffer's size, and the jump then lands at the setjmp in decodePng.
void pngError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngReadState*>(png_get_error_ptr(png));
    if (state) std::snprintf(state->message, sizeof state->message, "%s", message);
    png_longjmp(png, 1);
}

// Shared by the reader and the writer: warnings are dropped and the work goes on.
void pngWarning(png_structp, png_const_charp) {}

// Returns false with state->message set on failure. Everything that must survive the
// longjmp lives in `state`, whose address escapes, so it is never held in registers.
bool decodePng(PngReadState* state, int* outWidth, int* outHeight) {
    // `state` is registered as the error pointer here, so pngError can find it before the read
    // function is set below.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state, pngError, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // A libpng error raised further down comes back here with a nonzero value. `png` and `info`
    // were set before this point and are not changed after it, so they can still be destroyed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        state->pixels.clear();
        return false;
    }
    png_set_read_fn(png, state, pngRead);
    // Makes png_read_info itself refuse a header with an oversized side; acceptableSize then adds
    // the limit on the area.
    png_set_user_limits(png, kMaxDimension, kMaxDimension);
    png_read_info(png, info);

    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    // Raised as a libpng error so that the cleanup at the setjmp runs here as well.
    if (!acceptableSize(width, height)) png_error(png, "picture size out of range");
    int colorType = png_get_color_type(png, info);
    int bitDepth = png_get_bit_depth(png, info);

    // The requests from here on bring each accepted layout to four 8-bit channels. A 1-bit grey
    // picture without tRNS, for example, is widened to 8 bits, spread to three channels and given
    // a filler byte as its fourth.
    if (bitDepth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Supplies opaque alpha where the file has none. Rows that already gained alpha from a tRNS
    // chunk stay at four channels, because libpng adds the filler to rows without alpha.
    if (!(colorType & PNG_COLOR_MASK_ALPHA)) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    // Has to be asked for before png_read_update_info settles the row layout; png_read_image then
    // runs the passes of an interlaced file over the same rows.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The rows below are spaced width * 4 bytes apart. A longer row from libpng would run into the
    // next one and, at the bottom, past the buffer.
    if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "unsupported pixel layout");

    state->pixels.resize(size_t(width) * height * 4);
    state->rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) state->rows[y] = state->pixels.data() + size_t(y) * width * 4;
    png_read_image(png, state->rows.data());
    // Reads on to the end chunk, so a file cut off after its pixel data still fails through
    // pngRead.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    *outWidth = int(width);
    *outHeight = int(height);
    return true;
}

struct PngWriteState {
    std::vector<uint8_t> bytes;
    std::vector<png_bytep> rows;
    char message[256] = {};
};

// Grows the output by each piece libpng hands over, so `bytes` holds the complete file once
// png_write_png returns.
void pngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* state = static_cast<PngWriteState*>(png_get_io_ptr(png));
    state->bytes.insert(state->bytes.end(), data, data + length);
}

// Nothing is buffered outside `bytes`. The function still has to exist, since libpng replaces a
// null flush callback with its stdio one, which would take the state pointer for a FILE.
void pngFlush(png_structp) {}

void pngWriteError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngWriteState*>(png_get_error_ptr(png));
    if (state) std::snprintf(state->message, sizeof state->message, "%s", message);
    png_longjmp(png, 1);
}

// Mirrors decodePng: the buffers live in the caller's `state`, so they outlast a longjmp, and a
// failure leaves `bytes` empty. The caller guarantees a non-empty picture of width * height * 4
// bytes.
bool encodePngInto(PngWriteState* state, int width, int height, const uint8_t* pixels, int compressionLevel) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, state, pngWriteError, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        state->bytes.clear();
        return false;
    }
    png_set_write_fn(png, state, pngWrite, pngFlush);
    // A negative level skips the call and keeps libpng's default; anything above 9 is lowered to
    // 9.
    if (compressionLevel >= 0) png_set_compression_level(png, compressionLevel > 9 ? 9 : compressionLevel);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    state->rows.resize(size_t(height));
    for (int y = 0; y < height; ++y)
        state->rows[size_t(y)] = const_cast<png_bytep>(pixels + size_t(y) * size_t(width) * 4);
    // libpng keeps these row pointers rather than copying the pixels, so `rows` and the picture
    // must live until png_write_png has written header, data and end chunk.
    png_set_rows(png, info, state->rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// --- JPEG --------------------------------------------------------------------------------

struct JpegErrorManager {
    jpeg_error_mgr base;  // first, so libjpeg's pointer converts back to this struct
    // Set by decodeJpeg before its first libjpeg call that can fail, and used by jpegErrorExit.
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
    // Set by jpegEmitMessage and looked at after decoding, because libjpeg itself carries on past
    // a short stream.
    bool truncated = false;
};

// libjpeg does not expect error_exit to return. The message is formatted while the codes are still
// in the error manager, then control goes back to decodeJpeg.
void jpegErrorExit(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    longjmp(errors->jump, 1);
}

// Replaces libjpeg's default, which prints to stderr; decode() logs one line instead.
void jpegOutputMessage(j_common_ptr) {}

// A truncated stream only warns (libjpeg pads it with grey); we count it as undecodable.
void jpegEmitMessage(j_common_ptr info, int level) {
    auto* errors = reinterpret_cast<JpegErrorManager*>(info->err);
    // Negative levels are warnings, the others are trace output and are ignored.
    if (level < 0) {
        ++errors->base.num_warnings;
        if (errors->base.msg_code == JWRN_JPEG_EOF) errors->truncated = true;
    }
}

struct JpegReadState {
    jpeg_decompress_struct info;
    JpegErrorManager errors;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> row;
};

// Follows libjpeg's order of calls: error manager, create, source, header, output format, start,
// scanlines, finish. On failure `pixels` is left empty, and `errors.message` holds the reason for
// decode() to log.
bool decodeJpeg(JpegReadState* state, const uint8_t* data, size_t size, int* outWidth, int* outHeight) {
    // Fills the whole table with defaults, so our three callbacks must be assigned after it.
    state->info.err = jpeg_std_error(&state->errors.base);
    state->errors.base.error_exit = jpegErrorExit;
    state->errors.base.output_message = jpegOutputMessage;
    state->errors.base.emit_message = jpegEmitMessage;
    // Placed before jpeg_create_decompress because that call can fail too. The struct was zeroed
    // when decode() made it, so destroying it this early finds nothing to free.
    if (setjmp(state->errors.jump)) {
        jpeg_destroy_decompress(&state->info);
        state->pixels.clear();
        return false;
    }
    jpeg_create_decompress(&state->info);
    jpeg_mem_src(&state->info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&state->info, TRUE);
    // libjpeg cannot turn CMYK or YCCK into RGB, so those are taken out as CMYK and converted
    // below. Both output formats have four components, which lets them share one buffer.
    bool cmyk = state->info.jpeg_color_space == JCS_CMYK || state->info.jpeg_color_space == JCS_YCCK;
    state->info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&state->info);
    uint32_t width = state->info.output_width;
    uint32_t height = state->info.output_height;
    // Tested before the pixel buffer is allocated. This failure does not go through jpegErrorExit,
    // so the message is written by hand.
    if (!acceptableSize(width, height) || state->info.output_components != 4) {
        std::snprintf(state->errors.message, sizeof state->errors.message, "unsupported picture");
        jpeg_destroy_decompress(&state->info);
        return false;
    }
    state->pixels.resize(size_t(width) * height * 4);
    while (state->info.output_scanline < height) {
        // jpeg_read_scanlines advances output_scanline, so the row address is worked out anew on
        // each turn.
        JSAMPROW row = state->pixels.data() + size_t(state->info.output_scanline) * width * 4;
        jpeg_read_scanlines(&state->info, &row, 1);
    }
    if (cmyk) {
        // Adobe writes CMYK inverted: each channel already holds 255 - ink.
        bool inverted = state->info.saw_Adobe_marker;
        // Converts in place to RGB. With c and k as the light left after ink, each colour is c * k
        // / 255: a plain file with bytes 55 and 127 gives c = 200, k = 128 and red = 100.
        for (size_t i = 0; i < state->pixels.size(); i += 4) {
            uint8_t* p = &state->pixels[i];
            int c = inverted ? p[0] : 255 - p[0], m = inverted ? p[1] : 255 - p[1];
            int yy = inverted ? p[2] : 255 - p[2], k = inverted ? p[3] : 255 - p[3];
            p[0] = uint8_t(c * k / 255);
            p[1] = uint8_t(m * k / 255);
            p[2] = uint8_t(yy * k / 255);
            p[3] = 255;
        }
    }
    // Reads on to the end marker and may itself find the stream too short, which is why
    // `truncated` is tested after it.
    jpeg_finish_decompress(&state->info);
    jpeg_destroy_decompress(&state->info);
    if (state->errors.truncated) {
        std::snprintf(state->errors.message, sizeof state->errors.message, "data ends early");
        state->pixels.clear();
        return false;
    }
    *outWidth = int(width);
    *outHeight = int(height);
    return true;
}

}  // namespace

// A non-positive side leaves the picture empty. The fill is unpacked from the top byte down, so
// 0xff8000ff gives the bytes ff, 80, 00, ff.
Image::Image(int width, int height, uint32_t fillRgba) {
    if (width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
    pixels_.resize(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = uint8_t(fillRgba >> 24);
        pixels_[i + 1] = uint8_t(fillRgba >> 16);
        pixels_[i + 2] = uint8_t(fillRgba >> 8);
        pixels_[i + 3] = uint8_t(fillRgba);
    }
}

Image::Image(int width, int height, std::vector<uint8_t> rgba) {
    // The pixel accessors index by width and height without looking at the buffer, so the byte
    // count must match exactly: 2 x 2 needs 16 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        logError("Image: %d x %d picture given %zu bytes; using an empty picture", width, height,
                 rgba.size());
        return;
    }
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
}

// Goes by the leading bytes and ignores the name's extension. Null data fails both tests and ends
// in the last warning.
Image Image::decode(const uint8_t* data, size_t size, const std::string& nameForLog) {
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    int width = 0, height = 0;
    if (data && size >= 8 && std::memcmp(data, kPngSignature, 8) == 0) {
        PngReadState state;
        state.data = data;
        state.size = size;
        if (!decodePng(&state, &width, &height)) {
            logWarning("Image: cannot decode PNG '%s': %s", nameForLog.c_str(),
                       state.message[0] ? state.message : "out of memory");
            return {};
        }
        return Image(width, height, std::move(state.pixels));
    }
    if (data && size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) {
        // Created on the heap with its members zeroed; decodeJpeg relies on that if libjpeg fails
        // early.
        auto state = std::make_unique<JpegReadState>();
        if (!decodeJpeg(state.get(), data, size, &width, &height)) {
            logWarning("Image: cannot decode JPEG '%s': %s", nameForLog.c_str(), state->errors.message);
            return {};
        }
        return Image(width, height, std::move(state->pixels));
    }
    logWarning("Image: '%s' is neither PNG nor JPEG (%zu bytes)", nameForLog.c_str(), size);
    return {};
}

Image Image::loadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        logWarning("Image: cannot open '%s'", path.c_str());
        return {};
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty file reaches decode() with no bytes and is reported there as neither format.
    return decode(bytes, path);
}

uint32_t Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    return packRgba(p[0], p[1], p[2], p[3]);
}

void Image::setPixel(int x, int y, uint32_t rgba) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    p[0] = uint8_t(rgba >> 24);
    p[1] = uint8_t(rgba >> 16);
    p[2] = uint8_t(rgba >> 8);
    p[3] = uint8_t(rgba);
}

// Divides colour by alpha with rounding: 64 at alpha 128 becomes (16320 + 64) / 128 = 128. Alpha
// 255 needs no change and alpha 0 has no colour to recover. A colour above its alpha would exceed
// 255 and is capped.
void Image::unpremultiplyAlpha() {
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        unsigned a = pixels_[i + 3];
        if (a == 0 || a == 255) continue;
        for (int c = 0; c < 3; ++c) {
            unsigned v = (pixels_[i + size_t(c)] * 255u + a / 2) / a;
            pixels_[i + size_t(c)] = uint8_t(v > 255 ? 255 : v);
        }
    }
}

// Swaps rows from both ends towards the middle; with an odd height the middle row stays. An empty
// picture starts with bottom at -1, so the loop does not run.
void Image::flipVertically() {
    size_t stride = size_t(width_) * 4;
    std::vector<uint8_t> row(stride);
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = &pixels_[size_t(top) * stride];
        uint8_t* b = &pixels_[size_t(bottom) * stride];
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
}

std::vector<uint8_t> Image::encodePng(int compressionLevel) const {
    if (empty()) {
        logWarning("Image: cannot encode an empty picture");
        return {};
    }
    PngWriteState state;
    if (!encodePngInto(&state, width_, height_, pixels_.data(), compressionLevel)) {
        logError("Image: PNG encoding failed: %s", state.message[0] ? state.message : "out of memory");
        return {};
    }
    // A member of a local is not moved on return by itself, so without std::move the bytes would
    // be copied.
    return std::move(state.bytes);
}

bool Image::savePng(const std::string& path) const {
    std::vector<uint8_t> bytes = encodePng();
    if (bytes.empty()) return false;
    // The writer logs the failing step.
    return detail::writeFileAtomically(path, bytes.data(), bytes.size());
}

}  // namespace engine
