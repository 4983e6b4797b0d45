// A small skeleton shared by the runtime's tests: a scaled root, an arm chain, a region and a
// bounding box, two skins and a few animations.
#pragma once

#include <memory>
#include <string>

#include "engine/skeleton/SkeletonAnimation.h"

namespace skeletontest {

// root (100, 0) scaled 2 -> arm (10, 0) at 90 degrees, length 20 -> hand (20, 0) at -90.
// Slots: "body" on arm showing region "box"; "hit" on hand showing bounding box "hitbox".
// Animations: "move" (1 s: arm +0..90, root x +0..10, event "ping" at 0.5, body -> "alt" at
// 0.5), "hold0" and "hold90" (1 s, arm held at +0 and +90).
extern const char* const kSkeletonJson;
extern const char* const kAtlasText;

std::shared_ptr<engine::SkeletonData> loadTestData(float scale = 1);
// An autoreleased node over the test data.
engine::SkeletonAnimation* makeTestNode();

}  // namespace skeletontest
