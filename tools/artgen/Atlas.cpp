// Atlas page layout, edge borders and the index text.
#include "Atlas.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <numeric>
#include <sstream>

namespace artgen {

// Chooses the pictures that share atlas pages, arranges them and writes the index that finds them
// again. An item's group, of the kind atlasGroupsByLine derives from the manifest, decides which
// pages it may share. layoutAtlas turns the items into page sizes and slots, and leaves around
// each slot the one-pixel ring that blitWithBorder fills. atlasIndexText pairs slots with items by
// position, so it needs the same items in the same order as the layout call.
bool packsIntoAtlas(const Entry& entry) {
    // layoutAtlas does no size check of its own and relies on this limit: with its border a
    // picture takes at most 514 of a page's 1024 pixels, so an empty page can hold it.
    return entry.kind == EntryKind::Picture && !entry.jpeg && !entry.repeats && entry.width > 0 &&
           entry.height > 0 && entry.width <= kAtlasLargestPicture && entry.height <= kAtlasLargestPicture;
}

namespace {

// Only plain names become file names.
bool plainName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}

std::string trimmedEnd(std::string text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

}  // namespace

std::vector<std::string> atlasGroupsByLine(const std::string& manifestText) {
    std::vector<std::string> groups;
    std::string partGroup = "main";
    std::string group = partGroup;
    std::istringstream in(manifestText);
    std::string line;
    const std::string marker = "# --- ";
    const std::string groupMarker = "# atlas-group ";
    while (std::getline(in, line)) {
        if (line.compare(0, marker.size(), marker) == 0) {
            // Manifests with CRLF line ends leave a '\r' on the line, which would make the name
            // unfit and send the part to "main".
            const std::string file = trimmedEnd(line.substr(marker.size()));
            const size_t slash = file.find_last_of('/');
            std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
            const size_t dot = name.rfind('.');
            if (dot != std::string::npos && dot > 0) name.resize(dot);
            // "# --- parts/ui.txt" gives "ui"; "parts/ui.v2.txt" gives "ui.v2", whose dot is not
            // allowed in a plain name, so that part falls back to "main".
            partGroup = plainName(name) && name != "manifest" ? name : "main";
            group = partGroup;
        } else if (line.compare(0, groupMarker.size(), groupMarker) == 0) {
            // Pictures one screen shows together share pages, wherever their lines are.
            const std::string name = trimmedEnd(line.substr(groupMarker.size()));
            group = plainName(name) ? name : partGroup;
        }
        // Runs for marker and comment lines too, which keeps the index equal to the line number
        // minus one.
        groups.push_back(group);
    }
    return groups;
}

AtlasLayout layoutAtlas(const std::vector<AtlasItem>& items) {
    AtlasLayout layout;
    layout.slots.resize(items.size());
    std::map<std::string, std::vector<size_t>> byGroup;
    for (size_t i = 0; i < items.size(); ++i) byGroup[items[i].group].push_back(i);
    for (auto& [group, members] : byGroup) {
        // Equal sizes fall back to the path, so the order of the incoming items does not move
        // pictures with distinct paths.
        std::stable_sort(members.begin(), members.end(), [&](size_t a, size_t b) {
            if (items[a].height != items[b].height) return items[a].height > items[b].height;
            if (items[a].width != items[b].width) return items[a].width > items[b].width;
            return items[a].path < items[b].path;
        });
        size_t page = 0;
        int shelfY = 0, shelfHeight = 0, cursorX = 0, usedWidth = 0;
        bool open = false;
        auto closePage = [&] {
            if (!open) return;
            layout.pages[page].width = usedWidth;
            // When a full page is closed from the loop, shelfY has already moved down and
            // shelfHeight is 0, so the height ends at the last filled shelf.
            layout.pages[page].height = shelfY + shelfHeight;
            open = false;
        };
        int pageNumber = 0;
        for (size_t index : members) {
            // One pixel on either side for the border, so neighbouring pictures never share border
            // pixels.
            const int w = items[index].width + 2, h = items[index].height + 2;
            // Two pictures 510 wide and 100 tall fill a shelf exactly (512 + 512 = 1024); a third,
            // 10 by 50, starts the next shelf at y 102 and its slot is (1, 103).
            if (open && cursorX + w > kAtlasPageSize) {  // next shelf
                shelfY += shelfHeight;
                shelfHeight = 0;
                cursorX = 0;
            }
            // Must follow the shelf step, which may have moved shelfY. Within a shelf later
            // pictures are no taller than the first, so only a new shelf can overflow the page.
            if (open && shelfY + h > kAtlasPageSize) closePage();
            if (!open) {
                layout.pages.push_back({"atlas/" + group + "-" + std::to_string(pageNumber++) + ".png", 0, 0});
                page = layout.pages.size() - 1;
                shelfY = shelfHeight = cursorX = usedWidth = 0;
                open = true;
            }
            layout.slots[index] = {index, page, cursorX + 1, shelfY + 1};
            cursorX += w;
            usedWidth = std::max(usedWidth, cursorX);
            shelfHeight = std::max(shelfHeight, h);
        }
        closePage();
    }
    return layout;
}

void blitWithBorder(const Canvas& picture, Canvas& page, int x, int y) {
    for (int row = -1; row <= picture.height; ++row) {
        // Clamping repeats the outermost pixels: for a picture 4 rows tall the source rows are 0,
        // 0, 1, 2, 3, 3. Corners of the ring get the corner pixel.
        const int sourceRow = std::clamp(row, 0, picture.height - 1);
        const int targetY = y + row;
        if (targetY < 0 || targetY >= page.height) continue;
        for (int column = -1; column <= picture.width; ++column) {
            const int targetX = x + column;
            if (targetX < 0 || targetX >= page.width) continue;
            const int sourceColumn = std::clamp(column, 0, picture.width - 1);
            const uint8_t* from = &picture.rgba[(static_cast<size_t>(sourceRow) * picture.width + sourceColumn) * 4];
            std::memcpy(page.pixel(targetX, targetY), from, 4);
        }
    }
}

std::string atlasIndexText(const std::vector<AtlasItem>& items, const AtlasLayout& layout) {
    std::string text = "# picture page x y width height\n";
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Sorted by path, so the text does not follow the packing order.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return items[a].path < items[b].path; });
    for (size_t index : order) {
        const AtlasSlot& slot = layout.slots[index];
        text += items[index].path + " " + layout.pages[slot.page].path + " " + std::to_string(slot.x) + " " +
                std::to_string(slot.y) + " " + std::to_string(items[index].width) + " " +
                std::to_string(items[index].height) + "\n";
    }
    return text;
}

}  // namespace artgen
