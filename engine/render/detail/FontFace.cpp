// FreeType-backed face: the library handle is shared by every face and freed after the last.
#include "engine/render/detail/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace engine {

namespace detail {

// Turns font bytes into a FreeType face and answers glyph, metric, kerning and bitmap queries from
// it. Loading takes the shared library, creates the face under that library's mutex and gives the
// handle to the FontFace, whose destructor releases it under the same mutex. Queries lock the
// face's own mutex before touching FreeType, because selecting a size or loading a glyph changes
// state inside the one face. Those that depend on size go through selectSize first, and FreeType's
// lengths arrive in 64ths of a pixel, hence the divisions by 64.
struct FreeTypeLibrary {
    FT_Library handle = nullptr;
    std::mutex mutex;  // FreeType wants face creation and destruction serialised per library
    ~FreeTypeLibrary() {
        if (handle) FT_Done_FreeType(handle);
    }
};

}  // namespace detail

namespace {

// Sizes are compared and cached as whole 64ths of a pixel: 12.3 gives 787.2, so 787. The floor of
// 1 catches zero and negative sizes.
int toSize64(float pixelSize) {
    return std::max(1, int(std::lround(pixelSize * 64)));
}

// The weak pointer lets the library go with its last face, and the next call builds a new one. The
// mutex stays held through initialisation so that two threads cannot each make one; a failed start
// is not stored, so a later call tries again.
std::shared_ptr<detail::FreeTypeLibrary> sharedLibrary() {
    static std::mutex mutex;
    static std::weak_ptr<detail::FreeTypeLibrary> current;
    std::lock_guard<std::mutex> lock(mutex);
    if (auto library = current.lock()) return library;
    auto library = std::make_shared<detail::FreeTypeLibrary>();
    if (FT_Init_FreeType(&library->handle) != 0) {
        library->handle = nullptr;
        logError("FontFace: FreeType could not be initialised");
        return nullptr;
    }
    current = library;
    return library;
}

}  // namespace

std::unique_ptr<FontFace> FontFace::loadFromMemory(std::vector<uint8_t> bytes, const std::string& name) {
    if (bytes.empty()) {
        logWarning("FontFace: '%s' is empty", name.c_str());
        return nullptr;
    }
    auto library = sharedLibrary();
    if (!library) return nullptr;
    std::unique_ptr<FontFace> face(new FontFace());
    face->library_ = library;
    face->bytes_ = std::move(bytes);
    face->name_ = name;
    FT_Face handle = nullptr;
    FT_Error error;
    {
        std::lock_guard<std::mutex> lock(library->mutex);
        error = FT_New_Memory_Face(library->handle, face->bytes_.data(), FT_Long(face->bytes_.size()), 0,
                                   &handle);
    }
    if (error != 0 || !handle) {
        logWarning("FontFace: '%s' is not a readable font face (FreeType error %d)", name.c_str(), int(error));
        return nullptr;
    }
    // From here the destructor owns the handle, so the early return below still releases it.
    face->face_ = handle;
    if (!FT_IS_SCALABLE(handle)) {
        logWarning("FontFace: '%s' has no outlines", name.c_str());
        return nullptr;
    }
    FT_Select_Charmap(handle, FT_ENCODING_UNICODE);
    face->hasKerning_ = FT_HAS_KERNING(handle);
    return face;
}

std::unique_ptr<FontFace> FontFace::loadFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        logWarning("FontFace: cannot open '%s'", path.c_str());
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return loadFromMemory(std::move(bytes), path);
}

FontFace::~FontFace() {
    // Runs before the members are destroyed, so the font bytes and the library still exist while
    // FreeType closes the face.
    if (face_ && library_) {
        std::lock_guard<std::mutex> lock(library_->mutex);
        FT_Done_Face(face_);
    }
}

unsigned FontFace::glyphIndex(char32_t codepoint) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return FT_Get_Char_Index(face_, FT_ULong(codepoint));
}

bool FontFace::selectSize(float pixelSize) const {
    int size64 = toSize64(pixelSize);
    if (size64 == selectedSize64_) return true;
    // At 72 dpi a point is one pixel, so size64 is the height in 64ths of a pixel; the width of 0
    // means the same as the height.
    if (FT_Set_Char_Size(face_, 0, size64, 72, 72) != 0) {
        logWarning("FontFace: '%s' refuses size %.2f", name_.c_str(), double(pixelSize));
        // toSize64 never gives -1, so the next call asks FreeType again.
        selectedSize64_ = -1;
        return false;
    }
    selectedSize64_ = size64;
    return true;
}

FontMetrics FontFace::metrics(float pixelSize) const {
    std::lock_guard<std::mutex> lock(mutex_);
    FontMetrics m;
    if (!selectSize(pixelSize)) return m;
    const FT_Size_Metrics& sm = face_->size->metrics;
    m.ascender = float(sm.ascender) / 64.f;
    m.descender = float(-sm.descender) / 64.f;
    m.lineHeight = std::max(float(sm.height) / 64.f, m.ascender + m.descender);
    return m;
}

const GlyphBitmap& FontFace::glyph(unsigned glyphIndex, float pixelSize) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Size in the high half, glyph in the low: 16 px and glyph 36 give (1024 << 32) | 36.
    uint64_t key = (uint64_t(uint32_t(toSize64(pixelSize))) << 32) | glyphIndex;
    auto found = glyphs_.find(key);
    if (found != glyphs_.end()) return found->second;
    // Inserted before anything can fail, so a glyph that cannot be drawn is remembered as an empty
    // bitmap and not retried. References into an unordered_map survive later insertions, so the
    // returned one stays good.
    GlyphBitmap& out = glyphs_[key];
    if (!selectSize(pixelSize)) return out;
    if (FT_Load_Glyph(face_, glyphIndex, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return out;
    FT_GlyphSlot slot = face_->glyph;
    out.advance = float(slot->advance.x) / 64.f;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return out;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return out;
    out.width = int(bitmap.width);
    out.height = int(bitmap.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.coverage.resize(size_t(out.width) * size_t(out.height));
    for (int row = 0; row < out.height; ++row) {
        // The pitch is the byte distance between rows and can exceed the width, so rows are copied
        // one by one into tightly packed coverage.
        const unsigned char* source = bitmap.buffer + ptrdiff_t(row) * bitmap.pitch;
        std::copy(source, source + out.width, out.coverage.begin() + ptrdiff_t(row) * out.width);
    }
    return out;
}

float FontFace::kerning(unsigned leftGlyph, unsigned rightGlyph, float pixelSize) const {
    if (!hasKerning_ || leftGlyph == 0 || rightGlyph == 0) return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!selectSize(pixelSize)) return 0;
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(face_, leftGlyph, rightGlyph, FT_KERNING_DEFAULT, &delta) != 0) return 0;
    return float(delta.x) / 64.f;
}

}  // namespace engine
