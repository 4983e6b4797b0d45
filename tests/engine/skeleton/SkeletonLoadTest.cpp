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

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

}  // namespace

TEST(SkeletonLoad, BoneChainWorldTransformsFollowParentsAndLoadScale) {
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
        expectNear({hand->getWorldX(), hand->getWorldY()}, Vec2(120, 40) * scale);
        EXPECT_NEAR(hand->getWorldRotation(), 0, 1e-3f);
        EXPECT_NEAR(hand->getWorldScaleX(), 2, 1e-4f);
        EXPECT_FLOAT_EQ(arm->getData().length, 20 * scale);
    }
}

TEST(SkeletonLoad, MissingFilesGiveNullWithALogLine) {
    LogCapture log;
    EXPECT_EQ(SkeletonAnimation::createWithFile("no/such.json", "no/such.atlas", 1), nullptr);
    EXPECT_TRUE(log.contains("no/such.atlas"));
    std::string assets = MORVANE_SKELETON_ASSETS;
    log.clear();
    EXPECT_EQ(SkeletonAnimation::createWithFile("no/such.json", assets + "/spineboy.atlas", 1), nullptr);
    EXPECT_TRUE(log.contains("no/such.json"));
}

TEST(SkeletonLoad, MalformedOrHostileDataIsRefusedWithALogLine) {
    const std::string good = skeletontest::kSkeletonJson;
    std::string manyBones = R"({"bones":[)";
    for (size_t i = 0; i <= SkeletonJson::kMaxBones; ++i)
        manyBones += (i ? "," : "") + std::string(R"({"name":"b)") + std::to_string(i) + "\"}";
    manyBones += "]}";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not JSON", "{\"bones\": ["},
        {"empty", ""},
        {"no bones", R"({"slots": []})"},
        {"parent after child", R"({"bones":[{"name":"a","parent":"b"},{"name":"b"}]})"},
        {"duplicate bone", R"({"bones":[{"name":"a"},{"name":"a"}]})"},
        {"infinite number", R"({"bones":[{"name":"a","x":1e999}]})"},
        {"wrong type", R"({"bones":[{"name":"a","x":"1"}]})"},
        {"slot on unknown bone", replaced(good, R"("bone": "hand")", R"("bone": "foot")")},
        {"bad colour", replaced(good, "ff0000ff", "red")},
        {"unknown attachment type", replaced(good, R"("type": "boundingbox")", R"("type": "mesh")")},
        {"two-point polygon", replaced(good, "[0, 0, 10, 0, 10, 10]", "[0, 0, 10, 0]")},
        {"keys out of order", replaced(good, R"({"time": 0, "angle": 0}, {"time": 1,)", R"({"time": 1, "angle": 0}, {"time": 0.5,)")},
        {"unknown event", replaced(good, R"("name": "ping", "int": 7)", R"("name": "pong", "int": 7)")},
        {"too many bones", manyBones},
        {"deep nesting", std::string(100000, '[')},
        {"oversized", std::string(SkeletonJson::kMaxFileBytes + 1, ' ')},
    };
    auto atlas = SkeletonAtlas::createFromText(skeletontest::kAtlasText, "/nonexistent/", "test.atlas");
    for (const auto& [name, text] : cases) {
        LogCapture log;
        EXPECT_EQ(SkeletonJson::readText(text, atlas, 1, "case.json"), nullptr) << name;
        EXPECT_TRUE(log.contains("case.json")) << name;
    }
    EXPECT_TRUE(SkeletonJson::readText(good, atlas, 1, "case.json")) << "the unmodified text loads";
}

TEST(SkeletonLoad, MalformedAtlasesAreRefused) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"region before page", "region a 0 0 1 1\n"},
        {"token count", "page p.png\nregion a 0 0 1\n"},
        {"negative size", "page p.png\nregion a 0 0 -1 4\n"},
        {"not a number", "page p.png\nregion a 0 x 1 1\n"},
        {"duplicate region", "page p.png\nregion a 0 0 1 1\nregion a 1 1 1 1\n"},
        {"unknown keyword", "page p.png\nsize 4 4\n"},
    };
    for (const auto& [name, text] : cases) {
        LogCapture log;
        EXPECT_EQ(SkeletonAtlas::createFromText(text, "/nonexistent/", "case.atlas"), nullptr) << name;
        EXPECT_TRUE(log.contains("case.atlas")) << name;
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
    expectNear(polygon[1], {140, 40});
    expectNear(polygon[2], {140, 60});

    Slot* body = node->findSlot("body");
    ASSERT_TRUE(body && body->getAttachment());
    EXPECT_EQ(body->getAttachment()->getType(), AttachmentType::Region);
    // A 10 x 4 box centred on the arm's origin, the arm pointing up with scale 2.
    std::vector<Vec2> box = body->computeWorldVertices();
    ASSERT_EQ(box.size(), 4u);
    expectNear(box[0], {124, -10});
    expectNear(box[2], {116, 10});

    EXPECT_TRUE(node->setAttachment("body", "alt"));
    EXPECT_EQ(body->getAttachment()->getName(), "alt");
    expectNear(body->computeWorldVertices()[0], {122, 8});
    {
        LogCapture log;
        EXPECT_FALSE(node->setAttachment("body", "dress_9"));
        EXPECT_FALSE(node->setAttachment("sleeve", "alt"));
        EXPECT_EQ(log.lines().size(), 2u);
    }
    EXPECT_EQ(body->getAttachment()->getName(), "alt") << "a refused change keeps the attachment";
    EXPECT_TRUE(node->setAttachment("body", ""));
    EXPECT_EQ(body->getAttachment(), nullptr);
    EXPECT_TRUE(body->computeWorldVertices().empty());

    node->setSlotsToSetupPose();
    EXPECT_TRUE(node->setSkin("blue"));
    auto* region = static_cast<const RegionAttachment*>(body->getAttachment());
    EXPECT_EQ(region->path, "blue") << "the skin's own attachment wins";
    EXPECT_EQ(hit->getAttachment()->getName(), "hitbox") << "others come from the default skin";
    LogCapture log;
    EXPECT_FALSE(node->setSkin("green"));
    EXPECT_TRUE(log.contains("green"));
}

TEST(SkeletonLoad, PackagedSkeletonsHoldWhatTheTrialScenesUse) {
    struct Expect {
        const char* json;
        const char* atlas;
        std::vector<const char*> animations, bones, slots, skins;
    };
    const std::vector<Expect> skeletons = {
        {"spineboy.json", "spineboy.atlas", {"walk", "jump", "run"}, {"gunTip"}, {}, {}},
        {"princess_1.json", "princess_1.atlas", {"idle", "wave"}, {}, {"one_balloon_body"}, {}},
        {"skeleton_2.json", "three.atlas", {"hug"}, {}, {"dress_5"}, {}},
        {"swim.json", "swim.atlas",
         {"yongyi_0_normal", "swim_ziyouyong", "swim_wayong", "swim_yangyong", "swim_dieyong"}, {}, {}, {"rw1"}},
    };
    const std::string dir = std::string(MORVANE_SKELETON_ASSETS) + "/";
    for (const Expect& e : skeletons) {
        SCOPED_TRACE(e.json);
        RefPtr<SkeletonAnimation> node = SkeletonAnimation::createWithFile(dir + e.json, dir + e.atlas, 1);
        ASSERT_TRUE(node);
        for (const char* name : e.animations) EXPECT_TRUE(node->getSkeleton().getData().findAnimation(name)) << name;
        for (const char* name : e.bones) EXPECT_TRUE(node->findBone(name)) << name;
        for (const char* name : e.slots) EXPECT_TRUE(node->findSlot(name)) << name;
        for (const char* name : e.skins) EXPECT_TRUE(node->setSkin(name)) << name;
    }
    RefPtr<SkeletonAnimation> girl =
        SkeletonAnimation::createWithFile(dir + "skeleton_2.json", dir + "three.atlas", 1);
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(girl->setAttachment("dress_5", "dress_" + std::to_string(i)));
    RefPtr<SkeletonAnimation> princess =
        SkeletonAnimation::createWithFile(dir + "princess_1.json", dir + "princess_1.atlas", 1);
    const Attachment* balloon = princess->findSlot("one_balloon_body")->getAttachment();
    ASSERT_TRUE(balloon);
    EXPECT_EQ(balloon->getType(), AttachmentType::BoundingBox);
}
