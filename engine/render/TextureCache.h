// Shares one texture per picture file (by full path) and frees those nobody else uses.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Image;

// Main thread only (loading ahead decodes on a worker thread of its own).
class TextureCache {
public:
    static TextureCache& instance();
    ~TextureCache();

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

    // --- loading ahead ------------------------------------------------------------------
    // Decodes the pictures on a worker thread, so a scene built later finds them cached and
    // the main thread neither decodes nor waits. Each decoded picture becomes an uploaded
    // texture in a later frame (uploadPreloaded). Names cached or queued already are
    // skipped; a name that resolves to no file is logged and skipped. Until a node asks for
    // it, a preloaded texture survives removeUnusedTextures for the next two batches.
    void preloadImages(const std::vector<std::string>& names);
    // Makes and uploads textures of decoded pictures until about `budgetSeconds` are spent
    // (at least one when any is ready). The director calls it once a frame before drawing;
    // needs the GL context.
    void uploadPreloaded(double budgetSeconds);
    // Pictures queued, being decoded, or decoded and waiting for their upload.
    size_t getPreloadPendingCount() const;
    // Waits for every queued picture and uploads them all (tests, loading screens).
    void finishPreloads();

private:
    TextureCache();
    std::string resolve(const std::string& path) const;

    struct Preloader;
    // A preloaded picture for `fullPath` as a texture, waiting for its decoder when it is
    // under way; null when none is pending (the caller decodes it itself).
    Texture2D* takePreloaded(const std::string& fullPath, const std::string& name);
    // A node asked for a preloaded texture: the preloader's hold on it ends.
    void claimPreloaded(const std::string& fullPath);
    // Ends every hold and drops the queued pictures (the cache is being emptied).
    void dropPreloadHolds();
    std::unique_ptr<Preloader> preloader_;  // started by the first preloadImages

    std::map<std::string, RefPtr<Texture2D>> textures_;  // full path (or key) -> texture
};

}  // namespace engine
