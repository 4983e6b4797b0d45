// Atlas pages: small pictures packed into a few shared pictures, so the pictures a scene
// shows come from a handful of textures and draw in a handful of calls. The pictures stay
// in the package as files of their own as well; the index tells the texture cache where
// each one sits in a page.
//
// atlas/index.txt, one line per packed picture, '#' lines are comments:
//   <picture path> <page path> <x> <y> <width> <height>
// x and y are the picture's top-left in the page, in pixels, y counted down from the top row.
#pragma once

#include "Manifest.h"
#include "Raster.h"

#include <cstddef>
#include <string>
#include <vector>

namespace artgen {

inline constexpr const char* kAtlasIndexName = "atlas/index.txt";
inline constexpr int kAtlasPageSize = 1024;      // the widest and tallest page
inline constexpr int kAtlasLargestPicture = 512;  // larger pictures stay on their own

struct AtlasItem {
    std::string path;
    std::string group;  // pictures of one group share pages; groups never do
    int width = 0, height = 0;
};

struct AtlasPage {
    std::string path;  // atlas/<group>-<n>.png
    int width = 0, height = 0;
};

struct AtlasSlot {
    size_t item = 0;  // index into the items
    size_t page = 0;
    int x = 0, y = 0;  // the picture's top-left; a one-pixel copy of its edge surrounds it
};

struct AtlasLayout {
    std::vector<AtlasPage> pages;
    std::vector<AtlasSlot> slots;  // one per item
};

// Whether a manifest line's picture goes into the pages: a .png no larger than
// kAtlasLargestPicture either way that the game does not tile.
bool packsIntoAtlas(const Entry& entry);

// The group of every line of a joined manifest: the name of the part file named by the
// last "# --- <file>" marker above it ("main" before any marker), or NAME from a
// "# atlas-group NAME" line since that marker (a name unfit for a file: the part's group
// again). Index = line - 1.
std::vector<std::string> atlasGroupsByLine(const std::string& manifestText);

// Shelf packing, tallest first, group by group; deterministic for the same items.
AtlasLayout layoutAtlas(const std::vector<AtlasItem>& items);

// Copies `picture` into `page` at (x, y) with its one-pixel edge border, so filtering at the
// picture's edge sees its own edge pixels as it would when clamped on its own.
void blitWithBorder(const Canvas& picture, Canvas& page, int x, int y);

// The index text for a layout.
std::string atlasIndexText(const std::vector<AtlasItem>& items, const AtlasLayout& layout);

}  // namespace artgen
