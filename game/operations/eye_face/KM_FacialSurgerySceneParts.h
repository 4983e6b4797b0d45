// What the face operation's set-up and steps share: the tool table, the tool indices and two
// small node helpers.
#pragma once

#include <vector>

#include "engine/core/Geometry.h"
#include "game/operations/OperationFrame.h"

namespace engine {
class Node;
class ProgressTimer;
}  // namespace engine

namespace FacialSurgery {

// Row i is tool i (see the indices below).
extern const std::vector<OperationFrame::ToolSpec> kTools;

inline constexpr int kNeedle = 0, kLaser = 1, kOintment = 2, kAcne = 3, kSwab = 4, kSyringe = 5;
inline constexpr int kWrinkleCount = 5;

// A bar display of `picture` growing along y from `midpoint`, at `percent`; null when it
// cannot be made.
engine::ProgressTimer* makeBar(const char* picture, const engine::Vec2& midpoint, float percent);
// Removes `node` with clean-up; nothing for null.
void removeNode(engine::Node* node);

}  // namespace FacialSurgery
