// Packing, drawing and writing a skeleton's atlas page.
#include "SkeletonAtlasGen.h"

#include "FileOutput.h"

#include <algorithm>
#include <initializer_list>
#include <string>

namespace artgen {

namespace {

// Turns the parts of a skeleton entry into one PNG page and the text that describes it.
// generateSkeletonAtlas lets packParts choose trim, rotation and position for each part, draws the
// parts onto a page of the size it reports, then hands the same packed list to
// makeSkeletonAtlasText. Drawing and text must read offsets, sizes and rotation in the same way,
// or regions would point at the wrong pixels.
constexpr int kBorder = 2;       // transparent margin of each original picture, trimmed away
constexpr int kPadding = 2;      // between packed parts
constexpr int kPageWidth = 256;

std::string stem(const std::string& path) {
    size_t dot = path.find_last_of('.');
    size_t slash = path.find_last_of('/');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path : path.substr(0, dot);
}

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::vector<PackedPart> packParts(const std::vector<SkeletonPart>& parts, int& pageWidth, int& pageHeight) {
    std::vector<PackedPart> packed;
    for (const SkeletonPart& part : parts) {
        PackedPart p;
        p.part = part;
        // Both sides must exceed 8, so a trimmed side keeps at least 5 pixels. A 100x40 part
        // becomes 96x36 with offset 2, while 8x100 stays whole with offset 0.
        const bool trim = part.width > 4 * kBorder && part.height > 4 * kBorder;
        p.offsetX = p.offsetY = trim ? kBorder : 0;
        p.trimmedWidth = part.width - 2 * p.offsetX;
        p.trimmedHeight = part.height - 2 * p.offsetY;
        // Tall parts are laid on their side, which keeps shelves low. The trimmed sizes stay those
        // of the upright picture; coverW and coverH below give the area taken on the page.
        p.rotated = part.height > part.width;
        packed.push_back(p);
    }
    // Tallest first on shelves across the page.
    std::vector<size_t> order(packed.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto coverW = [](const PackedPart& p) { return p.rotated ? p.trimmedHeight : p.trimmedWidth; };
    auto coverH = [](const PackedPart& p) { return p.rotated ? p.trimmedWidth : p.trimmedHeight; };
    // Sorts indices rather than parts, so `packed` keeps the manifest's order. The stable sort
    // leaves parts of equal height in that order too, which makes the layout repeatable.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return coverH(packed[a]) > coverH(packed[b]); });
    int widest = kPageWidth;
    // Widens the page for a part that would not fit: one covering 296 pixels needs 300. This also
    // ensures that a part at the start of a shelf fits, so the wrap below never leaves an empty
    // shelf.
    for (const PackedPart& p : packed) widest = std::max(widest, coverW(p) + 2 * kPadding);
    int x = kPadding, y = kPadding, shelf = 0;
    for (size_t i : order) {
        PackedPart& p = packed[i];
        // With parts 100x40 and 20x60, the first takes 96x36 at (2, 2) and moves x to 100. The
        // second, rotated, covers 56x16 and ends at 158 with padding, within 256, so it shares the
        // shelf at (100, 2). The page is then 2 + 36 + 2 = 40 high.
        if (x + coverW(p) + kPadding > widest) {
            x = kPadding;
            y += shelf + kPadding;
            shelf = 0;
        }
        p.x = x;
        p.y = y;
        x += coverW(p) + kPadding;
        shelf = std::max(shelf, coverH(p));
    }
    pageWidth = widest;
    pageHeight = y + shelf + kPadding;
    return packed;
}

std::string makeSkeletonAtlasText(const std::vector<PackedPart>& packed, const std::string& pageName, int pageWidth,
                                  int pageHeight, bool olderKeys) {
    // The older form opens with a blank line, indents its keys and writes each of them for every
    // part; the newer one leaves out offsets and rotation where they do not apply.
    std::string text = olderKeys ? "\n" : "";
    text += pageName + "\n";
    text += "size: " + std::to_string(pageWidth) + (olderKeys ? "," : ", ") + std::to_string(pageHeight) + "\n";
    text += "format: RGBA8888\n";
    text += olderKeys ? "filter: Linear,Linear\n" : "filter: Linear, Linear\n";
    text += "repeat: none\n";
    for (const PackedPart& p : packed) {
        const std::string w = std::to_string(p.trimmedWidth), h = std::to_string(p.trimmedHeight);
        const std::string ow = std::to_string(p.part.width), oh = std::to_string(p.part.height);
        const std::string ox = std::to_string(p.offsetX), oy = std::to_string(p.offsetY);
        auto line = [&text](std::initializer_list<std::string> parts) {
            for (const std::string& part : parts) text += part;
            text += "\n";
        };
        line({p.part.name});
        if (olderKeys) {
            line({"  rotate: ", p.rotated ? "true" : "false"});
            line({"  xy: ", std::to_string(p.x), ", ", std::to_string(p.y)});
            line({"  size: ", w, ", ", h});
            line({"  orig: ", ow, ", ", oh});
            line({"  offset: ", ox, ", ", oy});
            line({"  index: -1"});
        } else {
            // Width and height are those of the upright picture even when it lies rotated: the
            // 20x60 part above gives "100, 2, 16, 56", followed by its offsets and "rotate: 90".
            line({"bounds: ", std::to_string(p.x), ", ", std::to_string(p.y), ", ", w, ", ", h});
            if (p.offsetX || p.offsetY) line({"offsets: ", ox, ", ", oy, ", ", ow, ", ", oh});
            if (p.rotated) text += "rotate: 90\n";
        }
    }
    return text;
}

std::string generateSkeletonAtlas(const Entry& entry, GenerateContext& context) {
    int pageWidth = 0, pageHeight = 0;
    std::vector<PackedPart> packed = packParts(entry.parts, pageWidth, pageHeight);
    Canvas page(pageWidth, pageHeight);
    for (const PackedPart& p : packed) {
        // A temporary entry that lets drawPicture draw the part at its trimmed size. Its path
        // carries the part's name; no file is written under it here.
        Entry picture;
        picture.path = p.part.name + ".png";
        picture.width = p.part.width - 2 * p.offsetX;
        picture.height = p.part.height - 2 * p.offsetY;
        picture.hasColor = p.part.hasColor;
        picture.color = p.part.color;
        Canvas drawn = drawPicture(picture, context.text);
        // Turned 90 degrees counter-clockwise: the picture's top edge becomes the left.
        for (int v = 0; v < drawn.height; ++v)
            for (int u = 0; u < drawn.width; ++u) {
                // When rotated, column u runs upwards and row v runs to the right: in a 16x56
                // picture, pixel (0, 0) lands at (p.x, p.y + 15) and (15, 0) at (p.x, p.y).
                const int px = p.rotated ? p.x + v : p.x + u;
                const int py = p.rotated ? p.y + (drawn.width - 1 - u) : p.y + v;
                // Copies all four bytes instead of blending, so the picture's alpha reaches the
                // page unchanged. The padding keeps the transparent zeros the Canvas started with.
                std::copy(drawn.pixel(u, v), drawn.pixel(u, v) + 4, page.pixel(px, py));
            }
    }
    // Must give the same name as Entry::outputs(), which the manifest's clash check goes by.
    const std::string pagePath = stem(entry.path) + ".png";
    std::vector<uint8_t> png;
    std::string error;
    if (!encodePng(page, png, error)) return "PNG encoding failed: " + error;
    // The page goes out before the text, so if it cannot be written, no new atlas text is written
    // either.
    if (!writeFileAtomic(context.outDir / pagePath, png, error)) return error;
    const std::string text = makeSkeletonAtlasText(packed, baseName(pagePath), pageWidth, pageHeight, entry.olderAtlasKeys);
    if (!writeFileAtomic(context.outDir / entry.path, std::vector<uint8_t>(text.begin(), text.end()), error))
        return error;
    return "";
}

}  // namespace artgen
