// The scene-graph dump of the script's `dump` command: the running scene and the overlay
// root as JSON, each node with its class, picture, tag, local z, visibility, world
// bounding box and children.
#pragma once

#include <string>

#include "engine/core/Geometry.h"

namespace engine {
class Node;
}

namespace desktop {

// The content rectangle through the node's world transform (design units, y up).
engine::Rect worldBoundingBox(const engine::Node& node);

// One node and its subtree (invisible nodes included, with "visible": false):
//   {"class": "Sprite", "picture": "demo/ball.png" or null, "tag": -1, "z": 0,
//    "visible": true, "bounds": {"x": 0, "y": 0, "width": 64, "height": 64},
//    "children": [...]}
std::string dumpNodeJson(const engine::Node& node, int indent = 0);

// {"scene": <node or null>, "overlay": <node or null>}, followed by `extraMembers` (already
// formatted JSON members such as "\"localNotifications\": []") when given.
std::string dumpSceneJson(const engine::Node* scene, const engine::Node* overlay,
                          const std::string& extraMembers = {});

// JSON string literal for `text` (UTF-8 passed through, controls escaped).
std::string jsonQuote(const std::string& text);

}  // namespace desktop
