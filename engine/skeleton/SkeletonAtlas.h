// The picture atlas of a skeleton: named regions on one or more page pictures, read from
// the editor's text atlas export (both the older "xy/size/orig/offset" and the newer
// "bounds/offsets" key styles).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

enum class AtlasFilter { Nearest, Linear, MipMap, MipMapNearestNearest, MipMapLinearNearest,
                         MipMapNearestLinear, MipMapLinearLinear };

struct AtlasPage {
    std::string file;            // the picture, as named in the atlas (relative to it)
    RefPtr<Texture2D> texture;   // null when the picture could not be loaded
    Size pixelSize;              // the texture's size, else the size the atlas states
    std::string format = "RGBA8888";
    AtlasFilter minFilter = AtlasFilter::Linear, magFilter = AtlasFilter::Linear;
    bool repeatX = false, repeatY = false;
    bool premultipliedAlpha = false;  // the picture's colours are already multiplied by alpha
};

struct AtlasRegion {
    std::string name;
    int page = 0;     // index into SkeletonAtlas::getPages()
    int index = -1;   // frame number of a sequence, -1 for none
    // The packed picture on its page, origin top-left. width and height are the picture's
    // own (unrotated) size; a region rotated by 90 or 270 degrees covers height x width.
    int x = 0, y = 0, width = 0, height = 0;
    int degrees = 0;  // 0, 90, 180 or 270, counter-clockwise as stored on the page
    // Whitespace trimmed away before packing: the packed picture sits offsetX from the left
    // and offsetY from the bottom of the original picture of originalWidth x originalHeight.
    int offsetX = 0, offsetY = 0, originalWidth = 0, originalHeight = 0;
    std::vector<int> splits, pads;  // nine-patch data, empty when absent

    // Page texture coordinates (0..1, origin top-left) of a point of the packed picture
    // given as fractions of its width (s, rightwards) and height (t, downwards).
    Vec2 pageUV(float s, float t, const AtlasPage& onPage) const;
};

class SkeletonAtlas {
public:
    // Caps on outside input.
    static constexpr size_t kMaxFileBytes = 1u << 20;
    static constexpr size_t kMaxPages = 64;
    static constexpr size_t kMaxRegions = 8192;
    static constexpr int kMaxPagePixels = 16384;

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
    // The first region of that name (a sequence's frames share one name).
    const AtlasRegion* findRegion(const std::string& name) const;
    const AtlasRegion* findRegion(const std::string& name, int index) const;

private:
    friend class AtlasTextReader;
    std::vector<AtlasPage> pages_;
    std::vector<AtlasRegion> regions_;
};

}  // namespace engine
