// Skeleton atlas lines of the manifest, and the packing of their parts on one page.
#include "Manifest.h"
#include "SkeletonAtlasGen.h"

#include <gtest/gtest.h>

#include <string>

using artgen::parseManifest;

// Takes one manifest line through parsing, packing and both text formats. The three parts are
// chosen for their shapes: one taller than wide, one wider than tall, and one only 2 pixels high.
TEST(SkeletonAtlasGen, PartsParsePackWithoutOverlapAndTurnOrTrimAsTheirSizesSay) {
    auto parsed = parseManifest("s/k.atlas skeleton-atlas older tall:20x40:#FF0000 wide:40x20 thin:30x2\n", "m.txt");
    ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front();
    ASSERT_EQ(parsed.entries.size(), 1u);
    const artgen::Entry& entry = parsed.entries[0];
    EXPECT_EQ(entry.kind, artgen::EntryKind::SkeletonAtlas);
    EXPECT_TRUE(entry.olderAtlasKeys);
    ASSERT_EQ(entry.parts.size(), 3u);
    EXPECT_TRUE(entry.parts[0].hasColor);
    EXPECT_EQ(entry.outputs(), (std::vector<std::string>{"s/k.atlas", "s/k.png"}));

    // packParts sets both to the size of the page, which bounds the checks below.
    int width = 0, height = 0;
    auto packed = artgen::packParts(entry.parts, width, height);
    ASSERT_EQ(packed.size(), 3u);
    EXPECT_TRUE(packed[0].rotated) << "taller than wide";
    EXPECT_FALSE(packed[1].rotated);
    // Two pixels come off each side: 20 - 2 - 2 = 16. The offset of 2 is the margin that was
    // removed.
    EXPECT_EQ(packed[0].trimmedWidth, 16);
    EXPECT_EQ(packed[0].offsetY, 2);
    EXPECT_EQ(packed[2].trimmedHeight, 2) << "too thin to trim";
    // Gives the area a part covers on the page. Trimmed sizes are kept in the part's upright
    // orientation, so a rotated part has its sides swapped here.
    auto cover = [](const artgen::PackedPart& p, int& w, int& h) {
        w = p.rotated ? p.trimmedHeight : p.trimmedWidth;
        h = p.rotated ? p.trimmedWidth : p.trimmedHeight;
    };
    for (size_t i = 0; i < packed.size(); ++i) {
        int wi, hi;
        cover(packed[i], wi, hi);
        EXPECT_LE(packed[i].x + wi, width);
        EXPECT_LE(packed[i].y + hi, height);
        for (size_t j = i + 1; j < packed.size(); ++j) {
            int wj, hj;
            cover(packed[j], wj, hj);
            // Two rectangles are apart if one ends at or before the other's start on either axis;
            // touching edges are accepted.
            const bool apart = packed[i].x + wi <= packed[j].x || packed[j].x + wj <= packed[i].x ||
                               packed[i].y + hi <= packed[j].y || packed[j].y + hj <= packed[i].y;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }
    // Both formats are written from the same packed parts. The original size stays 20, 40 in each,
    // although the part is trimmed and lies turned on the page.
    const std::string older = artgen::makeSkeletonAtlasText(packed, "k.png", width, height, true);
    EXPECT_NE(older.find("tall\n  rotate: true\n"), std::string::npos) << older;
    EXPECT_NE(older.find("  orig: 20, 40\n  offset: 2, 2\n"), std::string::npos) << older;
    const std::string newer = artgen::makeSkeletonAtlasText(packed, "k.png", width, height, false);
    EXPECT_NE(newer.find("offsets: 2, 2, 20, 40\nrotate: 90\n"), std::string::npos) << newer;
}

// The lines fail in turn on the file extension, a lack of parts, the size, the colour, a repeated
// part name and an empty one. One bad part rejects the whole line, so no entry remains.
TEST(SkeletonAtlasGen, BadPartsAreReported) {
    for (const char* line : {"k.png skeleton-atlas a:4x4", "k.atlas skeleton-atlas", "k.atlas skeleton-atlas a:4y4",
                             "k.atlas skeleton-atlas a:4x4:#XYZ000", "k.atlas skeleton-atlas a:4x4 a:5x5",
                             "k.atlas skeleton-atlas :4x4"}) {
        SCOPED_TRACE(line);
        auto parsed = parseManifest(std::string(line) + "\n", "m.txt");
        EXPECT_TRUE(parsed.entries.empty());
        EXPECT_EQ(parsed.errors.size(), 1u);
    }
}
