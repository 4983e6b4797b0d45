// The shared test skeleton (see the header).
#include "SkeletonTestData.h"

#include <gtest/gtest.h>

#include "engine/core/Ref.h"

#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonJson.h"

namespace skeletontest {

namespace {
// Nodes are autoreleased; the pool is drained once all tests have run.
class DrainPool : public ::testing::Environment {
public:
    // Runs once, after the last test, so autoreleased nodes still held by the pool are let go
    // before the program ends.
    void TearDown() override { engine::AutoreleasePool::instance().drain(); }
};
// Registered while statics are initialised, because gtest wants its environments before the tests
// are run. Gtest takes ownership of the object and deletes it, so nothing here may do so; the
// pointer exists only to make the call happen.
[[maybe_unused]] ::testing::Environment* const kDrainPool = ::testing::AddGlobalTestEnvironment(new DrainPool);
}  // namespace

// In world terms arm sits at (120, 0), its x of 10 doubled by root. Hand is 20 along the turned
// arm, also doubled, at (120, 40) with its rotation back at 0.
const char* const kSkeletonJson = R"({
  "skeleton": {"spine": "3.7.94"},
  "bones": [
    {"name": "root", "x": 100, "scaleX": 2, "scaleY": 2},
    {"name": "arm", "parent": "root", "x": 10, "rotation": 90, "length": 20},
    {"name": "hand", "parent": "arm", "x": 20, "rotation": -90}
  ],
  "slots": [
    {"name": "body", "bone": "arm", "attachment": "box", "color": "ff0000ff"},
    {"name": "hit", "bone": "hand", "attachment": "hitbox"}
  ],
  "skins": {
    "default": {
      "body": {"box": {"type": "region", "path": "red", "width": 10, "height": 4},
               "alt": {"type": "region", "path": "red", "x": 5, "width": 2, "height": 2}},
      "hit": {"hitbox": {"type": "boundingbox", "vertices": [0, 0, 10, 0, 10, 10]}}
    },
    "blue": {"body": {"box": {"type": "region", "path": "blue", "width": 6, "height": 6}}}
  },
  "events": {"ping": {"int": 1, "float": 0, "string": "default"}},
  "animations": {
    "move": {
      "bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]},
                "root": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 10, "y": 0}]}},
      "slots": {"body": {"attachment": [{"time": 0.5, "name": "alt"}]}},
      "events": [{"time": 0.5, "name": "ping", "int": 7, "float": 2.5, "string": "s"}]
    },
    "hold0": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 0}]}}},
    "hold90": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 90}, {"time": 1, "angle": 90}]}}}
  }
})";

// Two pages with one region each. The region names must match the path values red and blue in the
// JSON.
const char* const kAtlasText = "red.png\nsize: 8, 8\nred\n  bounds: 0, 0, 8, 8\n\n"
                               "blue.png\nsize: 8, 8\nblue\n  bounds: 0, 0, 8, 8\n";

std::shared_ptr<engine::SkeletonData> loadTestData(float scale) {
    auto atlas = engine::SkeletonAtlas::createFromText(kAtlasText, "/nonexistent/", "test.atlas");
    return engine::SkeletonJson::readText(kSkeletonJson, atlas, scale, "test.json");
}

// Loads the data anew on each call, so nodes from two calls share no skeleton data.
engine::SkeletonAnimation* makeTestNode() { return engine::SkeletonAnimation::createWithData(loadTestData()); }

}  // namespace skeletontest
