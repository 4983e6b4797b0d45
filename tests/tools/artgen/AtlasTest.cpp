// Atlas layout: pictures never overlap (borders included), stay inside their pages, and
// groups never share a page; the border copies the picture's edge; part-file groups.
#include <gtest/gtest.h>

#include "Atlas.h"

namespace {

// The area one picture claims on a page. With exclusive ends the width is x1 - x0, and two boxes
// that merely touch share a coordinate without sharing a pixel.
struct Box {
    int x0, y0, x1, y1;  // border included, exclusive ends
};

// Strict comparisons let neighbours touch: spans 0..10 and 10..20 do not overlap, because 10 < 10
// is false.
bool overlap(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

}  // namespace

// Lays out one mixed set of items, then replays the result slot by slot, collecting per page the
// boxes seen so far and the group that owns the page. Each new picture is checked against both
// before it is added.
TEST(AtlasLayout, PicturesFitTheirPagesWithoutOverlapAndGroupsStayApart) {
    std::vector<artgen::AtlasItem> items;
    // Enough 200 x 150 pictures for several pages, mixed with small ones, in two groups.
    for (int i = 0; i < 60; ++i) items.push_back({"big" + std::to_string(i) + ".png", i % 2 ? "a" : "b", 200, 150});
    // Widths run from 7 to 19 and heights from 5 to 13, so rows of uneven height have to be
    // packed.
    for (int i = 0; i < 100; ++i) items.push_back({"small" + std::to_string(i) + ".png", "a", 7 + i % 13, 5 + i % 9});
    // The largest size allowed must still fit on a page together with its border.
    items.push_back({"widest.png", "b", artgen::kAtlasLargestPicture, artgen::kAtlasLargestPicture});
    const artgen::AtlasLayout layout = artgen::layoutAtlas(items);
    // Slot i is taken to belong to item i below, so a differing count has to stop the test here.
    ASSERT_EQ(layout.slots.size(), items.size());
    // Two groups need at least two pages, so a third proves that at least one group spilled onto
    // another page.
    EXPECT_GT(layout.pages.size(), 2u);
    std::vector<std::vector<Box>> boxes(layout.pages.size());
    std::vector<std::string> pageGroup(layout.pages.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const artgen::AtlasSlot& slot = layout.slots[i];
        // Fatal on failure, because the page number indexes three vectors next.
        ASSERT_LT(slot.page, layout.pages.size());
        const artgen::AtlasPage& page = layout.pages[slot.page];
        // A slot holds the picture's own corner, with the border one pixel outside it. A 200 x 150
        // picture at (1, 1) therefore claims (0, 0) to (202, 152).
        const Box box{slot.x - 1, slot.y - 1, slot.x + items[i].width + 1, slot.y + items[i].height + 1};
        EXPECT_GE(box.x0, 0);
        EXPECT_GE(box.y0, 0);
        EXPECT_LE(box.x1, page.width) << items[i].path;
        EXPECT_LE(box.y1, page.height) << items[i].path;
        EXPECT_LE(page.width, artgen::kAtlasPageSize);
        EXPECT_LE(page.height, artgen::kAtlasPageSize);
        // Comparing only with the boxes already on this page still tests each pair once.
        for (const Box& other : boxes[slot.page]) EXPECT_FALSE(overlap(box, other)) << items[i].path;
        boxes[slot.page].push_back(box);
        // An empty name means the page has no picture yet; the first one to arrive decides its
        // group.
        if (pageGroup[slot.page].empty()) pageGroup[slot.page] = items[i].group;
        EXPECT_EQ(pageGroup[slot.page], items[i].group) << page.path;
        // rfind with position 0 can only match at the start, which makes this a prefix test.
        EXPECT_EQ(page.path.rfind("atlas/" + items[i].group + "-", 0), 0u) << page.path;
    }
    // The same items give the same layout.
    const artgen::AtlasLayout again = artgen::layoutAtlas(items);
    EXPECT_EQ(artgen::atlasIndexText(items, again), artgen::atlasIndexText(items, layout));
}

// The 2 x 2 picture goes to (2, 1), so it covers columns 2 to 3 and rows 1 to 2, and its border
// reaches columns 1 to 4 and rows 0 to 3.
TEST(AtlasLayout, BorderRepeatsThePicturesEdge) {
    artgen::Canvas picture(2, 2);
    const uint8_t colours[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {9, 9, 9, 128}};
    // Index i becomes column i % 2 and row i / 2, so colour 1 lands at (1, 0) and colour 2 at (0,
    // 1).
    for (int i = 0; i < 4; ++i) std::copy(colours[i], colours[i] + 4, picture.pixel(i % 2, i / 2));
    artgen::Canvas page(6, 5);
    artgen::blitWithBorder(picture, page, 2, 1);
    auto same = [&](int px, int py, int sx, int sy) {
        return std::equal(page.pixel(px, py), page.pixel(px, py) + 4, picture.pixel(sx, sy));
    };
    EXPECT_TRUE(same(2, 1, 0, 0));
    EXPECT_TRUE(same(3, 2, 1, 1));
    EXPECT_TRUE(same(1, 0, 0, 0)) << "corner";
    EXPECT_TRUE(same(4, 1, 1, 0)) << "right edge";
    EXPECT_TRUE(same(2, 3, 0, 1)) << "bottom edge";
    EXPECT_EQ(page.pixel(0, 0)[3], 0) << "outside the border nothing is written";
    // Column 5 and row 4 lie just past the border's far corner at (4, 3).
    EXPECT_EQ(page.pixel(5, 4)[3], 0);
}

// The result has one group per manifest line, comment lines included, so groups[n] describes line
// n + 1. That is what lets a caller look a group up by an entry's line number.
TEST(AtlasGroups, FollowThePartFileMarkers) {
    const std::vector<std::string> groups = artgen::atlasGroupsByLine(
        "a.png 4x4\n"
        "# --- /src/assets/manifest.txt\n"
        "b.png 4x4\n"
        "# --- /src/assets/manifests/hall.txt\n"
        "c.png 4x4\n"
        "# --- /src/assets/manifests/odd name!.txt\n"
        "d.png 4x4\n"
        "# --- /src/assets/manifests/hall.txt\n"
        "# atlas-group title\n"
        "e.png 4x4\n"
        "# atlas-group bad/name\n"
        "f.png 4x4\n"
        "# atlas-group title\n"
        "# --- /src/assets/manifests/ui.txt\n"
        "g.png 4x4\n");
    ASSERT_EQ(groups.size(), 15u);
    EXPECT_EQ(groups[0], "main");
    EXPECT_EQ(groups[2], "main");
    EXPECT_EQ(groups[4], "hall");
    EXPECT_EQ(groups[6], "main") << "a name unfit for a file falls back";
    EXPECT_EQ(groups[9], "title") << "a group line moves the pictures below it";
    EXPECT_EQ(groups[11], "hall") << "an unfit group name falls back to the part's";
    EXPECT_EQ(groups[14], "ui") << "the next part ends the group";
}

// Starts from an entry that qualifies and spoils one condition at a time, restoring it before the
// next, so each refusal has a single cause.
TEST(AtlasSelection, SmallPngsThatDoNotRepeat) {
    artgen::Entry entry;
    entry.kind = artgen::EntryKind::Picture;
    entry.width = 64;
    entry.height = 64;
    EXPECT_TRUE(artgen::packsIntoAtlas(entry));
    entry.repeats = true;
    EXPECT_FALSE(artgen::packsIntoAtlas(entry));
    entry.repeats = false;
    entry.jpeg = true;
    EXPECT_FALSE(artgen::packsIntoAtlas(entry));
    entry.jpeg = false;
    // One pixel over the limit; the layout test above covers the limit itself.
    entry.width = artgen::kAtlasLargestPicture + 1;
    EXPECT_FALSE(artgen::packsIntoAtlas(entry));
}
