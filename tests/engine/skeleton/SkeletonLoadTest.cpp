// Loading skeleton data and atlases (good, missing, malformed, hostile), bone world
// transforms, skins, slot attachments and their vertices, and the packaged skeletons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkeletonTestData.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonJson.h"

using namespace engine;

namespace {

// Loads skeleton and atlas text, sound and broken, and checks what comes out. Refused input must
// give null and leave a log line naming its source, while accepted input is checked through its
// parsed fields, bone transforms and world vertices. Many broken skeletons are the shared good
// text with one fragment swapped, which ties the refusal to that change. LogCapture objects are
// opened around the calls under test, so the lines they hold belong to those calls. The last test
// loads skeletons from the asset folder instead of inline text.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    // A fragment that is no longer in the text fails the test here. Otherwise the case would go on
    // with the good text and its label would mislead.
    EXPECT_NE(at, std::string::npos) << from;
    // Only the first occurrence is swapped. The guard matters because replace throws when given
    // npos as a position.
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Rotations go through sines and cosines, so positions are compared with a tolerance.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

}  // namespace

TEST(SkeletonLoad, BoneChainWorldTransformsFollowParentsAndLoadScale) {
    // The second pass loads the same text at half size, which must shrink lengths and positions
    // but leave angles and scales alone.
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        auto data = skeletontest::loadTestData(scale);
        ASSERT_TRUE(data);
        Skeleton skeleton(data);
        Bone* arm = skeleton.findBone("arm");
        Bone* hand = skeleton.findBone("hand");
        ASSERT_TRUE(arm && hand);
        EXPECT_EQ(hand->getParent(), arm);
        // The root's scale 2 doubles every offset below it; the load scale shrinks them all.
        expectNear({arm->getWorldX(), arm->getWorldY()}, Vec2(100 + 20, 0) * scale);
        EXPECT_NEAR(arm->getWorldRotation(), 90, 1e-3f);
        // The hand is 40 world units along the arm, which points straight up, so x stays 120 and y
        // becomes 40. At load scale 0.5 this is (60, 20).
        expectNear({hand->getWorldX(), hand->getWorldY()}, Vec2(120, 40) * scale);
        EXPECT_NEAR(hand->getWorldRotation(), 0, 1e-3f);
        // The root's scale reaches the hand through the arm. The load scale must not show up here,
        // since it is already in the offsets.
        EXPECT_NEAR(hand->getWorldScaleX(), 2, 1e-4f);
        // The stored length takes the load scale but not the root's scale, so it is 20 and then
        // 10.
        EXPECT_FLOAT_EQ(arm->getData().length, 20 * scale);
    }
}

TEST(SkeletonLoad, MissingFilesGiveNullWithALogLine) {
    LogCapture log;
    // With both files absent the log has to name the atlas. The second call supplies a real atlas,
    // so the skeleton file is the one that fails.
    EXPECT_EQ(SkeletonAnimation::createWithFile("no/such.json", "no/such.atlas", 1), nullptr);
    EXPECT_TRUE(log.contains("no/such.atlas"));
    std::string assets = MORVANE_SKELETON_ASSETS;
    // Drops the earlier lines, which could otherwise satisfy the next check.
    log.clear();
    EXPECT_EQ(SkeletonAnimation::createWithFile("no/such.json", assets + "/ipad/armature/spineboy.atlas", 1), nullptr);
    EXPECT_TRUE(log.contains("no/such.json"));
}

TEST(SkeletonLoad, MalformedOrHostileDataIsRefusedWithALogLine) {
    const std::string good = skeletontest::kSkeletonJson;
    std::string manyBones = R"({"skeleton":{"spine":"4.0.64"},"bones":[)";
    // The inclusive bound writes kMaxBones + 1 bones, one over the limit, in text that is
    // otherwise well formed.
    for (size_t i = 0; i <= SkeletonJson::kMaxBones; ++i)
        manyBones += (i ? "," : "") + std::string(R"({"name":"b)") + std::to_string(i) + "\"}";
    manyBones += "]}";
    // Each pair is a label for failure messages and the text to refuse. Some cases parse as JSON
    // and break a rule on top of it: a parent must be listed before its child, bone names must be
    // unique, key times must not go backwards, and 1e999 is too large for a double. The nesting
    // case would exhaust the stack of a recursive parser that had no depth limit, and the
    // oversized one is a single byte over the limit.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not JSON", "{\"bones\": ["},
        {"no version", replaced(good, R"("skeleton": {"spine": "3.7.94"},)", "")},
        {"version too old", replaced(good, "3.7.94", "2.1.27")},
        {"version too new", replaced(good, "3.7.94", "4.3.01")},
        {"empty", ""},
        {"no bones", R"({"skeleton":{"spine":"4.0.64"},"slots": []})"},
        {"parent after child", R"({"skeleton":{"spine":"4.0.64"},"bones":[{"name":"a","parent":"b"},{"name":"b"}]})"},
        {"duplicate bone", R"({"skeleton":{"spine":"4.0.64"},"bones":[{"name":"a"},{"name":"a"}]})"},
        {"infinite number", R"({"skeleton":{"spine":"4.0.64"},"bones":[{"name":"a","x":1e999}]})"},
        {"wrong type", R"({"skeleton":{"spine":"4.0.64"},"bones":[{"name":"a","x":"1"}]})"},
        {"slot on unknown bone", replaced(good, R"("bone": "hand")", R"("bone": "foot")")},
        {"bad colour", replaced(good, "ff0000ff", "red")},
        {"unknown attachment type", replaced(good, R"("type": "boundingbox")", R"("type": "hologram")")},
        {"two-point polygon", replaced(good, "[0, 0, 10, 0, 10, 10]", "[0, 0, 10, 0]")},
        {"keys out of order", replaced(good, R"({"time": 0, "angle": 0}, {"time": 1,)", R"({"time": 1, "angle": 0}, {"time": 0.5,)")},
        {"unknown event", replaced(good, R"("name": "ping", "int": 7)", R"("name": "pong", "int": 7)")},
        {"too many bones", manyBones},
        {"deep nesting", std::string(100000, '[')},
        {"oversized", std::string(SkeletonJson::kMaxFileBytes + 1, ' ')},
    };
    // The folder does not exist, yet the atlas is still usable for looking up regions, so these
    // cases need no picture files.
    auto atlas = SkeletonAtlas::createFromText(skeletontest::kAtlasText, "/nonexistent/", "test.atlas");
    for (const auto& [name, text] : cases) {
        // A new capture for each case, so a line logged for one cannot satisfy the check of the
        // next.
        LogCapture log;
        EXPECT_EQ(SkeletonJson::readText(text, atlas, 1, "case.json"), nullptr) << name;
        EXPECT_TRUE(log.contains("case.json")) << name;
    }
    // The control case: the same atlas with the unedited text must load, which shows that the
    // refusals above come from the edits.
    EXPECT_TRUE(SkeletonJson::readText(good, atlas, 1, "case.json")) << "the unmodified text loads";
}

TEST(SkeletonLoad, MalformedAtlasesAreRefused) {
    // The numbers are picked to break one rule at a time. A 4 wide region at x 2 ends at 6 on a 4
    // wide page. An 8 x 4 region fits its 8 x 4 page exactly until it is turned, when it needs 8
    // rows. A trimmed width of 4 at offset 1 reaches 5 in an original of 4. Where a page states no
    // size, its bounds cannot be what is refused.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"too few numbers", "p.png\na\nbounds: 0, 0, 1\n"},
        {"negative size", "p.png\na\nbounds: 0, 0, -1, 4\n"},
        {"not a number", "p.png\na\nxy: 0, x\nsize: 1, 1\n"},
        {"duplicate region", "p.png\na\nbounds: 0, 0, 1, 1\na\nbounds: 1, 1, 1, 1\n"},
        {"outside the stated page", "p.png\nsize: 4, 4\na\nbounds: 2, 2, 4, 4\n"},
        {"rotated outside the page", "p.png\nsize: 8, 4\na\nbounds: 0, 0, 8, 4\nrotate: 90\n"},
        {"odd rotation", "p.png\na\nbounds: 0, 0, 1, 1\nrotate: 45\n"},
        {"trim larger than the original", "p.png\na\nbounds: 0, 0, 4, 4\noffsets: 1, 1, 4, 4\n"},
        {"bad filter", "p.png\nfilter: Blurry, Linear\n"},
        {"page outside the folder", "../p.png\n"},
    };
    for (const auto& [name, text] : cases) {
        LogCapture log;
        // The folder is missing here too, so the log check matters: it requires a message naming
        // the atlas along with the null.
        EXPECT_EQ(SkeletonAtlas::createFromText(text, "/nonexistent/", "case.atlas"), nullptr) << name;
        EXPECT_TRUE(log.contains("case.atlas")) << name;
    }
}

TEST(SkeletonLoad, AtlasPagesAndRegionsInBothKeyStyles) {
    // The older style spreads a region over separate xy, size, orig and offset lines, indents them
    // and writes the quarter turn as true.
    const std::string older = "\npage.png\nsize: 64,32\nformat: RGBA4444\nfilter: Nearest,Linear\nrepeat: xy\n"
                              "arm\n  rotate: true\n  xy: 2, 4\n  size: 10, 20\n  orig: 14, 22\n  offset: 1, 2\n"
                              "  index: -1\nframe\n  rotate: false\n  xy: 30, 0\n  size: 4, 4\n  split: 1, 1, 1, 1\n"
                              "  pad: 0, 0, 0, 0\n  orig: 4, 4\n  offset: 0, 0\n  index: 3\n";
    // The newer style packs the same values: bounds is xy then size, and offsets is offset then
    // orig. Key order differs from the older text, and the unknown key extra must be skipped
    // without refusing the atlas.
    const std::string newer = "page.png\nsize: 64, 32\nformat: RGBA4444\nfilter: Nearest, Linear\nrepeat: xy\npma: true\n"
                              "arm\nbounds: 2, 4, 10, 20\noffsets: 1, 2, 14, 22\nrotate: 90\n"
                              "frame\nindex: 3\nbounds: 30, 0, 4, 4\nsplit: 1, 1, 1, 1\npad: 0, 0, 0, 0\nextra: 7\n";
    // Both texts go through the same checks, so the two styles must produce equal regions.
    for (const std::string* text : {&older, &newer}) {
        auto atlas = SkeletonAtlas::createFromText(*text, "/nonexistent/", "both.atlas");
        ASSERT_TRUE(atlas);
        ASSERT_EQ(atlas->getPages().size(), 1u);
        const AtlasPage& page = atlas->getPages()[0];
        EXPECT_EQ(page.file, "page.png");
        EXPECT_EQ(page.format, "RGBA4444");
        EXPECT_EQ(page.minFilter, AtlasFilter::Nearest);
        EXPECT_TRUE(page.repeatX && page.repeatY);
        EXPECT_FLOAT_EQ(page.pixelSize.width, 64);
        // Only the newer text has a pma line. Without one the page counts as not premultiplied.
        EXPECT_EQ(page.premultipliedAlpha, text == &newer);
        const AtlasRegion* arm = atlas->findRegion("arm");
        ASSERT_TRUE(arm);
        // Both true and 90 end up as 90 degrees.
        EXPECT_EQ(arm->degrees, 90);
        EXPECT_EQ(arm->x, 2);
        // Width and height stay as written, before turning, and are not swapped for a rotated
        // region.
        EXPECT_EQ(arm->width, 10);
        EXPECT_EQ(arm->height, 20);
        EXPECT_EQ(arm->originalWidth, 14);
        EXPECT_EQ(arm->offsetY, 2);
        // Regions can share a name and differ by index, so the lookup takes both.
        const AtlasRegion* frame = atlas->findRegion("frame", 3);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->splits, std::vector<int>({1, 1, 1, 1}));
        EXPECT_EQ(frame->pads.size(), 4u);
        // The index must match exactly; -1 does not stand for whichever frame is there.
        EXPECT_EQ(atlas->findRegion("frame", -1), nullptr);
    }
}

TEST(SkeletonLoad, SlotAttachmentsSkinsAndWorldVertices) {
    RefPtr<SkeletonAnimation> node = skeletontest::makeTestNode();
    ASSERT_TRUE(node);
    Slot* hit = node->findSlot("hit");
    ASSERT_TRUE(hit && hit->getAttachment());
    EXPECT_EQ(hit->getAttachment()->getType(), AttachmentType::BoundingBox);
    EXPECT_EQ(hit->getAttachment()->getName(), "hitbox");
    // The hand sits at (120, 40), unrotated, scaled 2.
    std::vector<Vec2> polygon = hit->computeWorldVertices();
    ASSERT_EQ(polygon.size(), 3u);
    // Local point (10, 0) doubled is (20, 0), which added to the hand's position gives (140, 40).
    expectNear(polygon[1], {140, 40});
    expectNear(polygon[2], {140, 60});

    Slot* body = node->findSlot("body");
    ASSERT_TRUE(body && body->getAttachment());
    EXPECT_EQ(body->getAttachment()->getType(), AttachmentType::Region);
    // A 10 x 4 box centred on the arm's origin, the arm pointing up with scale 2.
    std::vector<Vec2> box = body->computeWorldVertices();
    ASSERT_EQ(box.size(), 4u);
    // The lower left corner (-5, -2) doubles to (-10, -4), and the quarter turn maps (x, y) to
    // (-y, x), giving (4, -10). Added to the arm's origin (120, 0) that is (124, -10).
    expectNear(box[0], {124, -10});
    // The third vertex is the opposite corner: (5, 2) becomes (10, 4), then (-4, 10), then (116,
    // 10).
    expectNear(box[2], {116, 10});

    EXPECT_TRUE(node->setAttachment("body", "alt"));
    EXPECT_EQ(body->getAttachment()->getName(), "alt");
    // Undoing the arm's transform puts this corner at local (4, -1), so the vertices follow the
    // new attachment's own placement and size.
    expectNear(body->computeWorldVertices()[0], {122, 8});
    {
        LogCapture log;
        EXPECT_FALSE(node->setAttachment("body", "dress_9"));
        EXPECT_FALSE(node->setAttachment("sleeve", "alt"));
        // An unknown attachment and an unknown slot each log exactly one line.
        EXPECT_EQ(log.lines().size(), 2u);
    }
    EXPECT_EQ(body->getAttachment()->getName(), "alt") << "a refused change keeps the attachment";
    EXPECT_TRUE(node->setAttachment("body", ""));
    EXPECT_EQ(body->getAttachment(), nullptr);
    // A slot with nothing attached yields an empty list, so callers need no null check before
    // asking for vertices.
    EXPECT_TRUE(body->computeWorldVertices().empty());

    // The body was left bare above. Its setup attachment has to be back before the skin changes,
    // so there is something for the new skin to replace.
    node->setSlotsToSetupPose();
    EXPECT_TRUE(node->setSkin("blue"));
    // The cast is unchecked and relies on the blue skin supplying a region for this slot. The path
    // tells its attachment apart from the default skin's.
    auto* region = static_cast<const RegionAttachment*>(body->getAttachment());
    EXPECT_EQ(region->path, "blue") << "the skin's own attachment wins";
    EXPECT_EQ(hit->getAttachment()->getName(), "hitbox") << "others come from the default skin";
    LogCapture log;
    EXPECT_FALSE(node->setSkin("green"));
    EXPECT_TRUE(log.contains("green"));
}

TEST(SkeletonLoad, PackagedSkeletonsHoldWhatTheTrialScenesUse) {
    // Names that must be found in one packaged skeleton. An empty list means there is nothing to
    // check of that kind.
    struct Expect {
        const char* json;
        const char* atlas;
        std::vector<const char*> animations, bones, slots, skins;
    };
    const std::vector<Expect> skeletons = {
        {"ipad/armature/spineboy.json", "ipad/armature/spineboy.atlas", {"walk", "jump", "run"}, {"gunTip"}, {}, {}},
        {"armature/spineboy.json", "armature/spineboy.atlas", {"walk", "jump", "run"}, {"gunTip"}, {}, {}},
        {"ipad/armature/princess_1.json", "ipad/armature/princess_1.atlas", {"idle", "wave"}, {}, {"one_balloon_body"}, {}},
        {"ipad/armature/skeleton_2.json", "ipad/armature/three.atlas", {"hug"}, {}, {"dress_5"}, {}},
        {"Skeletal_animation/swim/skeleton.json", "Skeletal_animation/swim/swim.atlas",
         {"yongyi_0_normal", "swim_ziyouyong", "swim_wayong", "swim_yangyong", "swim_dieyong"}, {}, {}, {"rw1"}},
    };
    const std::string dir = std::string(MORVANE_SKELETON_ASSETS) + "/";
    for (const Expect& e : skeletons) {
        SCOPED_TRACE(e.json);
        // Opened before loading, so a complaint about an absent region or picture is caught even
        // when the node itself is created.
        LogCapture log;
        RefPtr<SkeletonAnimation> node = SkeletonAnimation::createWithFile(dir + e.json, dir + e.atlas, 1);
        ASSERT_TRUE(node);
        EXPECT_TRUE(log.lines().empty()) << "every region and picture is there";
        for (const char* name : e.animations) EXPECT_TRUE(node->getSkeleton().getData().findAnimation(name)) << name;
        for (const char* name : e.bones) EXPECT_TRUE(node->findBone(name)) << name;
        for (const char* name : e.slots) EXPECT_TRUE(node->findSlot(name)) << name;
        // Skins are checked by applying them, which also exercises the switch on real data.
        for (const char* name : e.skins) EXPECT_TRUE(node->setSkin(name)) << name;
    }
    RefPtr<SkeletonAnimation> girl =
        SkeletonAnimation::createWithFile(dir + "ipad/armature/skeleton_2.json", dir + "ipad/armature/three.atlas", 1);
    // One slot accepts several differently named attachments, dress_1 to dress_4, so a change of
    // dress needs no change of slot.
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(girl->setAttachment("dress_5", "dress_" + std::to_string(i)));
    RefPtr<SkeletonAnimation> princess = SkeletonAnimation::createWithFile(dir + "ipad/armature/princess_1.json",
                                                                           dir + "ipad/armature/princess_1.atlas", 1);
    // The state-machine skeleton carries what the runtime must handle beyond regions.
    const SkeletonData& data = princess->getSkeleton().getData();
    EXPECT_EQ(princess->findSlot("body")->getAttachment()->getType(), AttachmentType::Mesh);
    // A weighted mesh takes its vertices from several bones instead of just the slot's, a separate
    // path when world vertices are computed.
    EXPECT_TRUE(static_cast<const MeshAttachment*>(princess->findSlot("body")->getAttachment())->isWeighted());
    EXPECT_EQ(princess->findSlot("one_balloon")->getAttachment()->getType(), AttachmentType::Mesh);
    EXPECT_EQ(data.ikConstraints.size(), 1u);
    const Attachment* balloon = princess->findSlot("one_balloon_body")->getAttachment();
    // Stops the test before the null pointer would be used on the next line.
    ASSERT_TRUE(balloon);
    EXPECT_EQ(balloon->getType(), AttachmentType::BoundingBox);
}
