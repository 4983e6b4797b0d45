// Skeleton atlases: every part of a skeleton drawn as a placeholder picture and packed on one
// page, written as the editor's text atlas with its page picture. Parts taller than wide are
// stored turned 90 degrees and every part loses a transparent border to trimming, so the
// packaged skeletons exercise rotated and trimmed regions.
#pragma once

#include "Generators.h"
#include "Manifest.h"

#include <string>
#include <vector>

namespace artgen {

struct PackedPart {
    SkeletonPart part;
    int x = 0, y = 0;          // top-left on the page
    int trimmedWidth = 0, trimmedHeight = 0;
    int offsetX = 0, offsetY = 0;  // of the kept part from the original's left and bottom
    bool rotated = false;
};

// Shelf packing of the trimmed parts; sets the page size.
std::vector<PackedPart> packParts(const std::vector<SkeletonPart>& parts, int& pageWidth, int& pageHeight);
std::string makeSkeletonAtlasText(const std::vector<PackedPart>& packed, const std::string& pageName, int pageWidth,
                                  int pageHeight, bool olderKeys);
std::string generateSkeletonAtlas(const Entry& entry, GenerateContext& context);

}  // namespace artgen
