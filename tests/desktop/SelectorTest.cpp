// Selector matching: visible nodes only, topmost first (reverse drawing order, global z first).
#include <gtest/gtest.h>

#include "desktop/script/Selector.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace desktoptest {

// A node that shows a given picture, so picture terms can be checked without textures.
class Picture : public engine::Node {
public:
    ENGINE_CREATE_FUNC(Picture)
    using Node::init;
    // This overload would hide the base class's init() without the using declaration above. The
    // file name is stored first, and success is whatever the base init reports.
    bool init(const std::string& file) {
        file_ = file;
        return Node::init();
    }
    std::string getPictureFile() const override { return file_; }

private:
    std::string file_;
};

// Selectors find it by its qualified name, desktoptest::Marker, so moving it to another namespace
// changes the text the tests have to search for.
class Marker : public engine::Node {
public:
    ENGINE_CREATE_FUNC(Marker)
};

}  // namespace desktoptest

namespace {

using desktoptest::Marker;
using desktoptest::Picture;
using engine::Node;

// Returns the node it was given, so that creating and tagging fit into one member initializer of
// Tree.
engine::Node* tagged(engine::Node* node, int tag) {
    node->setTag(tag);
    return node;
}

// Turns a result into its tags in the same order; the tests compare both which nodes were found
// and how they are sorted.
std::vector<int> tagsOf(const std::vector<Node*>& nodes) {
    std::vector<int> tags;
    for (Node* node : nodes) tags.push_back(node->getTag());
    return tags;
}

desktop::NodeSelector selector(const std::string& text) {
    desktop::NodeSelector result;
    std::string error;
    EXPECT_TRUE(desktop::parseSelector(text, &result, &error)) << error;
    return result;
}

// root(1): a(2, z -1), b(3, z 0) with child d(5), c(4, z 1)
struct Tree {
    // The RefPtr holds the root, while a to d are plain pointers that rely on the tree they are
    // added to. Do not use them after the Tree is gone.
    engine::RefPtr<Node> root{tagged(Node::create(), 1)};
    Node* a = tagged(Marker::create(), 2);
    Node* b = tagged(Picture::create("demo/ball.png"), 3);
    Node* c = tagged(Marker::create(), 4);
    Node* d = tagged(Picture::create("demo/ball.png"), 5);
    Tree() {
        // Children are added from the highest z to the lowest, so the expected orders can come
        // only from z and not from the order of insertion.
        root->addChild(c, 1);
        root->addChild(b, 0);
        root->addChild(a, -1);
        b->addChild(d);
    }
};

TEST(Selector, OrdersTopmostFirstAsTheVisitDraws) {
    Tree tree;
    // Drawing goes 2 (negative z, so before its parent), 1, 3, 5 (child of 3), 4. The result is
    // that list backwards.
    EXPECT_EQ(tagsOf(desktop::nodesTopmostFirst({tree.root.get()})), (std::vector<int>{4, 5, 3, 1, 2}));
}

TEST(Selector, GlobalZComesBeforeTreeOrder) {
    Tree tree;
    tree.a->setGlobalZOrder(2);
    tree.d->setGlobalZOrder(-1);
    // Node 5 is now drawn first of all and node 2 last, whatever their parents; 1, 3 and 4 keep
    // their tree order at global z 0.
    EXPECT_EQ(tagsOf(desktop::nodesTopmostFirst({tree.root.get()})), (std::vector<int>{2, 4, 3, 1, 5}));
}

TEST(Selector, LaterRootsAreOnTop) {
    Tree tree;
    engine::RefPtr<Node> overlay(tagged(Marker::create(), 9));
    EXPECT_EQ(tagsOf(desktop::findNodes({tree.root.get(), overlay.get()}, selector("class=desktoptest::Marker"))),
              (std::vector<int>{9, 4, 2}));
}

TEST(Selector, InvisibleNodesAndTheirSubtreesNeverMatch) {
    Tree tree;
    tree.b->setVisible(false);
    EXPECT_EQ(tagsOf(desktop::findNodes({tree.root.get()}, selector("picture=demo/ball.png"))), std::vector<int>{});
    // Node d's own flag was never changed; it counts as hidden because its parent b is.
    EXPECT_FALSE(desktop::isVisibleInTree(*tree.d));
    EXPECT_TRUE(desktop::isVisibleInTree(*tree.c));
    tree.b->setVisible(true);
    tree.root->setVisible(false);
    // Hiding the root hides node 4 as well, although its own flag is still set.
    EXPECT_TRUE(desktop::findNodes({tree.root.get()}, selector("tag=4")).empty());
}

TEST(Selector, EveryTermMustHold) {
    Tree tree;
    // Nodes 3 and 5 both show this picture, and the tag narrows the result to one.
    EXPECT_EQ(tagsOf(desktop::findNodes({tree.root.get()}, selector("picture=ball.png,tag=3"))),
              std::vector<int>{3});
    EXPECT_EQ(tagsOf(desktop::findNodes({tree.root.get()}, selector("class=desktoptest::Picture"))),
              (std::vector<int>{5, 3}));
    // Tag 4 exists, but on a Marker, so no single node meets both terms.
    EXPECT_TRUE(desktop::findNodes({tree.root.get()}, selector("class=desktoptest::Picture,tag=4")).empty());
    // The class is the dynamic one, without the engine's namespace for engine classes.
    EXPECT_EQ(tagsOf(desktop::findNodes({tree.root.get()}, selector("class=Node"))), std::vector<int>{1});
}

TEST(Selector, PictureTermsMatchWholePathSegments) {
    struct Case {
        const char* picture;
        const char* wanted;
        bool matches;
    };
    // In demo/football.png the wanted name matches the end of the text but begins in the middle of
    // a segment, so it is refused. An empty string on either side matches nothing here.
    const Case cases[] = {
        {"demo/ball.png", "demo/ball.png", true},
        {"demo/ball.png", "ball.png", true},
        {"/abs/demo/ball.png", "demo/ball.png", true},
        {"demo/football.png", "ball.png", false},
        {"demo/ball.png", "emo/ball.png", false},
        {"", "ball.png", false},
        {"ball.png", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(desktop::pictureMatches(c.picture, c.wanted), c.matches) << c.picture << " vs " << c.wanted;
}

TEST(Selector, RejectsMalformedSelectors) {
    // The long tag has only digits but does not fit a 32-bit int, and the double comma leaves an
    // empty term between two good ones.
    for (const char* text : {"", "tag", "tag=", "tag=1.5", "tag=99999999999", "size=3", "class=A,,tag=1", "=x"}) {
        desktop::NodeSelector result;
        std::string error;
        EXPECT_FALSE(desktop::parseSelector(text, &result, &error)) << text;
        // A refusal must come with a message.
        EXPECT_FALSE(error.empty()) << text;
    }
}

}  // namespace
