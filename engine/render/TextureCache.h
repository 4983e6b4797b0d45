// Shares one texture per picture file (by full path) and frees those nobody else uses.
#pragma once

#include <map>
#include <string>

#include "engine/core/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Image;

// Main thread only.
class TextureCache {
public:
    static TextureCache& instance();

    // The texture for a package file name or a full path (resolved through FileUtils, so one
    // texture serves every name of the same file), decoded on first request. Null with a log
    // line when the file is missing or undecodable (nothing is cached then).
    Texture2D* addImage(const std::string& path);
    // Caches a texture made from `image` under `key`; an existing entry for `key` is kept
    // and returned. Null (logged) for an empty image.
    Texture2D* addImage(const Image& image, const std::string& key);
    // By the key given to addImage (a name or a full path); null when absent.
    Texture2D* getTextureForKey(const std::string& key) const;
    // The key a cached texture is stored under, "" when it is not cached.
    std::string getKeyForTexture(const Texture2D* texture) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops the textures only the cache still holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return textures_.size(); }

private:
    TextureCache() = default;
    std::string resolve(const std::string& path) const;

    std::map<std::string, RefPtr<Texture2D>> textures_;  // full path (or key) -> texture
};

}  // namespace engine
