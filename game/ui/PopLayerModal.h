// The modal-touch mechanism the pop layers and tips share: a one-by-one listener bound to
// the layer's own handlers, the visibility test that gates it, and the list form's nodes.
#pragma once

#include <type_traits>
#include <vector>

namespace engine {
class Layer;
class Node;
}  // namespace engine

namespace PopLayerModal {

// Registers on `layer`, at its scene-graph priority, a one-by-one listener that hands each
// phase to the layer's onTouch* handlers and, with `swallow`, swallows the touches it claims.
// Nothing (logged) when the listener cannot be made.
void registerTouchListener(engine::Layer* layer, bool swallow);

// True when the node and every ancestor up to the root are visible.
bool isVisibleBranch(const engine::Node* node);

// The arguments up to the first null (a literal nullptr included).
template <class... Nodes>
std::vector<engine::Node*> nodesUpToNull(Nodes... nodes) {
    std::vector<engine::Node*> kept;
    bool ended = false;
    auto add = [&](auto node) {
        if constexpr (std::is_null_pointer_v<decltype(node)>) {
            ended = true;
        } else {
            if (!node) ended = true;
            if (!ended) kept.push_back(node);
        }
    };
    (add(nodes), ...);
    (void)add;
    return kept;
}

}  // namespace PopLayerModal
