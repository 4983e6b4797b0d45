// The tag of a node or an action that has none.
#pragma once

namespace engine {

constexpr int kInvalidTag = -1;

}  // namespace engine
