// Poses worked out by hand: two-bone IK reaching a point, a vertex weighted between two
// bones, a bezier key between keys, rotation across the 180-degree seam, a draw-order key,
// and one small skeleton written in both dialects posing alike.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonJson.h"

using namespace engine;

namespace {

// Reads the text with no atlas and at scale 1, then builds a node over the result. It uses
// EXPECT_TRUE because a gtest ASSERT cannot return out of a function that yields a value. A
// refused text therefore fails the test and comes back as null, and callers need their own
// ASSERT_TRUE before touching the node.
RefPtr<SkeletonAnimation> load(const std::string& json) {
    auto data = SkeletonJson::readText(json, nullptr, 1, "pose.json");
    EXPECT_TRUE(data) << json;
    if (!data) return nullptr;
    return SkeletonAnimation::createWithData(data);
}

// Checks the two axes separately, so a failure names the coordinate that is off. The tolerance
// bounds each axis, not the distance between the points.
void expectNear(Vec2 actual, Vec2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// Degrees on the circle: 180 and -180 are the same direction.
float circleDistance(float a, float b) {
    // The fmod drops whole turns and the next line takes the shorter way round, so the result lies
    // in 0 to 180. For 170 and -170 the difference is 340, which becomes 20; for 180 and -180 it
    // is 360, which becomes 0.
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180 ? 360 - d : d;
}

// A bone extends along its own x axis, so its far end is the local point (length, 0) carried
// through the world transform.
Vec2 tip(const Bone& bone) { return bone.localToWorld({bone.getData().length, 0}); }

}  // namespace

TEST(SkeletonPose, TwoBoneIkReachesTheTargetOnTheChosenSide) {
    // Two 10-long bones from the origin and a target at (10, 10): the triangle 10, 10,
    // 14.14 has 45 degrees at the shoulder, so the elbow sits at (10, 0) bending one way
    // and at (0, 10) bending the other.
    const std::string json = R"({"skeleton": {"spine": "4.1.20"},
      "bones": [{"name": "root"}, {"name": "upper", "parent": "root", "rotation": 30, "length": 10},
                {"name": "lower", "parent": "upper", "x": 10, "rotation": -20, "length": 10},
                {"name": "goal", "parent": "root", "x": 10, "y": 10}],
      "ik": [{"name": "arm", "bones": ["upper", "lower"], "target": "goal", "bendPositive": BEND}]})";
    // One row for each bend direction. The lower bone's angle is a world rotation, so it already
    // includes the upper bone's turn.
    struct Case {
        const char* bend;
        Vec2 elbow;
        float upper, lower;  // world rotations
    };
    // With the elbow at (10, 0) the upper bone lies flat at 0 degrees and the lower one points
    // straight up at 90 to reach (10, 10). With the elbow at (0, 10) the two angles swap.
    for (const Case& c : {Case{"true", {10, 0}, 0, 90}, Case{"false", {0, 10}, 90, 0}}) {
        SCOPED_TRACE(c.bend);
        std::string text = json;
        // The template is not valid JSON until BEND is replaced by true or false. The search is
        // case-sensitive, so it passes over the key bendPositive, and working on a copy leaves the
        // template whole for the next case.
        text.replace(text.find("BEND"), 4, c.bend);
        // No update follows the load, so the checks below also need a new node to have its
        // constraints solved and its world transforms ready.
        RefPtr<SkeletonAnimation> node = load(text);
        ASSERT_TRUE(node);
        const Bone& upper = *node->findBone("upper");
        const Bone& lower = *node->findBone("lower");
        expectNear({lower.getWorldX(), lower.getWorldY()}, c.elbow);
        EXPECT_LT(circleDistance(upper.getWorldRotation(), c.upper), 1e-2f);
        EXPECT_LT(circleDistance(lower.getWorldRotation(), c.lower), 1e-2f);
        // The tip must land on the goal whichever side the elbow takes; this catches a solution
        // with a plausible elbow but a wrong second bone.
        expectNear(tip(lower), {10, 10});
        // The animated local values stay; only the applied ones follow the constraint.
        EXPECT_FLOAT_EQ(upper.rotation, 30);
    }
}

TEST(SkeletonPose, OneBoneIkWithHalfMixTurnsHalfWay) {
    RefPtr<SkeletonAnimation> node = load(R"({"skeleton": {"spine": "3.8.99"},
      "bones": [{"name": "root"}, {"name": "aim", "parent": "root", "length": 5},
                {"name": "goal", "parent": "root", "y": 10}],
      "ik": [{"name": "look", "bones": ["aim"], "target": "goal", "mix": 0.5}]})");
    ASSERT_TRUE(node);
    EXPECT_NEAR(node->findBone("aim")->getWorldRotation(), 45, 1e-3f);
}

// Each weighted vertex is written as a bone count, then a bone index, x, y and weight for each of
// those bones. The first one reads 2, then (1, 4, 2, 0.25) and (2, 2, 1, 0.75), where index 1 is a
// and 2 is b. The slot hangs on root, yet the points follow the bones they name.
TEST(SkeletonPose, WeightedVertexFollowsBothBonesByItsWeights) {
    // Bone a at the origin, bone b at (10, 0) turned 90 degrees. The vertex is (4, 2) in a
    // with weight 0.25 and (2, 1) in b with weight 0.75: world (4, 2) and (9, 2), blended
    // (7.75, 2). With b keyed a further 90 degrees, b's point is (8, -1): (7, -0.25).
    RefPtr<SkeletonAnimation> node = load(R"({"skeleton": {"spine": "4.0.64"},
      "bones": [{"name": "root"}, {"name": "a", "parent": "root"},
                {"name": "b", "parent": "root", "x": 10, "rotation": 90}],
      "slots": [{"name": "skin", "bone": "root", "attachment": "m"}],
      "skins": [{"name": "default", "attachments": {"skin": {"m": {"type": "mesh",
        "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2], "hull": 3,
        "vertices": [2, 1, 4, 2, 0.25, 2, 2, 1, 0.75,  1, 1, 0, 0, 1,  1, 2, 5, 5, 1]}}}}],
      "animations": {"turn": {"bones": {"b": {"rotate": [{"value": 90}]}}}}})");
    ASSERT_TRUE(node);
    Slot* slot = node->findSlot("skin");
    ASSERT_TRUE(slot && slot->getAttachment());
    EXPECT_EQ(slot->getAttachment()->getType(), AttachmentType::Mesh);
    // For the first vertex b turns (2, 1) into (-1, 2) and moves it to (9, 2). The blend is then
    // 0.25 * 4 + 0.75 * 9 = 7.75 for x and 2 for y.
    std::vector<Vec2> v = slot->computeWorldVertices();
    ASSERT_EQ(v.size(), 3u);
    expectNear(v[0], {7.75f, 2});
    expectNear(v[1], {0, 0});
    // This vertex belongs to b alone. Its local (5, 5) turns into (-5, 5) and shifts by 10, so it
    // lands on (5, 5) again; equal numbers here do not mean that the bone was skipped.
    expectNear(v[2], {5, 5});
    node->setAnimation(0, "turn", false);
    // A step of zero applies the key at time 0 without moving on. The keyed 90 is added to b's
    // setup rotation of 90, so b stands at 180 degrees and (2, 1) becomes (-2, -1) before the
    // shift.
    node->update(0);
    expectNear(slot->computeWorldVertices()[0], {7, -0.25f});
}

TEST(SkeletonPose, WeightsThatDoNotAddUpAndIndexesOutOfRangeAreRefused) {
    const std::string good = R"({"skeleton": {"spine": "4.0.64"},
      "bones": [{"name": "root"}, {"name": "a", "parent": "root"}],
      "slots": [{"name": "s", "bone": "root"}],
      "skins": [{"name": "default", "attachments": {"s": {"m": {"type": "mesh",
        "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2],
        "vertices": [2, 0, 0, 0, 0.5, 1, 0, 0, 0.5, 1, 1, 1, 0, 1, 1, 0, 0, 1, 1]}}}}]})";
    // Replaces the first occurrence only, in a copy. The from text must occur in the good JSON:
    // otherwise find gives npos and replace throws std::out_of_range, so change the two together.
    auto swap = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Each case spoils one thing. The weights add up to 0.9, bone 7 is named where only 0 and 1
    // exist, triangle index 3 is used with vertices 0 to 2, the last vertex lacks its weight, and
    // the skin names slot t where only s is declared.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"weights 0.5 + 0.4", swap("1, 0, 0, 0.5, 1, 1", "1, 0, 0, 0.4, 1, 1")},
        {"bone index out of range", swap("[2, 0, 0, 0, 0.5, 1,", "[2, 0, 0, 0, 0.5, 7,")},
        {"triangle index out of range", swap("[0, 1, 2]", "[0, 1, 3]")},
        {"vertices cut short", swap(", 0, 0, 1, 1]}", ", 0, 0, 1]}")},
        {"unknown skin slot", swap(R"("s": {"m")", R"("t": {"m")")},
    };
    // The unspoiled text has to load first; without this, a mistake in the shared JSON would make
    // every refusal below pass for the wrong reason.
    EXPECT_TRUE(SkeletonJson::readText(good, nullptr, 1, "case.json"));
    for (const auto& [name, text] : cases) {
        // A new capture for each case keeps a message from an earlier one from satisfying the
        // check on the log.
        LogCapture log;
        EXPECT_EQ(SkeletonJson::readText(text, nullptr, 1, "case.json"), nullptr) << name;
        // The refusal must also be reported under the source name given to the reader, so that a
        // user can tell which file was bad.
        EXPECT_TRUE(log.contains("case.json")) << name;
    }
}

TEST(SkeletonPose, BezierKeyAndTheSeamInBothDialects) {
    // Handles at a third and two thirds of the time make time follow the curve parameter,
    // so with both value handles at the start value 0 the value is 100 s^3: 12.5 at half
    // time. The arm goes 170 to 190 (written -170 in the older dialect, which turns the
    // short way between keys): 180 at half time, 175 at a quarter.
    const std::string older = R"({"skeleton": {"spine": "3.7.94"},
      "bones": [{"name": "root"}, {"name": "ease", "parent": "root"}, {"name": "arm", "parent": "root"}],
      "animations": {"go": {"bones": {
        "ease": {"rotate": [{"time": 0, "angle": 0, "curve": [0.3333333, 0, 0.6666667, 0]}, {"time": 1, "angle": 100}]},
        "arm": {"rotate": [{"time": 0, "angle": 170}, {"time": 1, "angle": -170}]}}}}})";
    // The same four curve numbers suit both dialects only because the keys are one second apart
    // and the value starts at 0: handles given as fractions and handles given as absolute time and
    // value then coincide. With another span or start value the two texts would need different
    // numbers.
    const std::string newer = R"({"skeleton": {"spine": "4.2.11"},
      "bones": [{"name": "root"}, {"name": "ease", "parent": "root"}, {"name": "arm", "parent": "root"}],
      "animations": {"go": {"bones": {
        "ease": {"rotate": [{"curve": [0.3333333, 0, 0.6666667, 0]}, {"time": 1, "value": 100}]},
        "arm": {"rotate": [{"value": 170}, {"time": 1, "value": 190}]}}}}})";
    for (const std::string* text : {&older, &newer}) {
        SCOPED_TRACE(text == &older ? "older" : "newer");
        RefPtr<SkeletonAnimation> node = load(*text);
        ASSERT_TRUE(node);
        struct Sample {
            float time, ease, arm;
        };
        // For ease, 100 s^3 gives 1.5625, 12.5 and 42.1875 at the three times. The arm moves
        // evenly over 20 degrees, so it gains 5 with each quarter: 175, 180, 185.
        for (const Sample& s : {Sample{0.25f, 1.5625f, 175}, Sample{0.5f, 12.5f, 180}, Sample{0.75f, 42.1875f, 185}}) {
            // The reset and the restarted track make each sample independent, so the step passed
            // to update is the time in the animation and not an addition to the previous sample.
            node->setToSetupPose();
            node->setAnimation(0, "go", false);
            node->update(s.time);
            EXPECT_NEAR(node->findBone("ease")->rotation, s.ease, 0.02f) << s.time;
            // Past the seam, 185 may be reported as -175. Comparing on the circle accepts both,
            // while an arm that went the long way round, through 0, would still fail.
            EXPECT_LT(circleDistance(node->findBone("arm")->getWorldRotation(), s.arm), 1e-3f) << s.time;
        }
    }
}

// An offset counts places from the setup order. Slot a moves from place 0 to place 2, and b, c and
// d fill the free places in their old order, giving bcad.
TEST(SkeletonPose, DrawOrderKeyMovesASlotAndTheSetupPoseRestoresIt) {
    RefPtr<SkeletonAnimation> node = load(R"({"skeleton": {"spine": "3.8.99"},
      "bones": [{"name": "root"}],
      "slots": [{"name": "a", "bone": "root"}, {"name": "b", "bone": "root"}, {"name": "c", "bone": "root"},
                {"name": "d", "bone": "root"}],
      "animations": {"swap": {"drawOrder": [{"time": 0.5, "offsets": [{"slot": "a", "offset": 2}]},
                                            {"time": 1}]}}})");
    ASSERT_TRUE(node);
    // Joins the one-letter slot names in drawing order, so a whole order can be compared as one
    // short string.
    auto order = [&] {
        std::string names;
        for (const Slot* slot : node->getSkeleton().getDrawOrder()) names += slot->getName();
        return names;
    };
    node->setAnimation(0, "swap", false);
    node->update(0.25f);
    EXPECT_EQ(order(), "abcd") << "before the key";
    // Steps add up: the track is now at 0.75, past the key at 0.5. The next step takes it to 1.25,
    // beyond the last key, and as the animation does not loop that key stays in force.
    node->update(0.5f);
    EXPECT_EQ(order(), "bcad");
    node->update(0.5f);
    EXPECT_EQ(order(), "abcd") << "a key without offsets is the setup order";
    // Starting the animation again sets the track back to 0, so 0.6 falls between the two keys and
    // the changed order returns. This gives the reset below something to undo.
    node->setAnimation(0, "swap", false);
    node->update(0.6f);
    EXPECT_EQ(order(), "bcad");
    // No update comes after this call; resetting the slots must restore the drawing order by
    // itself, not just colours and attachments.
    node->setSlotsToSetupPose();
    EXPECT_EQ(order(), "abcd");
}

TEST(SkeletonPose, OneSkeletonInBothDialectsPosesAlike) {
    // Translate, scale, shear, colour, two-colour, deform, IK and transform mixes and a
    // stepped key, keyed alike in each dialect's own words.
    const std::string older = R"({"skeleton": {"spine": "3.8.99"},
      "bones": [{"name": "root"}, {"name": "hip", "parent": "root", "x": 5, "length": 8},
                {"name": "knee", "parent": "hip", "x": 8, "length": 8, "transform": "noScale"},
                {"name": "goal", "parent": "root", "x": 6, "y": -9}, {"name": "copy", "parent": "root"}],
      "slots": [{"name": "leg", "bone": "hip", "attachment": "m", "color": "ff8040ff", "dark": "102030"}],
      "ik": [{"name": "reach", "bones": ["hip", "knee"], "target": "goal", "mix": 0.5}],
      "transform": [{"name": "follow", "bones": ["copy"], "target": "knee", "rotation": 10, "x": 2,
                     "rotateMix": 0.5, "translateMix": 1, "scaleMix": 0, "shearMix": 0}],
      "skins": {"default": {"leg": {"m": {"type": "mesh", "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2],
                                          "vertices": [0, 0, 4, 0, 0, 4], "hull": 3}}}},
      "animations": {"walk": {
        "bones": {"hip": {"translate": [{"time": 0, "x": 0, "y": 0, "curve": "stepped"}, {"time": 1, "x": 4, "y": 2}],
                          "scale": [{"time": 0, "x": 1, "y": 1}, {"time": 1, "x": 2, "y": 0.5}],
                          "shear": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 10, "y": -20}]}},
        "slots": {"leg": {"twoColor": [{"time": 0, "light": "ffffffff", "dark": "000000"},
                                       {"time": 1, "light": "00000080", "dark": "ffffff"}]}},
        "ik": {"reach": [{"time": 0, "mix": 0}, {"time": 1, "mix": 1, "bendPositive": false}]},
        "transform": {"follow": [{"time": 0, "rotateMix": 0, "translateMix": 0}, {"time": 1, "rotateMix": 1, "translateMix": 1}]},
        "deform": {"default": {"leg": {"m": [{"time": 0}, {"time": 1, "offset": 2, "vertices": [2, 2]}]}}}
      }}})";
    // The newer text relies on defaults where the older one spells values out. A key without a
    // time is at 0, an empty scaley key means 1, and the follow key with only a time means full
    // mixes. The lone mixX of 0 has to hold for y too, or it would not match translateMix 0.
    const std::string newer = R"({"skeleton": {"spine": "4.1.23"},
      "bones": [{"name": "root"}, {"name": "hip", "parent": "root", "x": 5, "length": 8},
                {"name": "knee", "parent": "hip", "x": 8, "length": 8, "inherit": "noScale"},
                {"name": "goal", "parent": "root", "x": 6, "y": -9}, {"name": "copy", "parent": "root"}],
      "slots": [{"name": "leg", "bone": "hip", "attachment": "m", "color": "ff8040ff", "dark": "102030"}],
      "ik": [{"name": "reach", "bones": ["hip", "knee"], "target": "goal", "mix": 0.5}],
      "transform": [{"name": "follow", "bones": ["copy"], "target": "knee", "rotation": 10, "x": 2,
                     "mixRotate": 0.5, "mixScaleX": 0, "mixShearY": 0}],
      "skins": [{"name": "default", "attachments": {"leg": {"m": {"type": "mesh", "uvs": [0, 0, 1, 0, 0, 1],
                 "triangles": [0, 1, 2], "vertices": [0, 0, 4, 0, 0, 4], "hull": 3}}}}],
      "animations": {"walk": {
        "bones": {"hip": {"translate": [{"curve": "stepped"}, {"time": 1, "x": 4, "y": 2}],
                          "scalex": [{"value": 1}, {"time": 1, "value": 2}],
                          "scaley": [{}, {"time": 1, "value": 0.5}],
                          "shear": [{}, {"time": 1, "x": 10, "y": -20}]}},
        "slots": {"leg": {"rgba2": [{"light": "ffffffff", "dark": "000000"},
                                    {"time": 1, "light": "00000080", "dark": "ffffff"}]}},
        "ik": {"reach": [{"mix": 0}, {"time": 1, "bendPositive": false}]},
        "transform": {"follow": [{"mixRotate": 0, "mixX": 0}, {"time": 1}]},
        "attachments": {"default": {"leg": {"m": {"deform": [{}, {"time": 1, "offset": 2, "vertices": [2, 2]}]}}}}
      }}})";
    RefPtr<SkeletonAnimation> a = load(older), b = load(newer);
    ASSERT_TRUE(a && b);
    // Both ends and two times between. At 0.3 and 0.7 the stepped translation must still hold its
    // first key while scale, shear, colours and mixes are part of the way.
    for (float time : {0.0f, 0.3f, 0.7f, 1.0f}) {
        SCOPED_TRACE(time);
        for (SkeletonAnimation* node : {a.get(), b.get()}) {
            node->setToSetupPose();
            node->setAnimation(0, "walk", false);
            node->update(time);
        }
        // Bones are paired by index, which works because both texts list the same five bones in
        // the same order. Keep them in step when adding one.
        for (size_t i = 0; i < a->getSkeleton().getBones().size(); ++i) {
            const AffineTransform& x = a->getSkeleton().getBones()[i]->getWorldTransform();
            const AffineTransform& y = b->getSkeleton().getBones()[i]->getWorldTransform();
            EXPECT_NEAR(x.a, y.a, 1e-4f) << i;
            EXPECT_NEAR(x.b, y.b, 1e-4f) << i;
            EXPECT_NEAR(x.c, y.c, 1e-4f) << i;
            EXPECT_NEAR(x.d, y.d, 1e-4f) << i;
            EXPECT_NEAR(x.tx, y.tx, 1e-3f) << i;
            EXPECT_NEAR(x.ty, y.ty, 1e-3f) << i;
        }
        const Slot& sa = *a->findSlot("leg");
        const Slot& sb = *b->findSlot("leg");
        EXPECT_NEAR(sa.color.a, sb.color.a, 1e-4f);
        EXPECT_NEAR(sa.color.r, sb.color.r, 1e-4f);
        EXPECT_NEAR(sa.darkColor.g, sb.darkColor.g, 1e-4f);
        const std::vector<Vec2> va = sa.computeWorldVertices(), vb = sb.computeWorldVertices();
        // This is an ASSERT because the loop below indexes both lists by the size of the first.
        ASSERT_EQ(va.size(), vb.size());
        for (size_t i = 0; i < va.size(); ++i) expectNear(va[i], vb[i]);
    }
    // At the end: hip moved by (4, 2), the colour went to the second key.
    EXPECT_NEAR(a->findBone("hip")->x, 9, 1e-4f);
    // The light colour 00000080 ends in the alpha byte 80, which is 128 of 255. The keyed colour
    // replaces the setup alpha of ff.
    EXPECT_NEAR(a->findSlot("leg")->color.a, 128 / 255.0f, 1e-3f);
    // Deform numbers run x, y for each vertex, so offset 2 skips the first vertex and index 3 is
    // the second vertex's y. That y is 0 in the setup, so the keyed 2 is also the final value.
    EXPECT_NEAR(a->findSlot("leg")->deform[3], 2, 1e-4f);
}

// Empty key lists must load, and applying them must leave the setup values alone. The constraint's
// own mix is 0, so it does not turn the bone either.
TEST(SkeletonPose, TimelinesWithoutKeysChangeNothing) {
    RefPtr<SkeletonAnimation> node = load(R"({"skeleton": {"spine": "4.1.23"},
      "bones": [{"name": "root"}, {"name": "b", "parent": "root", "rotation": 30}],
      "slots": [{"name": "s", "bone": "b"}],
      "ik": [{"name": "k", "bones": ["b"], "target": "root", "mix": 0}],
      "animations": {"empty": {"bones": {"b": {"rotate": [], "translate": []}}, "slots": {"s": {"rgba": []}},
                               "ik": {"k": []}, "drawOrder": []}}})");
    ASSERT_TRUE(node);
    // With no keys there is nothing to give the animation a length, so looping it also exercises a
    // duration of zero, where wrapping the time must not spoil the pose.
    node->setAnimation(0, "empty", true);
    node->update(0.5f);
    EXPECT_FLOAT_EQ(node->findBone("b")->rotation, 30);
    EXPECT_FLOAT_EQ(node->findSlot("s")->color.a, 1);
}

// One second holds about 1e30 loops of 1e-30 seconds, far beyond the roughly 2.1e9 that an int can
// hold, so the count has to be limited before it is handed to the listener.
TEST(SkeletonPose, NearZeroDurationLoopCountsStayDefined) {
    // A looping animation whose duration is tiny: billions of loops pass in one step.
    RefPtr<SkeletonAnimation> node = load(R"({"skeleton": {"spine": "4.1.23"},
      "bones": [{"name": "root"}],
      "events": {"tick": {}},
      "animations": {"blink": {"events": [{"time": 1e-30, "name": "tick"}]}}})");
    ASSERT_TRUE(node);
    int completes = 0, events = 0;
    node->setCompleteListener([&](int, int loops) {
        ++completes;
        // A count that overflowed could arrive as zero or negative; this catches it in the
        // callback itself.
        EXPECT_GT(loops, 0);
    });
    node->setEventListener([&](int, const SkeletonEvent&) { ++events; });
    node->setAnimation(0, "blink", true);
    for (int i = 0; i < 5; ++i) node->update(1);
    // One completion call for each of the five updates, however many loops each of them covered.
    EXPECT_EQ(completes, 5);
    EXPECT_LE(events, 5 * 1001) << "events of at most the last thousand loops per step";
}

TEST(SkeletonPose, TransformModesTakeOnlyTheirPartOfTheParent) {
    // The parent turns 90 degrees and scales 2 by 3; a second parent mirrors its y axis.
    const std::string json = R"({"skeleton": {"spine": "4.1.23"},
      "bones": [{"name": "root"}, {"name": "p", "parent": "root", "rotation": 90, "scaleX": 2, "scaleY": 3},
                {"name": "c", "parent": "p", "x": 1, "transform": "MODE"},
                {"name": "m", "parent": "root", "scaleY": -1}, {"name": "d", "parent": "m", "transform": "MODE"}]})";
    struct Case {
        const char* mode;
        float rotation, scaleX, scaleY;
        float mirroredD;  // the y axis' y of the child of the mirrored parent
    };
    // The mirrored parent's y axis points down. Modes that keep reflection pass that on as -1,
    // noScale among them, since it drops the size but not the sign. The modes that refuse
    // reflection give 1, as does onlyTranslation, which takes no axes from the parent at all.
    const Case cases[] = {{"normal", 90, 2, 3, -1},          {"onlyTranslation", 0, 1, 1, 1},
                          {"noRotationOrReflection", 0, 2, 3, 1}, {"noScale", 90, 1, 1, -1},
                          {"noScaleOrReflection", 90, 1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        std::string text = json;
        // Replaces both placeholders, c's and d's. The loop ends because no mode name contains
        // MODE.
        for (size_t at; (at = text.find("MODE")) != std::string::npos;) text.replace(at, 4, c.mode);
        RefPtr<SkeletonAnimation> node = load(text);
        ASSERT_TRUE(node);
        const Bone& child = *node->findBone("c");
        // The child's x of 1 is doubled by the parent's scale and then turned 90 degrees, which
        // puts it at (0, 2) in every mode.
        expectNear({child.getWorldX(), child.getWorldY()}, {0, 2});  // the position always follows
        EXPECT_LT(circleDistance(child.getWorldRotation(), c.rotation), 1e-3f);
        EXPECT_NEAR(child.getWorldScaleX(), c.scaleX, 1e-4f);
        EXPECT_NEAR(child.getWorldScaleY(), c.scaleY, 1e-4f);
        EXPECT_NEAR(node->findBone("d")->getWorldTransform().d, c.mirroredD, 1e-4f);
    }
}

TEST(SkeletonPose, TransformConstraintCopiesTheTargetWithOffsets) {
    // The target sits at (10, 5) turned 30 degrees; the bone takes its turn plus 10 and the
    // point 2 along the target's x axis: (10 + 2 cos 30, 5 + 2 sin 30).
    RefPtr<SkeletonAnimation> node = load(R"({"skeleton": {"spine": "3.8.99"},
      "bones": [{"name": "root"}, {"name": "t", "parent": "root", "x": 10, "y": 5, "rotation": 30},
                {"name": "b", "parent": "root", "scaleX": 2}],
      "transform": [{"name": "copy", "bones": ["b"], "target": "t", "rotation": 10, "x": 2,
                     "scaleMix": 0, "shearMix": 0}]})");
    ASSERT_TRUE(node);
    const Bone& bone = *node->findBone("b");
    // The mixes for rotation and translation are left out of the JSON and count as 1, so the bone
    // takes the whole 30 + 10 and nothing of its own 0 remains.
    EXPECT_NEAR(bone.getWorldRotation(), 40, 1e-3f);
    expectNear({bone.getWorldX(), bone.getWorldY()}, {11.7320508f, 6});
    EXPECT_NEAR(bone.getWorldScaleX(), 2, 1e-4f) << "scale mix 0 keeps the bone's own";
}

TEST(SkeletonPose, EveryVertexAttachmentKindGivesItsVerticesInNodeSpace) {
    // Has to exist before the load, because the messages checked below are written while the
    // skeleton is being read.
    LogCapture log;
    RefPtr<SkeletonAnimation> node = load(R"({"skeleton": {"spine": "4.0.64"},
      "bones": [{"name": "root"}, {"name": "a", "parent": "root", "x": 10},
                {"name": "b", "parent": "root", "x": 20, "rotation": 90}],
      "slots": [{"name": "box", "bone": "root", "attachment": "hit"}, {"name": "tip", "bone": "b", "attachment": "dot"},
                {"name": "skin", "bone": "root", "attachment": "m"}, {"name": "mask", "bone": "root", "attachment": "clip"}],
      "skins": [{"name": "default", "attachments": {
        "box": {"hit": {"type": "boundingbox", "vertexCount": 3,
                        "vertices": [1, 1, 0, 0, 1, 1, 2, 0, 0, 1, 1, 1, 5, 0, 1]}},
        "tip": {"dot": {"type": "point", "x": 2, "rotation": 45}},
        "skin": {"m": {"type": "mesh", "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2], "vertices": [0, 0, 4, 0, 0, 4]},
                 "lm": {"type": "linkedmesh", "parent": "m", "path": "other"}},
        "mask": {"clip": {"type": "clipping", "end": "tip", "vertexCount": 3, "vertices": [0, 0, 1, 0, 0, 1]},
                 "way": {"type": "path", "vertexCount": 2, "vertices": [0, 0, 1, 1]}}}}],
      "animations": {"bend": {"deform": {"default": {"skin": {"m": [{"offset": 2, "vertices": [1, 1]}]}}}}}})");
    ASSERT_TRUE(node);
    EXPECT_TRUE(log.contains("clipping attachments")) << "left out, named";
    EXPECT_TRUE(log.contains("path attachments"));
    // An attachment kind that is left out does not fail the load. The slot stays, and its setup
    // attachment, which named the dropped clip, is simply null.
    EXPECT_EQ(node->findSlot("mask")->getAttachment(), nullptr);

    // Fifteen numbers for three vertices mark the box as weighted. The points are a's origin, b's
    // origin and (5, 0) in a, so they land at x 10, 20 and 15 although the slot itself is on root.
    std::vector<Vec2> box = node->findSlot("box")->computeWorldVertices();
    ASSERT_EQ(box.size(), 3u);
    expectNear(box[0], {10, 0});
    expectNear(box[1], {20, 0});
    expectNear(box[2], {15, 0});

    const Slot& tip = *node->findSlot("tip");
    ASSERT_EQ(tip.getAttachment()->getType(), AttachmentType::Point);
    // The point (2, 0) turns with b by 90 degrees to (0, 2) and moves by 20. Using at makes an
    // empty result throw instead of reading past the end.
    expectNear(tip.computeWorldVertices().at(0), {20, 2});
    // The cast relies on the type check above. The point's own 45 degrees are added to b's 90.
    EXPECT_NEAR(static_cast<const PointAttachment*>(tip.getAttachment())->computeWorldRotation(tip.getBone()), 135, 1e-3f);

    // The linked mesh shares its parent's vertices and, by default, its deform keys.
    ASSERT_TRUE(node->setAttachment("skin", "lm"));
    const auto* linked = static_cast<const MeshAttachment*>(node->findSlot("skin")->getAttachment());
    // The path is the linked mesh's own, while the three triangle indexes below can only come from
    // its parent, as its entry lists none.
    EXPECT_EQ(linked->path, "other");
    EXPECT_EQ(linked->triangles.size(), 3u);
    node->setAnimation(0, "bend", false);
    node->update(0);
    std::vector<Vec2> mesh = node->findSlot("skin")->computeWorldVertices();
    ASSERT_EQ(mesh.size(), 3u);
    // The key is written for m while lm is showing. Offset 2 reaches the second vertex, so (4, 0)
    // becomes (5, 1) and the third stays at (0, 4).
    expectNear(mesh[1], {5, 1});
    expectNear(mesh[2], {0, 4});
}
