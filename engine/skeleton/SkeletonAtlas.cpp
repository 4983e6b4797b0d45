// Reads the editor's text atlas. A page starts at the first line after a blank line (or at
// the first line of the file) and names the picture; "key: value, value" lines follow. Any
// other line starts a region of the page, whose own "key: value" lines follow it:
//
//   page.png                       older key style         newer key style
//   size: 64, 64                   arm                     arm
//   format: RGBA8888                 rotate: true            bounds: 2, 2, 30, 10
//   filter: Linear, Linear           xy: 2, 2                offsets: 1, 1, 32, 12
//   repeat: none                     size: 30, 10            rotate: 90
//   pma: true                        orig: 32, 12
//                                    offset: 1, 1
//                                    index: -1
//
// Unknown keys are skipped (later exports add their own); malformed values of known keys,
// rectangles outside their page, duplicate names of one index and the caps refuse the file.
#include "engine/skeleton/SkeletonAtlas.h"

#include <charconv>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/services/FileUtils.h"

namespace engine {

namespace {

// Turns atlas text into pages and regions in one pass, then loads the page pictures.
// createFromFile fetches the text for createFromText, whose AtlasTextReader goes line by line: a
// blank line closes the open region and announces a page, a field goes to the open region or else
// to the current page, and another line opens a region. A region is gathered in region_ and
// checked as a whole when it closes, because its keys come in no fixed order. Pictures load after
// the last line is accepted, so a refused text loads none. Later, findRegion searches by name and
// pageUV maps a region's points onto its page.
std::string trim(const std::string& s) {
    size_t begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return std::string();
    size_t end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

// Empty pieces count as values: "a,," gives "a", "", "" and an empty text gives one empty string,
// so a parsed field has at least one value. The condition is start <= size, not <, to catch the
// piece after a trailing comma. For the last piece comma becomes size and start size + 1, which
// ends the loop.
std::vector<std::string> splitValues(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        out.push_back(trim(text.substr(start, comma - start)));
        start = comma + 1;
    }
    return out;
}

// Takes the token whole or not at all: from_chars stops at the first character it cannot use, so
// "12px" leaves ptr short of last and is refused. A number too large for int comes back as an
// error code, and a leading "+" is not accepted.
bool readInt(const std::string& token, int& out) {
    const char* last = token.data() + token.size();
    auto result = std::from_chars(token.data(), last, out);
    return !token.empty() && result.ec == std::errc() && result.ptr == last;
}

// Keeps the slash, so a page's path is plain concatenation: "ui/hero.atlas" gives "ui/", and a
// file without a folder gives an empty prefix.
std::string directoryOf(const std::string& file) {
    size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// Names are compared exactly, case included. An unknown name leaves out as it was and returns
// false, which makes the caller refuse the file.
bool parseFilter(const std::string& name, AtlasFilter& out) {
    static const std::pair<const char*, AtlasFilter> kNames[] = {
        {"Nearest", AtlasFilter::Nearest},
        {"Linear", AtlasFilter::Linear},
        {"MipMap", AtlasFilter::MipMap},
        {"MipMapNearestNearest", AtlasFilter::MipMapNearestNearest},
        {"MipMapLinearNearest", AtlasFilter::MipMapLinearNearest},
        {"MipMapNearestLinear", AtlasFilter::MipMapNearestLinear},
        {"MipMapLinearLinear", AtlasFilter::MipMapLinearLinear}};
    for (const auto& [text, filter] : kNames)
        if (name == text) {
            out = filter;
            return true;
        }
    return false;
}

// A "key: values" line; the key is a plain word, so region names may hold other colons.
bool splitField(const std::string& line, std::string& key, std::vector<std::string>& values) {
    // The first colon divides the line, so the values may hold further ones. "rotate: 90" is a
    // field, while "left arm: 2" has a blank inside its key and is read as a region name.
    size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    key = trim(line.substr(0, colon));
    if (key.empty() || key.find_first_of(" \t") != std::string::npos) return false;
    values = splitValues(line.substr(colon + 1));
    return true;
}

}  // namespace

Vec2 AtlasRegion::pageUV(float s, float t, const AtlasPage& onPage) const {
    const bool sideways = degrees == 90 || degrees == 270;
    // A page whose size is still zero, because neither the atlas nor a loaded picture gave one,
    // divides by 1 instead of 0. The result is then in pixels, not fractions.
    const float pw = onPage.pixelSize.width > 0 ? onPage.pixelSize.width : 1;
    const float ph = onPage.pixelSize.height > 0 ? onPage.pixelSize.height : 1;
    const float u0 = float(x) / pw, v0 = float(y) / ph;
    // du and dv span the area covered on the page, so a sideways region swaps its sides here. A 30
    // x 10 region at 2, 2 turned by 90 on a 64 x 64 page has du = 10/64 and dv = 30/64.
    const float du = float(sideways ? height : width) / pw, dv = float(sideways ? width : height) / ph;
    float fx = s, fy = t;
    // Counter-clockwise by `degrees` on the page: the picture's top edge went to the left
    // edge at 90, to the bottom at 180 and to the right at 270.
    switch (degrees) {
        // With that region, the picture's top-left corner (s 0, t 0) becomes fx 0, fy 1, the lower
        // left of the covered area: u = 2/64, v = 32/64. Its top-right corner (s 1, t 0) becomes
        // fx 0, fy 0, the upper left. The top edge thus runs up the left side.
        case 90: fx = t; fy = 1 - s; break;
        case 180: fx = 1 - s; fy = 1 - t; break;
        case 270: fx = 1 - t; fy = s; break;
        default: break;
    }
    return {u0 + fx * du, v0 + fy * dv};
}

class AtlasTextReader {
public:
    AtlasTextReader(SkeletonAtlas& atlas, const std::string& directory, const std::string& source)
        : atlas_(atlas), directory_(directory), source_(source) {}

    // Drives the whole parse and stops at the first failure. Pages and regions accepted before it
    // stay in atlas_, so the caller has to drop the atlas when this returns false.
    bool read(const std::string& text) {
        std::istringstream lines(text);
        std::string raw;
        // Starts true so that the first non-blank line opens a page. Fields and regions can
        // therefore count on pages_ having a last element.
        bool pageNext = true;
        while (std::getline(lines, raw)) {
            ++lineNumber_;
            // Trimming removes indentation and the carriage return of a CRLF line end, so
            // indentation carries no meaning and a line of blanks counts as empty.
            const std::string line = trim(raw);
            if (line.empty()) {
                if (!finishRegion()) return false;
                pageNext = true;
                continue;
            }
            std::string key;
            std::vector<std::string> values;
            if (pageNext) {
                if (!finishRegion()) return false;
                if (!startPage(line)) return false;
                pageNext = false;
                inRegion_ = false;
                continue;
            }
            // inRegion_ decides what a key means: "size" before the first region name is the
            // page's size, after it the region's.
            if (splitField(line, key, values)) {
                if (!(inRegion_ ? regionField(key, values) : pageField(key, values))) return false;
                continue;
            }
            // The previous region has to be stored before startRegion overwrites region_.
            if (!finishRegion() || !startRegion(line)) return false;
        }
        // No blank line or name follows the last region of the text, so it is closed here.
        if (!finishRegion()) return false;
        for (AtlasPage& page : atlas_.pages_) loadPicture(page);
        return true;
    }

private:
    // Returns false so that checks can end with "return fail(...)". The logged line is the one
    // being read: a fault found when a region closes is reported at the line that closed it, not
    // at the region's name.
    bool fail(const std::string& why) {
        logWarning("SkeletonAtlas: \"%s\" line %d: %s", source_.c_str(), lineNumber_, why.c_str());
        return false;
    }

    // Takes the first count values and ignores further ones. The limit of kMaxPagePixels either
    // way also keeps later sums small: x + width is at most 32768, far from overflowing an int.
    bool ints(const std::vector<std::string>& values, size_t count, int* out, const char* key) {
        if (values.size() < count) return fail(std::string("\"") + key + "\" needs " + std::to_string(count) + " whole numbers");
        for (size_t i = 0; i < count; ++i)
            if (!readInt(values[i], out[i]) || out[i] < -SkeletonAtlas::kMaxPagePixels ||
                out[i] > SkeletonAtlas::kMaxPagePixels)
                return fail(std::string("\"") + key + "\" holds \"" + values[i] + "\", not a whole number in range");
        return true;
    }

    bool startPage(const std::string& name) {
        if (atlas_.pages_.size() >= SkeletonAtlas::kMaxPages) return fail("too many pages");
        // Any ".." refuses the name, even inside a file name such as "a..b.png". front() needs a
        // non-empty name, which read ensures by passing on non-blank lines.
        if (name.find("..") != std::string::npos || name.front() == '/') return fail("page picture \"" + name + "\" leaves the atlas's folder");
        AtlasPage page;
        page.file = name;
        atlas_.pages_.push_back(std::move(page));
        return true;
    }

    bool pageField(const std::string& key, const std::vector<std::string>& values) {
        AtlasPage& page = atlas_.pages_.back();
        if (key == "size") {
            int size[2];
            if (!ints(values, 2, size, "size")) return false;
            // Zero passes and means that no size is stated: finishRegion then skips its
            // page-bounds check and loadPicture fills in the picture's own size.
            if (size[0] < 0 || size[1] < 0) return fail("a page size is not negative");
            page.pixelSize = Size(float(size[0]), float(size[1]));
        } else if (key == "format") {
            page.format = values.empty() ? std::string() : values[0];
        } else if (key == "filter") {
            if (values.size() < 2 || !parseFilter(values[0], page.minFilter) || !parseFilter(values[1], page.magFilter))
                return fail("\"filter\" takes two filter names");
        } else if (key == "repeat") {
            // The conditional yields a temporary string, which the const reference keeps alive to
            // the end of the block.
            const std::string& v = values.empty() ? std::string() : values[0];
            if (v != "none" && v != "x" && v != "y" && v != "xy") return fail("\"repeat\" is none, x, y or xy");
            // Once the value is one of the four words, looking for the letters is enough: "xy"
            // sets both flags, "none" contains neither letter.
            page.repeatX = v.find('x') != std::string::npos;
            page.repeatY = v.find('y') != std::string::npos;
        } else if (key == "pma") {
            const std::string& v = values.empty() ? std::string() : values[0];
            if (v != "true" && v != "false") return fail("\"pma\" is true or false");
            page.premultipliedAlpha = v == "true";
        }
        return true;
    }

    bool startRegion(const std::string& name) {
        if (atlas_.regions_.size() >= SkeletonAtlas::kMaxRegions) return fail("too many regions");
        // Starts from defaults so that no key of the previous region carries over, such as its
        // rotation or splits.
        region_ = AtlasRegion();
        region_.name = name;
        // The page is held as an index because pages_ may reallocate when later pages are added,
        // which would invalidate a pointer.
        region_.page = int(atlas_.pages_.size() - 1);
        hasOriginal_ = false;
        inRegion_ = true;
        return true;
    }

    // Stores values as they come. Checks that involve several keys wait for finishRegion, because
    // "orig" may come before or after "size".
    bool regionField(const std::string& key, const std::vector<std::string>& values) {
        int v[4];
        if (key == "xy") {
            if (!ints(values, 2, v, "xy")) return false;
            region_.x = v[0];
            region_.y = v[1];
        } else if (key == "size") {
            if (!ints(values, 2, v, "size")) return false;
            region_.width = v[0];
            region_.height = v[1];
        } else if (key == "bounds") {
            if (!ints(values, 4, v, "bounds")) return false;
            region_.x = v[0];
            region_.y = v[1];
            region_.width = v[2];
            region_.height = v[3];
        } else if (key == "offset") {
            if (!ints(values, 2, v, "offset")) return false;
            region_.offsetX = v[0];
            region_.offsetY = v[1];
        } else if (key == "orig") {
            if (!ints(values, 2, v, "orig")) return false;
            region_.originalWidth = v[0];
            region_.originalHeight = v[1];
            hasOriginal_ = true;
        } else if (key == "offsets") {
            if (!ints(values, 4, v, "offsets")) return false;
            region_.offsetX = v[0];
            region_.offsetY = v[1];
            region_.originalWidth = v[2];
            region_.originalHeight = v[3];
            hasOriginal_ = true;
        } else if (key == "rotate") {
            const std::string& r = values.empty() ? std::string() : values[0];
            // "true" is the older spelling of 90. For numbers the remainder test alone is not
            // enough: -90 and 360 are multiples of 90 too, so the range is tested as well.
            if (r == "true") region_.degrees = 90;
            else if (r == "false") region_.degrees = 0;
            else if (!readInt(r, region_.degrees) || region_.degrees % 90 != 0 || region_.degrees < 0 || region_.degrees >= 360)
                return fail("\"rotate\" is true, false, 0, 90, 180 or 270");
        } else if (key == "index") {
            if (!ints(values, 1, v, "index")) return false;
            region_.index = v[0];
        } else if (key == "split" || key == "pad") {
            if (!ints(values, 4, v, key.c_str())) return false;
            (key == "split" ? region_.splits : region_.pads).assign(v, v + 4);
        }
        return true;
    }

    // Checks the gathered region and stores it. It is called at blank lines, at the next name and
    // at the end of the text; clearing inRegion_ first makes a repeated call do nothing.
    bool finishRegion() {
        if (!inRegion_) return true;
        inRegion_ = false;
        AtlasRegion& r = region_;
        // Without "orig" or "offsets" the picture counts as untrimmed. A non-zero "offset" on its
        // own is then refused below, since offset + width exceeds the width.
        if (!hasOriginal_) {
            r.originalWidth = r.width;
            r.originalHeight = r.height;
        }
        if (r.width <= 0 || r.height <= 0) return fail("region \"" + r.name + "\" has no positive size");
        if (r.x < 0 || r.y < 0) return fail("region \"" + r.name + "\" starts outside its page");
        // In the example at the top of the file, 1 + 30 = 31 fits the original width of 32 and 1 +
        // 10 = 11 fits the height of 12.
        if (r.offsetX < 0 || r.offsetY < 0 || r.offsetX + r.width > r.originalWidth ||
            r.offsetY + r.height > r.originalHeight)
            return fail("region \"" + r.name + "\": the trimmed picture does not fit its original size");
        const bool sideways = r.degrees == 90 || r.degrees == 270;
        const AtlasPage& page = atlas_.pages_[size_t(r.page)];
        // Bounds are tested with the area covered on the page: the example's 30 x 10 region at 2,
        // 2, turned by 90, reaches 2 + 10 = 12 across and 2 + 30 = 32 down.
        const int coverW = sideways ? r.height : r.width, coverH = sideways ? r.width : r.height;
        if (page.pixelSize.width > 0 && (float(r.x + coverW) > page.pixelSize.width ||
                                         float(r.y + coverH) > page.pixelSize.height))
            return fail("region \"" + r.name + "\" reaches outside its page");
        // Name and index are compared together, so the frames of a sequence may share a name as
        // long as their indexes differ.
        if (atlas_.findRegion(r.name, r.index)) return fail("duplicate region \"" + r.name + "\"");
        // Leaves region_ moved-from; startRegion assigns a fresh one before it is used again.
        atlas_.regions_.push_back(std::move(region_));
        return true;
    }

    // A failure here does not refuse the atlas: page.texture stays null and the regions remain
    // available for lookup.
    void loadPicture(AtlasPage& page) {
        const std::string path = directory_ + page.file;
        Texture2D* texture = nullptr;
        if (page.premultipliedAlpha) {
            // Textures premultiply what they are given, so colours that already are go back
            // to straight alpha first (one cache entry of their own).
            const std::string key = path + "#pma";
            // The cache is asked first, so a picture already converted under this key is not
            // decoded a second time.
            texture = TextureCache::instance().getTextureForKey(key);
            if (!texture && FileUtils::instance().isFileExist(path)) {
                Image image = Image::loadFile(FileUtils::instance().fullPathForFilename(path));
                if (!image.empty()) {
                    image.unpremultiplyAlpha();
                    texture = TextureCache::instance().addImage(image, key);
                }
            }
        } else {
            texture = TextureCache::instance().addImage(path);
        }
        if (!texture) {
            logWarning("SkeletonAtlas: \"%s\": page picture \"%s\" not loaded; its regions draw nothing",
                       source_.c_str(), page.file.c_str());
            return;
        }
        const Size actual = texture->getContentSizeInPixels();
        if (page.pixelSize.width > 0 && (actual.width != page.pixelSize.width || actual.height != page.pixelSize.height))
            logWarning("SkeletonAtlas: \"%s\": page \"%s\" is %gx%g, not the %gx%g the atlas states",
                       source_.c_str(), page.file.c_str(), double(actual.width), double(actual.height),
                       double(page.pixelSize.width), double(page.pixelSize.height));
        page.texture = texture;
        // A size stated by the atlas is kept even when the picture differs, because the regions'
        // pixels are measured against it. A 64 x 64 page drawn from a 128 x 128 picture still
        // gives matching fractions in pageUV.
        if (page.pixelSize.width <= 0) page.pixelSize = actual;
        if (page.repeatX || page.repeatY)
            texture->setWrap(page.repeatX ? TextureWrap::Repeat : TextureWrap::Clamp,
                             page.repeatY ? TextureWrap::Repeat : TextureWrap::Clamp);
    }

    SkeletonAtlas& atlas_;
    // Both strings are held by reference, so the reader must not outlive the arguments of
    // createFromText. It is used there as a temporary within one expression.
    const std::string& directory_;
    const std::string& source_;
    int lineNumber_ = 0;
    bool inRegion_ = false;
    bool hasOriginal_ = false;
    AtlasRegion region_;
};

std::shared_ptr<SkeletonAtlas> SkeletonAtlas::createFromFile(const std::string& file) {
    FileUtils& files = FileUtils::instance();
    if (!files.isFileExist(file)) {
        logWarning("SkeletonAtlas: no atlas file \"%s\"", file.c_str());
        return nullptr;
    }
    std::string text = files.getStringFromFile(file);
    return createFromText(text, directoryOf(file), file);
}

std::shared_ptr<SkeletonAtlas> SkeletonAtlas::createFromText(const std::string& text,
                                                             const std::string& directory,
                                                             const std::string& sourceName) {
    // Bounds the parsing work before any line is split.
    if (text.size() > kMaxFileBytes) {
        logWarning("SkeletonAtlas: \"%s\" is larger than %zu bytes", sourceName.c_str(), kMaxFileBytes);
        return nullptr;
    }
    auto atlas = std::make_shared<SkeletonAtlas>();
    if (!AtlasTextReader(*atlas, directory, sourceName).read(text)) return nullptr;
    // Text that is empty or all blank lines parses without an error but opens no page. A page
    // without regions is accepted.
    if (atlas->pages_.empty()) {
        logWarning("SkeletonAtlas: \"%s\" has no page", sourceName.c_str());
        return nullptr;
    }
    return atlas;
}

// Searches in file order, so for a sequence this gives the frame listed first, whatever its index.
// The pointer leads into regions_ and is good for as long as the atlas lives.
const AtlasRegion* SkeletonAtlas::findRegion(const std::string& name) const {
    for (const AtlasRegion& region : regions_)
        if (region.name == name) return &region;
    return nullptr;
}

const AtlasRegion* SkeletonAtlas::findRegion(const std::string& name, int index) const {
    for (const AtlasRegion& region : regions_)
        if (region.name == name && region.index == index) return &region;
    return nullptr;
}

}  // namespace engine
