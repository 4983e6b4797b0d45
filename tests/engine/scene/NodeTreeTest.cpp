// The node tree: child order, visit order, tags, colour and opacity cascade, class names.
#include <gtest/gtest.h>

#include "NodeTestSupport.h"
#include "engine/render/Renderer.h"

using namespace engine;
using nodetest::Journal;
using nodetest::NodeFixture;
using nodetest::Probe;

// A game-side class (outside the engine namespace) keeps its own name.
struct KM_SampleLayer : public Node {
    ENGINE_CREATE_FUNC(KM_SampleLayer)
};

namespace {

// Comparing names instead of pointers lets a failed order check print which node ended up where.
std::vector<std::string> names(const std::vector<Node*>& nodes) {
    std::vector<std::string> out;
    for (Node* n : nodes) out.push_back(n->getName());
    return out;
}

using NodeTree = NodeFixture;

TEST_F(NodeTree, ChildrenSortByZThenArrivalWithNegativeZFirst) {
    Journal& j = journal;
    Node* root = Probe::create("root", &j);
    // By z the groups are b, e at -1, then a, c, f at 0, then d at 1. Inside a group the order of
    // the addChild calls decides, so the sort must be stable with respect to arrival.
    root->addChild(Probe::create("a", &j), 0);
    root->addChild(Probe::create("b", &j), -1);
    root->addChild(Probe::create("c", &j), 0);
    root->addChild(Probe::create("d", &j), 1);
    root->addChild(Probe::create("e", &j), -1);
    root->addChild(Probe::create("f", &j), 0);
    EXPECT_EQ(names(root->getChildren()),
              (std::vector<std::string>{"b", "e", "a", "c", "f", "d"}));

    // Reordering to an equal z puts the child on top of its new peers.
    root->reorderChild(root->getChildren()[2] /* a */, 0);
    EXPECT_EQ(names(root->getChildren()),
              (std::vector<std::string>{"b", "e", "c", "f", "a", "d"}));
    // Index 5 is d only because of the order checked just above. Changing z on the child itself,
    // without going through the parent, must still move it in the parent's list: -5 is below b and
    // e at -1, so d goes first.
    root->getChildren()[5]->setLocalZOrder(-5);  // d
    EXPECT_EQ(names(root->getChildren()),
              (std::vector<std::string>{"d", "b", "e", "c", "f", "a"}));
}

TEST_F(NodeTree, VisitDrawsNegativeZBeforeTheParentAndSkipsHiddenSubtrees) {
    Journal& j = journal;
    Node* root = Probe::create("root", &j);
    Node* front = Probe::create("front", &j);
    Node* back = Probe::create("back", &j);
    Node* hidden = Probe::create("hidden", &j);
    root->addChild(front, 2);
    root->addChild(back, -1);
    // At z 1 this subtree would be drawn between root and front, so a missed visibility check
    // shows up in the middle of the journal.
    root->addChild(hidden, 1);
    hidden->addChild(Probe::create("underHidden", &j));
    hidden->setVisible(false);
    // The rule applies at each level: backChild has a negative z within back, so it comes before
    // back, which itself comes before root.
    back->addChild(Probe::create("backChild", &j), -3);

    Renderer renderer;
    root->visit(renderer, AffineTransform::identity());
    EXPECT_EQ(j.lines, (std::vector<std::string>{"backChild:draw", "back:draw", "root:draw",
                                                 "front:draw"}));
}

TEST_F(NodeTree, TagsAndRemovalByTag) {
    Journal& j = journal;
    // Held by a RefPtr because the pool is drained below; a raw pointer would leave root with no
    // holder after that.
    RefPtr<Node> root = Probe::create("root", &j);
    root->addChild(Probe::create("x", &j), 0, 7);
    Node* y = Probe::create("y", &j);
    y->setTag(9);
    // Adding without a tag argument must keep the 9 set beforehand, while x gets its 7 from the
    // call.
    root->addChild(y);
    EXPECT_EQ(root->getChildByTag(7)->getName(), "x");
    EXPECT_EQ(root->getChildByTag(9), y);
    EXPECT_EQ(root->getChildByTag(8), nullptr);
    root->removeChildByTag(7);
    EXPECT_EQ(root->getChildByTag(7), nullptr);
    EXPECT_EQ(root->getChildrenCount(), 1u);
    // Removal drops the tree's reference to x, and the drain drops the one the pool has held since
    // creation. y goes through the same drain and survives because root still holds it.
    AutoreleasePool::instance().drain();
    EXPECT_EQ(j.destroyed, 1);  // x: its last holder was the tree
}

TEST_F(NodeTree, OpacityAndColourCascadeOnlyWhenSwitchedOn) {
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 0, 128));
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    EXPECT_EQ(child->getDisplayedColor(), Color3B::white());

    // Switching the cascade on must push the values already set on the parent down at once,
    // without another setOpacity or setColor.
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));
    // The child does not cascade, so the grandchild keeps its own values.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);

    child->setCascadeOpacityEnabled(true);
    child->setOpacity(128);
    EXPECT_EQ(child->getOpacity(), 128);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);       // 128 * 128 / 255
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);  // through both

    // A change two levels up has to travel through the child: 128 * 255 / 255 leaves 128 for the
    // grandchild.
    parent->setOpacity(255);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 128);

    // A child added later picks up the parent's displayed values.
    Node* late = Node::create();
    parent->setOpacity(51);
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 51);

    // Switching off gives direct children their own values back: 255 for late, 128 for child. The
    // grandchild still follows child, whose own cascade stays on, so it shows 128 too.
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(late->getDisplayedOpacity(), 255);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 128);
}

TEST_F(NodeTree, ClassNamesDropOnlyTheEngineNamespace) {
    EXPECT_EQ(Node::create()->getClassName(), "Node");
    EXPECT_EQ(KM_SampleLayer::create()->getClassName(), "KM_SampleLayer");
}

}  // namespace
