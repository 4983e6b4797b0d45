// Selector matching, topmost first, over the drawn part of the tree.
#include "desktop/script/Selector.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace desktop {

namespace {

// Visit order of the visible part of a subtree, as Node::visit draws it.
void collectVisitOrder(engine::Node* node, std::vector<engine::Node*>* out) {
    // A hidden node ends the walk here, so its whole subtree is left out, even children whose own
    // flag says visible.
    if (!node->isVisible()) return;
    const std::vector<engine::Node*>& children = node->getChildren();
    size_t i = 0;
    // Stops at the first child whose local z is not negative, so the list must be in ascending
    // local z. Children at -1, 0 and 2 give the order: child -1, node, child 0, child 2.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collectVisitOrder(children[i], out);
    out->push_back(node);
    for (; i < children.size(); ++i) collectVisitOrder(children[i], out);
}

}  // namespace

bool NodeSelector::matches(const engine::Node& node) const {
    // Returns at the first term that fails; a selector with no terms matches every node.
    for (const SelectorTerm& term : terms) {
        switch (term.kind) {
            case SelectorTerm::Kind::Class:
                if (node.getClassName() != term.text) return false;
                break;
            case SelectorTerm::Kind::Picture:
                if (!pictureMatches(node.getPictureFile(), term.text)) return false;
                break;
            case SelectorTerm::Kind::Tag:
                if (node.getTag() != term.tag) return false;
                break;
        }
    }
    return true;
}

bool isVisibleInTree(const engine::Node& node) {
    for (const engine::Node* n = &node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

std::vector<engine::Node*> nodesTopmostFirst(const std::vector<engine::Node*>& roots) {
    std::vector<engine::Node*> order;
    // A root may hang below a hidden ancestor, which the downward walk would not notice, so its
    // parents are checked first. Null roots are skipped.
    for (engine::Node* root : roots)
        if (root && isVisibleInTree(*root)) collectVisitOrder(root, &order);
    // Stability keeps the visit order among equal global z. Visited as A(0), B(1), C(0), the nodes
    // sort to A, C, B and are reversed to B, C, A.
    std::stable_sort(order.begin(), order.end(), [](const engine::Node* a, const engine::Node* b) {
        return a->getGlobalZOrder() < b->getGlobalZOrder();
    });
    std::reverse(order.begin(), order.end());
    return order;
}

std::vector<engine::Node*> findNodes(const std::vector<engine::Node*>& roots, const NodeSelector& selector) {
    std::vector<engine::Node*> found;
    for (engine::Node* node : nodesTopmostFirst(roots))
        if (selector.matches(*node)) found.push_back(node);
    return found;
}

}  // namespace desktop
