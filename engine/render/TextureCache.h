// Shares one texture per picture file (by full path) and frees those nobody else uses.
// Pictures packed into atlas pages (the package's "atlas/index.txt") come back as regions of
// their page: the same names, one decoded page for all of them.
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
    // Drops the textures only the cache still holds, then the atlas pages none of whose
    // pictures is held. The director calls it after every scene change.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return textures_.size(); }
    // The cached textures and pages whose pixels are not in GL yet: a start-up may upload
    // them on another thread's sharing context while nothing else touches them.
    std::vector<RefPtr<Texture2D>> getTexturesWaitingForUpload() const;

    // --- loading ahead ------------------------------------------------------------------
    // Decodes the pictures on a worker thread, so a scene built later finds them cached and
    // the main thread neither decodes nor waits. Each decoded picture becomes an uploaded
    // texture in a later frame (uploadPreloaded). Names cached or queued already are
    // skipped; a name that resolves to no file is logged and skipped. Until a node asks for
    // it, a preloaded texture survives removeUnusedTextures until the next batch but one (a
    // batch naming it again renews that).
    void preloadImages(const std::vector<std::string>& names);
    // Makes and uploads textures of decoded pictures until about `budgetSeconds` are spent
    // (at least one when any is ready). The director calls it once a frame before drawing;
    // needs the GL context.
    void uploadPreloaded(double budgetSeconds);
    // Pictures queued, being decoded, or decoded and waiting for their upload.
    size_t getPreloadPendingCount() const;
    // Waits for every queued picture and uploads them all (tests, loading screens).
    void finishPreloads();

    // --- atlas pages ------------------------------------------------------------------------
    // Pages decoded now.
    size_t getAtlasPageCount() const { return pages_.size(); }
    // Forgets the atlas index so the next request reads it again (after the package root
    // changed, say). Pages in use stay until their pictures are released.
    void reloadAtlasIndex();

    // --- accounting ---------------------------------------------------------------------------
    // How often the picture file (or atlas page) at this full path or package name has been
    // decoded; a second decode is logged at debug level ("decoded again"), since it is either
    // a picture released and needed again or a decode wasted on one already cached.
    unsigned getDecodeCount(const std::string& pathOrName) const;
    // Bytes of pixels the cached textures keep (a page once, its regions nothing).
    size_t getResidentBytes() const;

private:
    struct AtlasSpot {
        std::string page;  // package-relative path of the page picture
        Rect rect;         // pixels, origin top-left
    };

    TextureCache();
    std::string resolve(const std::string& path) const;
    // The picture at `fullPath` as a region of its atlas page, cached under `fullPath`; null
    // when it is in no page (or its page cannot be loaded).
    Texture2D* addImageFromAtlas(const std::string& fullPath, const std::string& name);
    void loadAtlasIndex();
    Texture2D* atlasPage(const std::string& page);
    // The full path of the page holding the picture at `fullPath`, "" when none does: loading
    // a packed picture ahead loads its page.
    std::string atlasPageFullPath(const std::string& fullPath);
    void noteDecoded(const std::string& fullPath);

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
    std::map<std::string, AtlasSpot> atlas_;               // package-relative picture -> spot
    std::map<std::string, RefPtr<Texture2D>> pages_;       // package-relative page -> texture
    std::map<std::string, unsigned> decodes_;             // full path -> decodes so far
    std::string atlasRoot_;  // the package root the index was read from
    bool atlasLoaded_ = false;
};

}  // namespace engine
