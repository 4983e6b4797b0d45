// What the mouth operation's set-up and steps share: the tool table, the put-back time and
// the picture loader with its empty fallback.
#pragma once

#include <string>
#include <vector>

#include "game/operations/OperationFrame.h"

namespace engine {
class Sprite;
}  // namespace engine

namespace MouthOperation {

// Row i is tool i.
extern const std::vector<OperationFrame::ToolSpec> kTools;
// How long a dropped tool takes back to its home.
inline constexpr float kPutBackTime = 0.2f;

// A missing picture gives an empty sprite (logged), so the scene still builds and every step
// keeps running on sizes of zero.
engine::Sprite* pictureOrEmpty(const std::string& file);

}  // namespace MouthOperation
