// The .fnt text-format reader and the shared-font cache.
#include "engine/render/BitmapFont.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"

namespace engine {

namespace {

// Bounds for outside files: anything larger is not a font this system ships.
constexpr size_t kMaxFileBytes = 8u << 20;
// A 'common' line must announce from 1 to this many pages, which also bounds the lists sized from
// that count.
constexpr int kMaxPages = 64;
// Counts the distinct character ids held, checked before each insertion.
constexpr size_t kMaxGlyphs = 70000;
// Applies in parseNumber to every number read, ids included, and in both directions: -1000000 and
// 1000000 still pass.
constexpr float kMaxCoordinate = 1e6f;

// One "tag key=value key="quoted value"" line.
struct Entry {
    // The tag, keys and values are views into the text being parsed, so an Entry must not outlive
    // it; what the font keeps is copied.
    std::string_view tag;
    std::vector<std::pair<std::string_view, std::string_view>> values;

    // The first match wins when a line repeats a key. Null means the key is absent, whereas a key
    // without a value is found with an empty one.
    const std::string_view* find(std::string_view key) const {
        for (const auto& [k, v] : values) {
            if (k == key) return &v;
        }
        return nullptr;
    }
};

// Counting '\r' as blank lets files with CRLF line ends parse like those with LF, since parse cuts
// lines at '\n' only.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// False for a broken line (an unterminated quote).
bool splitLine(std::string_view line, Entry& entry) {
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < line.size() && isBlank(line[i])) ++i;
    };
    skipBlanks();
    size_t tagStart = i;
    while (i < line.size() && !isBlank(line[i])) ++i;
    entry.tag = line.substr(tagStart, i - tagStart);
    // Each round starts on a non-blank character and consumes at least a key character or the '=',
    // so the loop always moves forward.
    while (true) {
        skipBlanks();
        if (i >= line.size()) return true;
        size_t keyStart = i;
        while (i < line.size() && line[i] != '=' && !isBlank(line[i])) ++i;
        std::string_view key = line.substr(keyStart, i - keyStart);
        std::string_view value;
        if (i < line.size() && line[i] == '=') {
            ++i;
            if (i < line.size() && line[i] == '"') {
                // The value ends at the next quote; there are no escapes, so a quoted value cannot
                // contain a quote.
                size_t close = line.find('"', i + 1);
                if (close == std::string_view::npos) return false;
                value = line.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                size_t valueStart = i;
                while (i < line.size() && !isBlank(line[i])) ++i;
                value = line.substr(valueStart, i - valueStart);
            }
        }
        entry.values.emplace_back(key, value);
    }
}

// Accepts the text only if all of it is a number, and leaves `out` untouched otherwise. "12" is
// taken as a whole number; "1.5" stops the first attempt at the dot and is read again as a double;
// "12px" and an empty text fail both.
bool parseNumber(std::string_view text, float& out) {
    long long whole = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), whole);
    if (error == std::errc() && end == text.data() + text.size()) {
        // A whole number beyond the bound is refused at once, as reading it again as a double
        // could not bring it into range.
        if (std::llabs(whole) > (long long)kMaxCoordinate) return false;
        out = float(whole);
        return true;
    }
    // Some exporters write fractional metrics.
    double real = 0;
    auto [realEnd, realError] = std::from_chars(text.data(), text.data() + text.size(), real);
    if (realError != std::errc() || realEnd != text.data() + text.size() || !std::isfinite(real) ||
        std::fabs(real) > kMaxCoordinate) {
        return false;
    }
    out = float(real);
    return true;
}

// Keeps the trailing slash so a file name can be appended directly: "fonts/a.fnt" gives "fonts/",
// and "a.fnt" gives an empty folder.
std::string folderOf(const std::string& file) {
    size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// Guards the map behind cache(). That function does no locking itself, so each user must hold this
// mutex for as long as it uses the map.
std::mutex cacheMutex;
std::map<std::string, std::shared_ptr<const BitmapFont>>& cache() {
    static std::map<std::string, std::shared_ptr<const BitmapFont>> fonts;
    return fonts;
}

}  // namespace

// Goes through the text line by line, filling a local font that is returned only if the whole text
// holds up; the first error abandons it. 'common' must come before 'page' and 'char', because it
// sets the page count they are checked against. `error` may be null and is written only on
// failure.
std::optional<BitmapFont> BitmapFont::parse(std::string_view text, const std::string& fntFile, std::string* error) {
    BitmapFont font;
    font.fontFile_ = fntFile;
    int lineNumber = 0;
    auto fail = [&](const std::string& message) -> std::optional<BitmapFont> {
        // The line prefix is added only while lineNumber is above 0, so errors about the file as a
        // whole carry no line.
        if (error) *error = lineNumber > 0 ? "line " + std::to_string(lineNumber) + ": " + message : message;
        return std::nullopt;
    };
    if (text.starts_with("BMF")) return fail("binary .fnt files are not supported (text format expected)");

    bool haveCommon = false;
    int pageCount = 0;
    std::vector<bool> pageSeen;
    size_t position = 0;
    while (position < text.size()) {
        size_t newline = text.find('\n', position);
        if (newline == std::string_view::npos) newline = text.size();
        std::string_view line = text.substr(position, newline - position);
        // When the last line has no newline, this steps past the end of the text and the loop
        // stops.
        position = newline + 1;
        ++lineNumber;

        Entry entry;
        if (!splitLine(line, entry)) return fail("unterminated quote");
        if (entry.tag.empty()) continue;

        // Reads a required number of this line.
        auto number = [&](std::string_view key, float& out) {
            const std::string_view* value = entry.find(key);
            return value && parseNumber(*value, out);
        };
        // Writes the error itself on failure, naming the tag and key, so callers return nullopt
        // directly instead of going through fail.
        auto need = [&](std::string_view key, float& out) -> bool {
            if (number(key, out)) return true;
            if (error) {
                *error = "line " + std::to_string(lineNumber) + ": '" + std::string(entry.tag) + "' needs a number for '" +
                         std::string(key) + "'";
            }
            return false;
        };

        if (entry.tag == "info") {
            if (const std::string_view* face = entry.find("face")) font.faceName_ = std::string(*face);
            float size = 0;
            // The size is optional, and its sign is dropped: -32 is stored as 32.
            if (number("size", size)) font.renderedSize_ = int(std::fabs(size));
        } else if (entry.tag == "common") {
            float pages = 0, scaleW = 0, scaleH = 0;
            if (!need("lineHeight", font.lineHeight_) || !need("base", font.base_) || !need("scaleW", scaleW) ||
                !need("scaleH", scaleH) || !need("pages", pages)) {
                return std::nullopt;
            }
            if (font.lineHeight_ <= 0) return fail("lineHeight must be positive");
            if (pages < 1 || pages > kMaxPages) return fail("page count out of range");
            pageCount = int(pages);
            font.pageSize_ = Size(scaleW, scaleH);
            font.pageFiles_.assign(size_t(pageCount), std::string());
            pageSeen.assign(size_t(pageCount), false);
            haveCommon = true;
        } else if (entry.tag == "page") {
            if (!haveCommon) return fail("'page' before 'common'");
            float id = 0;
            if (!need("id", id)) return std::nullopt;
            const std::string_view* file = entry.find("file");
            if (!file || file->empty()) return fail("'page' without a file");
            if (id < 0 || id >= float(pageCount) || id != std::floor(id)) return fail("page id out of range");
            std::string joined = folderOf(fntFile) + std::string(*file);
            // Page files are named relative to the .fnt file. With "fonts/a.fnt", a page
            // "../img/a.png" is joined to "fonts/../img/a.png" and normalized to "img/a.png".
            font.pageFiles_[size_t(id)] = std::filesystem::path(joined).lexically_normal().generic_string();
            pageSeen[size_t(id)] = true;
        } else if (entry.tag == "char") {
            if (!haveCommon) return fail("'char' before 'common'");
            BitmapGlyph glyph;
            float id = 0, x = 0, y = 0, w = 0, h = 0, page = 0;
            if (!need("id", id) || !need("x", x) || !need("y", y) || !need("width", w) || !need("height", h) ||
                !need("xoffset", glyph.xOffset) || !need("yoffset", glyph.yOffset) ||
                !need("xadvance", glyph.xAdvance)) {
                return std::nullopt;
            }
            // The page is optional: when it is not given, `page` keeps its 0 and the glyph belongs
            // to the first page.
            number("page", page);
            if (id < 0 || id > 0x10FFFF) return fail("character id out of range");
            if (w < 0 || h < 0 || x < 0 || y < 0) return fail("negative glyph rectangle");
            if (page < 0 || page >= float(pageCount)) return fail("glyph on a page that does not exist");
            // Passing ids through float loses nothing: parseNumber keeps them within 1000000, and
            // float holds whole numbers exactly up to 16777216.
            glyph.id = char32_t(id);
            glyph.rect = Rect(x, y, w, h);
            glyph.page = int(page);
            if (font.glyphs_.size() >= kMaxGlyphs) return fail("too many characters");
            // A repeated id replaces the earlier glyph.
            font.glyphs_[glyph.id] = glyph;
        } else if (entry.tag == "kerning") {
            float first = 0, second = 0, amount = 0;
            if (!need("first", first) || !need("second", second) || !need("amount", amount)) return std::nullopt;
            if (first < 0 || second < 0 || first > 0x10FFFF || second > 0x10FFFF) return fail("kerning id out of range");
            // Packs the pair into one key, the first id in the upper 32 bits and the second in the
            // lower. Order matters: 65 then 86 is a different key from 86 then 65. kerning() must
            // build its key the same way.
            font.kernings_[(uint64_t(first) << 32) | uint64_t(second)] = amount;
        }
        // "chars" and "kernings" only announce counts; other tags are exporter extras.
    }
    // The checks from here on concern the whole file, so the line number is reset to keep it out
    // of their messages.
    lineNumber = 0;
    if (!haveCommon) return fail("no 'common' line");
    for (int p = 0; p < pageCount; ++p) {
        // Pages may come in any order, but each id from 0 to pageCount - 1 needs its own line;
        // with pages=2, a file listing only page 0 fails here.
        if (!pageSeen[size_t(p)]) return fail("page " + std::to_string(p) + " has no file");
    }
    if (font.glyphs_.empty()) return fail("no characters");
    return font;
}

// Resolves the name, answers from the cache when it can, and otherwise reads, parses and stores
// the font. Failures return null and are not cached, so a later call tries again.
std::shared_ptr<const BitmapFont> BitmapFont::load(const std::string& fntFile) {
    FileUtils& files = FileUtils::instance();
    std::string fullPath = files.fullPathForFilename(fntFile);
    if (fullPath.empty()) {
        logWarning("BitmapFont: '%s' not found", fntFile.c_str());
        return nullptr;
    }
    {
        // The lock covers only the lookup and is released before the file is read and parsed, so a
        // slow load does not hold up other threads. Two threads may therefore parse the same font
        // at once; the later one's entry stays, and both get a usable font.
        std::lock_guard<std::mutex> lock(cacheMutex);
        auto found = cache().find(fullPath);
        if (found != cache().end()) return found->second;
    }
    std::vector<uint8_t> data = files.getDataFromFile(fntFile);
    if (data.empty() || data.size() > kMaxFileBytes) {
        logWarning("BitmapFont: '%s' is empty, unreadable or too large", fntFile.c_str());
        return nullptr;
    }
    std::string error;
    std::optional<BitmapFont> parsed =
        parse(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), fntFile, &error);
    if (!parsed) {
        logWarning("BitmapFont: '%s' is malformed: %s", fntFile.c_str(), error.c_str());
        return nullptr;
    }
    auto font = std::make_shared<const BitmapFont>(std::move(*parsed));
    std::lock_guard<std::mutex> lock(cacheMutex);
    cache()[fullPath] = font;
    return font;
}

// Drops only the cache's own references: a font someone still holds lives on, and the next load of
// its name parses the file again.
void BitmapFont::purgeCache() {
    std::lock_guard<std::mutex> lock(cacheMutex);
    cache().clear();
}

// Null for a character the font lacks. The pointer leads into this font's map, so it must not be
// used after the font is gone.
const BitmapGlyph* BitmapFont::glyph(char32_t id) const {
    auto found = glyphs_.find(id);
    return found == glyphs_.end() ? nullptr : &found->second;
}

// Pairs the file does not list get 0, meaning no adjustment. The early return spares fonts without
// kerning the lookup.
float BitmapFont::kerning(char32_t first, char32_t second) const {
    if (kernings_.empty()) return 0;
    auto found = kernings_.find((uint64_t(first) << 32) | uint64_t(second));
    return found == kernings_.end() ? 0 : found->second;
}

}  // namespace engine
