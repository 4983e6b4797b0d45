// Texture cache: file resolution, decoding once per full path, purging.
#include "engine/render/TextureCache.h"

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/services/FileUtils.h"

namespace engine {

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

std::string TextureCache::resolve(const std::string& path) const {
    return FileUtils::instance().fullPathForFilename(path);
}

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
        if (preloader_) claimPreloaded(fullPath);
        return found->second.get();
    }
    if (preloader_) {
        if (Texture2D* preloaded = takePreloaded(fullPath, path)) return preloaded;
    }
    std::vector<uint8_t> bytes = FileUtils::instance().getDataFromFile(fullPath);
    if (bytes.empty()) {
        logWarning("TextureCache: picture '%s' cannot be read", path.c_str());
        return nullptr;
    }
    Image image = Image::decode(bytes, fullPath);
    if (image.empty()) return nullptr;
    Texture2D* texture = Texture2D::createWithImage(image);
    if (!texture) return nullptr;
    texture->setSourceName(path);
    textures_[fullPath] = texture;
    return texture;
}

Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
    auto found = textures_.find(key);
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
    auto found = textures_.find(key);
    if (found != textures_.end()) return found->second.get();
    std::string fullPath = resolve(key);
    found = fullPath.empty() ? textures_.end() : textures_.find(fullPath);
    return found != textures_.end() ? found->second.get() : nullptr;
}

std::string TextureCache::getKeyForTexture(const Texture2D* texture) const {
    for (const auto& [key, cached] : textures_)
        if (cached.get() == texture) return key;
    return {};
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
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
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->referenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAllTextures() {
    dropPreloadHolds();
    textures_.clear();
}

}  // namespace engine
