// Texture cache: file resolution, decoding once per full path, purging.
#include "engine/render/TextureCache.h"

#include <sstream>
#include <utility>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/detail/HeapPolicy.h"
#include "engine/services/FileUtils.h"

namespace engine {

namespace {

// A decoded picture's pixels become the texture's without a copy: one picture-sized buffer
// fewer to allocate, fault in and fill for every picture loaded.
Texture2D* textureTakingPixels(Image& image) {
    // An empty picture is an expected input: atlasPage passes one when the page file could not be
    // read.
    if (image.empty()) return nullptr;
    // The size is read before the move below takes the buffer out of the image.
    const int width = image.width(), height = image.height();
    std::vector<uint8_t> pixels = std::move(image.pixels());
    Texture2D::premultiplyAlpha(pixels);
    return Texture2D::createWithPremultiplied(std::move(pixels), width, height);
}

}  // namespace

TextureCache& TextureCache::instance() {
    // The lambda makes the allocator call run once, ahead of the cache's construction; a
    // function-local static is initialised on first use.
    static TextureCache cache = [] {
        detail::mapLargeBuffersApart();
        return TextureCache();
    }();
    return cache;
}

std::string TextureCache::resolve(const std::string& path) const {
    return FileUtils::instance().fullPathForFilename(path);
}

// Sources are tried from cheapest to dearest: the cache, the atlas page, a picture loaded ahead,
// then the file itself. Each success stores the texture under its full path, and the map's
// reference keeps the autoreleased texture alive.
Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) {
        logWarning("TextureCache: empty picture name");
        return nullptr;
    }
    std::string fullPath = resolve(path);
    if (fullPath.empty()) {
        logWarning("TextureCache: picture '%s' not found", path.c_str());
        return nullptr;
    }
    auto found = textures_.find(fullPath);
    if (found != textures_.end()) {
        // The caller takes over from here, so the preloader's hold ends; otherwise
        // removeUnusedTextures would count that hold as a use.
        if (preloader_) claimPreloaded(fullPath);
        return found->second.get();
    }
    // Asked before the preloader because a packed picture is loaded ahead under its page's path,
    // which atlasPage looks up. Null here also covers a page that failed to load, and the picture
    // then comes from its own file.
    if (Texture2D* region = addImageFromAtlas(fullPath, path)) return region;
    if (preloader_) {
        // Null means not pending, still queued and now withdrawn, or failed to decode; in each
        // case the file is read below.
        if (Texture2D* preloaded = takePreloaded(fullPath, path)) return preloaded;
    }
    std::vector<uint8_t> bytes = FileUtils::instance().getDataFromFile(fullPath);
    if (bytes.empty()) {
        logWarning("TextureCache: picture '%s' cannot be read", path.c_str());
        return nullptr;
    }
    Image image = Image::decode(bytes, fullPath);
    if (image.empty()) return nullptr;
    noteDecoded(fullPath);
    Texture2D* texture = textureTakingPixels(image);
    if (!texture) return nullptr;
    texture->setSourceName(path);
    textures_[fullPath] = texture;
    return texture;
}

Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
    auto found = textures_.find(key);
    // The first texture under a key wins, and `image` is then not looked at.
    if (found != textures_.end()) return found->second.get();
    Texture2D* texture = Texture2D::createWithImage(image);
    if (!texture) {
        logWarning("TextureCache: no texture for key '%s'", key.c_str());
        return nullptr;
    }
    textures_[key] = texture;
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    // The key as given comes first, since textures made from an Image are stored under free-form
    // keys that need not name a file.
    auto found = textures_.find(key);
    if (found != textures_.end()) return found->second.get();
    std::string fullPath = resolve(key);
    found = fullPath.empty() ? textures_.end() : textures_.find(fullPath);
    return found != textures_.end() ? found->second.get() : nullptr;
}

std::string TextureCache::getKeyForTexture(const Texture2D* texture) const {
    // A linear search by pointer; a texture stored under several keys reports the first in map
    // order. Atlas pages are not searched.
    for (const auto& [key, cached] : textures_)
        if (cached.get() == texture) return key;
    return {};
}

// Regions are left out because their pixels belong to a page, which is listed from pages_. The
// returned references keep the textures alive, and safe from removeUnusedTextures, while the
// caller works through them.
std::vector<RefPtr<Texture2D>> TextureCache::getTexturesWaitingForUpload() const {
    std::vector<RefPtr<Texture2D>> waiting;
    for (const auto* map : {&textures_, &pages_})
        for (const auto& [key, texture] : *map)
            if (!texture->isRegion() && !texture->isUploaded()) waiting.emplace_back(texture);
    return waiting;
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    // Goes on after a match, since one texture may be stored under several keys.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.get() == texture)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    if (textures_.erase(key) > 0) return;
    std::string fullPath = resolve(key);
    if (!fullPath.empty()) textures_.erase(fullPath);
}

void TextureCache::removeUnusedTextures() {
    const size_t before = textures_.size() + pages_.size();
    // A count of 1 is the map's own reference; preloader holds raise it and so protect a texture.
    // This pass has to come before the pages: a page with two unused regions has count 3, falls to
    // 1 as they go, and can be freed in the same call.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->referenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
    // Regions hold their page, so a page only the cache holds has no picture in use.
    for (auto it = pages_.begin(); it != pages_.end();) {
        if (it->second->referenceCount() == 1)
            it = pages_.erase(it);
        else
            ++it;
    }
    // Both passes can only shrink the maps, so an equal sum means nothing was freed.
    if (textures_.size() + pages_.size() == before) return;
    detail::returnFreedMemory();
    std::string pages;
    for (const auto& [page, texture] : pages_) pages += " " + page;
    logDebug("TextureCache: %zu textures and %zu pages stay, %.1f MB of pixels; pages:%s", textures_.size(),
             pages_.size(), double(getResidentBytes()) / (1024.0 * 1024.0), pages.c_str());
}

void TextureCache::removeAllTextures() {
    // The preloader's holds are references of their own and would keep textures alive after the
    // maps are cleared.
    dropPreloadHolds();
    textures_.clear();
    pages_.clear();
    reloadAtlasIndex();
}

// --- atlas pages ----------------------------------------------------------------------------

void TextureCache::reloadAtlasIndex() {
    // pages_ stays as it is, so regions in use keep working. Spots that atlasPage dropped after a
    // failed load come back with the next read.
    atlas_.clear();
    atlasLoaded_ = false;
}

void TextureCache::loadAtlasIndex() {
    const std::string root = FileUtils::instance().getPackageRoot();
    // Comparing the root as well makes a changed package root trigger a new read without an
    // explicit reload.
    if (atlasLoaded_ && root == atlasRoot_) return;
    atlas_.clear();
    // Set before the file is looked for, so a package without an index is not checked again on
    // each request.
    atlasLoaded_ = true;
    atlasRoot_ = root;
    const std::string indexPath = root + "atlas/index.txt";
    if (!FileUtils::instance().isFileExist(indexPath)) return;  // a package without pages
    std::istringstream in(FileUtils::instance().getStringFromFile(indexPath));
    std::string line;
    int number = 0, bad = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string picture, page;
        float x = -1, y = -1, width = 0, height = 0;
        std::string extra;
        // A line is six words, picture, page, x, y, width and height, as in "ui/a.png atlas/p.png
        // 0 64 32 32". A seventh word is refused, which also catches names containing spaces. The
        // first bad line is logged and the rest are skipped quietly.
        if (!(words >> picture >> page >> x >> y >> width >> height) || (words >> extra) || x < 0 || y < 0 ||
            width < 1 || height < 1) {
            if (bad++ == 0) logWarning("TextureCache: atlas index line %d is malformed; its picture loads alone", number);
            continue;
        }
        // When a picture is listed twice, the later line replaces the earlier one.
        atlas_[picture] = AtlasSpot{page, Rect(x, y, width, height)};
    }
}

Texture2D* TextureCache::atlasPage(const std::string& page) {
    // pages_ is keyed by the package-relative path, while textures_ and the preloader use the full
    // path, so both forms are needed here.
    const std::string fullPath = atlasRoot_ + page;
    auto found = pages_.find(page);
    if (found != pages_.end()) {
        if (preloader_) claimPreloaded(fullPath);
        return found->second.get();
    }
    // A page loaded ahead waits among the textures (or is still being decoded).
    Texture2D* texture = nullptr;
    // uploadPreloaded files a page among the textures like any other picture. It is moved over so
    // that getResidentBytes counts it once, and it is stored in pages_ before the erase so that a
    // reference remains throughout.
    if (auto loaded = textures_.find(fullPath); loaded != textures_.end()) {
        texture = loaded->second.get();
        pages_[page] = texture;
        textures_.erase(loaded);
    } else if (preloader_) {
        // takePreloaded may wait for a decode under way and stores its result in textures_, hence
        // the same move to pages_.
        texture = takePreloaded(fullPath, page);
        if (texture) {
            pages_[page] = texture;
            textures_.erase(fullPath);
        }
    }
    if (texture) {
        // pages_ holds the page now, and the region about to be made will hold it too, so the
        // preloader's hold is no longer needed.
        if (preloader_) claimPreloaded(fullPath);
        return texture;
    }
    std::vector<uint8_t> bytes = FileUtils::instance().getDataFromFile(fullPath);
    Image image = bytes.empty() ? Image() : Image::decode(bytes, fullPath);
    if (!image.empty()) noteDecoded(fullPath);
    texture = textureTakingPixels(image);
    if (!texture) {
        logWarning("TextureCache: atlas page '%s' cannot be loaded; its pictures load alone", page.c_str());
        // Its pictures fall back to their own files from now on.
        for (auto it = atlas_.begin(); it != atlas_.end();) {
            if (it->second.page == page)
                it = atlas_.erase(it);
            else
                ++it;
        }
        return nullptr;
    }
    pages_[page] = texture;
    return texture;
}

// Only looks up the page's path and loads nothing, so preloadImages can queue the page instead of
// the picture.
std::string TextureCache::atlasPageFullPath(const std::string& fullPath) {
    loadAtlasIndex();
    if (atlas_.empty() || fullPath.compare(0, atlasRoot_.size(), atlasRoot_) != 0) return {};
    auto spot = atlas_.find(fullPath.substr(atlasRoot_.size()));
    return spot == atlas_.end() ? std::string() : atlasRoot_ + spot->second.page;
}

Texture2D* TextureCache::addImageFromAtlas(const std::string& fullPath, const std::string& name) {
    loadAtlasIndex();
    // Index entries are relative to the package root: with root "pkg/", the path "pkg/ui/a.png" is
    // looked up as "ui/a.png". A file outside the root cannot be packed.
    if (atlas_.empty() || fullPath.compare(0, atlasRoot_.size(), atlasRoot_) != 0) return nullptr;
    auto spot = atlas_.find(fullPath.substr(atlasRoot_.size()));
    if (spot == atlas_.end()) return nullptr;
    const Rect rect = spot->second.rect;
    const std::string pageName = spot->second.page;  // atlasPage may drop the spot
    Texture2D* page = atlasPage(pageName);
    if (!page) return nullptr;
    Texture2D* region = Texture2D::createRegion(page, rect);
    // A rectangle that does not fit its page ends here, and addImage goes on to the picture's own
    // file.
    if (!region) return nullptr;
    region->setSourceName(name);
    // Stored under the picture's own path, so the next request is answered by addImage's first
    // lookup without consulting the index.
    textures_[fullPath] = region;
    return region;
}

// --- accounting -------------------------------------------------------------------------------

void TextureCache::noteDecoded(const std::string& fullPath) {
    // A new entry starts at 0, so the first decode gives 1. Purging leaves these counts alone,
    // which is how a picture released and needed again shows up.
    const unsigned count = ++decodes_[fullPath];
    if (count > 1) logDebug("TextureCache: '%s' decoded again (%u times)", fullPath.c_str(), count);
}

unsigned TextureCache::getDecodeCount(const std::string& pathOrName) const {
    auto found = decodes_.find(pathOrName);
    if (found == decodes_.end()) {
        const std::string fullPath = resolve(pathOrName);
        found = fullPath.empty() ? decodes_.end() : decodes_.find(fullPath);
    }
    return found == decodes_.end() ? 0 : found->second;
}

size_t TextureCache::getResidentBytes() const {
    size_t bytes = 0;
    auto add = [&bytes](const Texture2D* texture) {
        // Computed from the dimensions, whether the pixels wait on the CPU or live in GL: a 1024 x
        // 1024 page counts 4 MiB and its regions add nothing.
        if (!texture->isRegion()) bytes += size_t(texture->getPixelsWide()) * size_t(texture->getPixelsHigh()) * 4;
    };
    for (const auto& [key, texture] : textures_) add(texture.get());
    for (const auto& [page, texture] : pages_) add(texture.get());
    return bytes;
}

}  // namespace engine
