// The picture atlas of a skeleton: named rectangles on one or more page pictures, read from
// our plain-text atlas format (described in SkeletonAtlas.cpp).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

struct AtlasPage {
    std::string file;            // the picture, as named in the atlas (relative to it)
    RefPtr<Texture2D> texture;   // null when the picture could not be loaded
    Size pixelSize;              // the texture's size in pixels (zero without texture)
};

struct AtlasRegion {
    std::string name;
    int page = 0;       // index into SkeletonAtlas::getPages()
    Rect rectInPixels;  // origin at the page's top-left
};

class SkeletonAtlas {
public:
    // Caps on outside input.
    static constexpr size_t kMaxFileBytes = 1u << 20;
    static constexpr size_t kMaxPages = 64;
    static constexpr size_t kMaxRegions = 8192;

    // Reads `file` through the file utilities and loads its pages through the texture cache.
    // Null with one log line when the file is missing or malformed; a page picture that
    // cannot be loaded only logs a warning (its regions then draw nothing).
    static std::shared_ptr<SkeletonAtlas> createFromFile(const std::string& file);
    // The same from text; pages are looked up relative to `directory` ("" for none).
    static std::shared_ptr<SkeletonAtlas> createFromText(const std::string& text,
                                                         const std::string& directory,
                                                         const std::string& sourceName);

    const std::vector<AtlasPage>& getPages() const { return pages_; }
    const std::vector<AtlasRegion>& getRegions() const { return regions_; }
    const AtlasRegion* findRegion(const std::string& name) const;

private:
    std::vector<AtlasPage> pages_;
    std::vector<AtlasRegion> regions_;
};

}  // namespace engine
