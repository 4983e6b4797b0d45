// The dump's JSON: every field of a node, world bounding boxes through the ancestors'
// transforms, children in drawing order, and text escaping.
#include <gtest/gtest.h>

#include "desktop/script/NodeDump.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace desktoptest {

// Checks the dump by comparing JSON text built from small node trees that need no window or
// picture files. Output goes through compact first, so the expected strings hold no layout blanks,
// while quoted text stays as it was. The class here supplies a picture name full of quotes and a
// backslash, and a namespaced class name, for the escaping test.
class Shown : public engine::Node {
public:
    ENGINE_CREATE_FUNC(Shown)
    std::string getPictureFile() const override { return "pics/\"odd\"\\name.png"; }
};

}  // namespace desktoptest

namespace {

using engine::Node;
using engine::RefPtr;

// Removes blanks and line breaks so checks do not depend on the indentation.
std::string compact(const std::string& json) {
    std::string out;
    bool quoted = false;
    for (size_t i = 0; i < json.size(); ++i) {
        char c = json[i];
        // A quote that follows a backslash belongs to the text and does not open or close a
        // string.
        if (c == '"' && (i == 0 || json[i - 1] != '\\')) quoted = !quoted;
        if (!quoted && (c == ' ' || c == '\n')) continue;
        out += c;
    }
    return out;
}

TEST(NodeDump, WritesEveryFieldOfANode) {
    RefPtr<Node> node(Node::create());
    node->setTag(7);
    node->setLocalZOrder(-3);
    node->setVisible(false);
    node->setContentSize(engine::Size(10, 20));
    node->setPosition(5, 6);
    // With no parent and no anchor set, the box starts at the node's own position.
    EXPECT_EQ(compact(desktop::dumpNodeJson(*node)),
              "{\"class\":\"Node\",\"picture\":null,\"tag\":7,\"z\":-3,\"visible\":false,"
              "\"bounds\":{\"x\":5,\"y\":6,\"width\":10,\"height\":20},\"children\":[]}");
}

TEST(NodeDump, BoundsAreInWorldSpaceThroughEveryAncestor) {
    RefPtr<Node> root(Node::create());
    root->setPosition(100, 50);
    root->setScale(2);
    Node* child = Node::create();
    child->setContentSize(engine::Size(10, 4));
    // With the anchor in the middle, (10, 10) is the centre of the box and the point it turns
    // about.
    child->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    child->setPosition(10, 10);
    child->setRotation(90);
    root->addChild(child);
    // Rotated a quarter turn the 10x4 box becomes 4x10 around (10, 10); the parent then
    // doubles it and moves it by (100, 50).
    engine::Rect box = desktop::worldBoundingBox(*child);
    // The turned box spans x from 8 to 12 and y from 5 to 15. Doubled, that is 16 to 24 and 10 to
    // 30, and the shift makes it start at (116, 60).
    EXPECT_NEAR(box.origin.x, 116, 1e-3);
    EXPECT_NEAR(box.origin.y, 60, 1e-3);
    EXPECT_NEAR(box.size.width, 8, 1e-3);
    EXPECT_NEAR(box.size.height, 20, 1e-3);
    EXPECT_NE(compact(desktop::dumpNodeJson(*root)).find("\"bounds\":{\"x\":116,\"y\":60,\"width\":8,\"height\":20}"),
              std::string::npos);
}

TEST(NodeDump, ListsChildrenInDrawingOrderAndEscapesText) {
    RefPtr<Node> root(Node::create());
    Node* front = Node::create();
    front->setTag(2);
    Node* back = desktoptest::Shown::create();
    back->setTag(1);
    root->addChild(front, 5);
    // Added last but with the lower order, so drawing order and insertion order differ and the
    // test can tell them apart.
    root->addChild(back, -5);
    std::string json = compact(desktop::dumpNodeJson(*root));
    size_t first = json.find("\"tag\":1"), second = json.find("\"tag\":2");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_NE(json.find("\"class\":\"desktoptest::Shown\",\"picture\":\"pics/\\\"odd\\\"\\\\name.png\""),
              std::string::npos)
        << json;
}

TEST(NodeDump, NamesTheSceneAndTheOverlay) {
    RefPtr<Node> scene(Node::create());
    EXPECT_EQ(compact(desktop::dumpSceneJson(nullptr, nullptr)), "{\"scene\":null,\"overlay\":null}");
    std::string json = compact(desktop::dumpSceneJson(scene.get(), nullptr));
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(json.rfind("{\"scene\":{\"class\":\"Node\"", 0), 0u) << json;
    EXPECT_NE(json.find(",\"overlay\":null}"), std::string::npos) << json;
    // The third argument is ready-made JSON placed after the overlay; its inner blank is gone only
    // because of compact.
    EXPECT_EQ(compact(desktop::dumpSceneJson(nullptr, nullptr, "\"extra\": [1]")),
              "{\"scene\":null,\"overlay\":null,\"extra\":[1]}");
}

TEST(NodeDump, QuotesControlCharacters) {
    EXPECT_EQ(desktop::jsonQuote("a\nb\t\x01\xc3\xa9"), "\"a\\nb\\t\\u0001\xc3\xa9\"");
}

}  // namespace
