// Shares one texture per picture file (by full path) and frees those nobody else uses.
// Pictures packed into atlas pages (the package's "atlas/index.txt") come back as regions of
// their page: the same names, one decoded page for all of them.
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
    // Drops the textures only the cache still holds, then the atlas pages none of whose
    // pictures is held. The director calls it after every scene change.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return textures_.size(); }

    // --- atlas pages ------------------------------------------------------------------------
    // Pages decoded now.
    size_t getAtlasPageCount() const { return pages_.size(); }
    // Forgets the atlas index so the next request reads it again (after the package root
    // changed, say). Pages in use stay until their pictures are released.
    void reloadAtlasIndex();

private:
    struct AtlasSpot {
        std::string page;  // package-relative path of the page picture
        Rect rect;         // pixels, origin top-left
    };

    TextureCache() = default;
    std::string resolve(const std::string& path) const;
    // The picture at `fullPath` as a region of its atlas page, cached under `fullPath`; null
    // when it is in no page (or its page cannot be loaded).
    Texture2D* addImageFromAtlas(const std::string& fullPath, const std::string& name);
    void loadAtlasIndex();
    Texture2D* atlasPage(const std::string& page);

    std::map<std::string, RefPtr<Texture2D>> textures_;  // full path (or key) -> texture
    std::map<std::string, AtlasSpot> atlas_;               // package-relative picture -> spot
    std::map<std::string, RefPtr<Texture2D>> pages_;       // package-relative page -> texture
    std::string atlasRoot_;  // the package root the index was read from
    bool atlasLoaded_ = false;
};

}  // namespace engine
