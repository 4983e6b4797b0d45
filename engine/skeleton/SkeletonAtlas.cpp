// Reads the skeleton atlas text format:
//
//   # comment                      blank lines and lines starting with '#' are skipped
//   page <picture>                 starts a page; the picture is found next to the atlas file
//   region <name> <x> <y> <w> <h>  a rectangle of the current page in whole pixels, origin at
//                                  the picture's top-left; w and h are positive
//
// Tokens are separated by spaces or tabs; names hold no white space. Every region belongs to
// the page declared last, so a region before the first page is an error, as are unknown
// keywords, a wrong token count, non-numeric values, duplicate region names and a rectangle
// outside its (loaded) page.
#include "engine/skeleton/SkeletonAtlas.h"

#include <charconv>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/services/FileUtils.h"

namespace engine {

namespace {

std::vector<std::string> splitTokens(const std::string& line) {
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

bool readInt(const std::string& token, int& out) {
    const char* last = token.data() + token.size();
    auto result = std::from_chars(token.data(), last, out);
    return result.ec == std::errc() && result.ptr == last;
}

std::string directoryOf(const std::string& file) {
    size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

}  // namespace

std::shared_ptr<SkeletonAtlas> SkeletonAtlas::createFromFile(const std::string& file) {
    FileUtils& files = FileUtils::instance();
    if (!files.isFileExist(file)) {
        logWarning("SkeletonAtlas: no atlas file \"%s\"", file.c_str());
        return nullptr;
    }
    std::string text = files.getStringFromFile(file);
    if (text.size() > kMaxFileBytes) {
        logWarning("SkeletonAtlas: \"%s\" is larger than %zu bytes", file.c_str(), kMaxFileBytes);
        return nullptr;
    }
    return createFromText(text, directoryOf(file), file);
}

std::shared_ptr<SkeletonAtlas> SkeletonAtlas::createFromText(const std::string& text,
                                                             const std::string& directory,
                                                             const std::string& sourceName) {
    if (text.size() > kMaxFileBytes) {
        logWarning("SkeletonAtlas: \"%s\" is larger than %zu bytes", sourceName.c_str(), kMaxFileBytes);
        return nullptr;
    }
    auto atlas = std::make_shared<SkeletonAtlas>();
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    auto fail = [&](const char* why) {
        logWarning("SkeletonAtlas: \"%s\" line %d: %s", sourceName.c_str(), lineNumber, why);
        return nullptr;
    };
    while (std::getline(lines, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> tokens = splitTokens(line);
        if (tokens.empty() || tokens[0][0] == '#') continue;
        if (tokens[0] == "page") {
            if (tokens.size() != 2) return fail("a page line is \"page <picture>\"");
            if (atlas->pages_.size() >= kMaxPages) return fail("too many pages");
            AtlasPage page;
            page.file = tokens[1];
            page.texture = TextureCache::instance().addImage(directory + page.file);
            if (page.texture)
                page.pixelSize = page.texture->getContentSizeInPixels();
            else
                logWarning("SkeletonAtlas: \"%s\": page picture \"%s\" not loaded; its regions draw nothing",
                           sourceName.c_str(), page.file.c_str());
            atlas->pages_.push_back(std::move(page));
        } else if (tokens[0] == "region") {
            if (atlas->pages_.empty()) return fail("a region before any page");
            if (tokens.size() != 6) return fail("a region line is \"region <name> <x> <y> <w> <h>\"");
            if (atlas->regions_.size() >= kMaxRegions) return fail("too many regions");
            int x, y, w, h;
            if (!readInt(tokens[2], x) || !readInt(tokens[3], y) || !readInt(tokens[4], w) ||
                !readInt(tokens[5], h) || x < 0 || y < 0 || w <= 0 || h <= 0)
                return fail("region bounds are whole pixels, x and y >= 0, w and h > 0");
            if (atlas->findRegion(tokens[1])) return fail("duplicate region name");
            const AtlasPage& page = atlas->pages_.back();
            if (page.texture && (x + w > page.pixelSize.width || y + h > page.pixelSize.height))
                return fail("region reaches outside its page");
            atlas->regions_.push_back({tokens[1], int(atlas->pages_.size() - 1),
                                       Rect(float(x), float(y), float(w), float(h))});
        } else {
            return fail("unknown keyword");
        }
    }
    return atlas;
}

const AtlasRegion* SkeletonAtlas::findRegion(const std::string& name) const {
    for (const AtlasRegion& region : regions_)
        if (region.name == name) return &region;
    return nullptr;
}

}  // namespace engine
