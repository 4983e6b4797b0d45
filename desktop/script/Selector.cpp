// Selector parsing and topmost-first matching over the drawn part of the tree.
#include "desktop/script/Selector.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "engine/scene/Node.h"

namespace desktop {

namespace {

bool parseTag(const std::string& text, int* tag) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < INT_MIN || value > INT_MAX) return false;
    *tag = int(value);
    return true;
}

// Visit order of the visible part of a subtree, as Node::visit draws it.
void collectVisitOrder(engine::Node* node, std::vector<engine::Node*>* out) {
    if (!node->isVisible()) return;
    const std::vector<engine::Node*>& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collectVisitOrder(children[i], out);
    out->push_back(node);
    for (; i < children.size(); ++i) collectVisitOrder(children[i], out);
}

}  // namespace

bool pictureMatches(const std::string& pictureFile, const std::string& wanted) {
    if (wanted.empty() || pictureFile.size() < wanted.size()) return false;
    if (pictureFile == wanted) return true;
    size_t start = pictureFile.size() - wanted.size();
    return pictureFile.compare(start, wanted.size(), wanted) == 0 && pictureFile[start - 1] == '/';
}

bool NodeSelector::matches(const engine::Node& node) const {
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

bool parseSelector(const std::string& text, NodeSelector* selector, std::string* error) {
    NodeSelector result;
    result.source = text;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        size_t equals = part.find('=');
        if (equals == std::string::npos || equals + 1 == part.size()) {
            *error = "selector term \"" + part + "\" is not key=value (class=, picture= or tag=)";
            return false;
        }
        std::string key = part.substr(0, equals);
        SelectorTerm term;
        term.text = part.substr(equals + 1);
        if (key == "class") {
            term.kind = SelectorTerm::Kind::Class;
        } else if (key == "picture") {
            term.kind = SelectorTerm::Kind::Picture;
        } else if (key == "tag") {
            term.kind = SelectorTerm::Kind::Tag;
            if (!parseTag(term.text, &term.tag)) {
                *error = "selector tag \"" + term.text + "\" is not an integer";
                return false;
            }
        } else {
            *error = "unknown selector key \"" + key + "\" (use class=, picture= or tag=)";
            return false;
        }
        result.terms.push_back(std::move(term));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    *selector = std::move(result);
    return true;
}

bool isVisibleInTree(const engine::Node& node) {
    for (const engine::Node* n = &node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

std::vector<engine::Node*> nodesTopmostFirst(const std::vector<engine::Node*>& roots) {
    std::vector<engine::Node*> order;
    for (engine::Node* root : roots)
        if (root && isVisibleInTree(*root)) collectVisitOrder(root, &order);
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
