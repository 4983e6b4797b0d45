// Node selectors of the script language ("class=NAME,picture=FILE,tag=N"): parsing, and
// finding the visible nodes that match, topmost first.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace desktop {

struct SelectorTerm {
    enum class Kind { Class, Picture, Tag };
    Kind kind = Kind::Class;
    std::string text;  // class name or picture file
    int tag = 0;
};

// Every term must hold.
struct NodeSelector {
    std::vector<SelectorTerm> terms;
    std::string source;  // as written, for messages

    bool matches(const engine::Node& node) const;
};

// False with the reason in `error` for an empty term, an unknown key or a bad tag.
bool parseSelector(const std::string& text, NodeSelector* selector, std::string* error);

// A picture term matches the node's picture file exactly or as its trailing path segments
// ("ball.png" matches "demo/ball.png", never "football.png").
bool pictureMatches(const std::string& pictureFile, const std::string& wanted);

// Visible nodes only: the node and each of its ancestors visible.
bool isVisibleInTree(const engine::Node& node);

// The visible nodes under `roots` (later roots draw on top), topmost first: the reverse of
// the drawing order, which is the visit order (negative-z children, the node, the other
// children) stably sorted by global z.
std::vector<engine::Node*> nodesTopmostFirst(const std::vector<engine::Node*>& roots);

// The matches among nodesTopmostFirst(roots), in that order.
std::vector<engine::Node*> findNodes(const std::vector<engine::Node*>& roots, const NodeSelector& selector);

}  // namespace desktop
