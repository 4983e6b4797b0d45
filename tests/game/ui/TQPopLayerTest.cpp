// The modal pop layer: which touches it claims and swallows, self-dismiss, removal with its
// background picture, call-backs and the titled form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameUiTestSupport.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "game/ui/TQPopLayer.h"

namespace {

using gameuitest::BehindLayer;
using gameuitest::GameUiTest;
using TQUI::TQPopLayer;

// Puts a modal layer over a touch-counting one and checks who gets each touch, how the layer goes
// away and whom it tells. This receiver records the enter and exit call-backs together with the
// node they pass. Touches go from the front to the back, so the counter behind shows what was let
// through, and logged touch lines show whether the pop layer was asked at all. Tests whose layer
// is removed keep a reference to read it afterwards.
class Receiver : public engine::Ref {
public:
    void entered(engine::Node* node) { log.push_back("enter"), last = node; }
    void exited(engine::Node* node) { log.push_back("exit"), last = node; }
    std::vector<std::string> log;
    engine::Node* last = nullptr;
};

class TQPopLayerTest : public GameUiTest {
protected:
    void SetUp() override {
        GameUiTest::SetUp();
        // Lets debug lines through to the captures that touchDownLines reads. The level is global,
        // so TearDown sets it back to Info for the tests that follow.
        engine::setMinimumLogLevel(engine::LogLevel::Debug);
        behind = BehindLayer::create();
        scene->addChild(behind, 0);
    }
    void TearDown() override {
        engine::setMinimumLogLevel(engine::LogLevel::Info);
        GameUiTest::TearDown();
    }
    static size_t touchDownLines(const engine::LogCapture& log) {
        size_t count = 0;
        // Adds the result of the comparison, 1 for a line that contains the message and 0 for any
        // other.
        for (const auto& line : log.lines()) count += line.find("TQPopLayer: touch began") != std::string::npos;
        return count;
    }
    BehindLayer* behind = nullptr;
};

TEST_F(TQPopLayerTest, CreateGivesATransparentWindowLayerWithDefaults) {
    TQPopLayer* pop = TQPopLayer::create();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->getContentSize(), engine::Size(640, 1136));
    EXPECT_EQ(pop->getOpacity(), 0);
    EXPECT_EQ(pop->getColor(), engine::Color3B(0, 0, 0));
    EXPECT_TRUE(pop->getIsSelfDismiss());
    EXPECT_EQ(pop->getTouchFrame(), engine::Rect(0, 1136, 640, 1136));
    EXPECT_EQ(pop->getUnTouchFrame(), engine::Rect(-640, -1136, 0, 0));
    EXPECT_EQ(pop->getTarget(), nullptr);
    EXPECT_EQ(pop->getBackgroundSprite(), nullptr);
    EXPECT_EQ(pop->getChildrenCount(), 0u);
    // With cascading on, the opacity of 0 would pass down and make everything placed on the layer
    // invisible.
    EXPECT_FALSE(pop->isCascadeOpacityEnabled());
}

TEST_F(TQPopLayerTest, SelfDismissOffSwallowsEveryTouchAndStays) {
    TQPopLayer* pop = TQPopLayer::create();
    pop->setIsSelfDismiss(false);
    scene->addChild(pop, 10);
    step();
    // Each tap has its own touch id and its own place, from x = 100 to x = 300, so the layer has
    // to claim five separate touches.
    for (int i = 0; i < 5; ++i) tap(100 + i * 50, 500, i + 1);
    EXPECT_EQ(behind->touches, 0);
    EXPECT_EQ(pop->getParent(), scene);
}

TEST_F(TQPopLayerTest, SelfDismissOnRemovesOnTheFirstTouchWhichIsStillSwallowed) {
    // The touch takes the layer out of the scene, so this reference keeps it alive for the check
    // of its parent.
    engine::RefPtr<TQPopLayer> pop = TQPopLayer::create();
    scene->addChild(pop.get(), 10);
    step();
    tap(320, 500);
    EXPECT_EQ(pop->getParent(), nullptr);
    EXPECT_EQ(behind->touches, 0);
    // With the layer gone, the same spot now reaches the layer behind.
    tap(320, 500, 2);
    EXPECT_EQ(behind->touches, 1);
}

TEST_F(TQPopLayerTest, HiddenBranchLetsTouchesThroughButStillLogs) {
    engine::Node* parent = engine::Node::create();
    scene->addChild(parent, 10);
    TQPopLayer* pop = TQPopLayer::create();
    pop->setIsSelfDismiss(true);
    parent->addChild(pop);
    // Only the parent is hidden while the layer's own flag stays visible, so the layer has to look
    // up through its ancestors before it claims a touch.
    parent->setVisible(false);
    step();
    engine::LogCapture log;
    tap(320, 500);
    EXPECT_EQ(behind->touches, 1);
    EXPECT_EQ(pop->getParent(), parent);  // not dismissed either
    // The line is written before visibility is checked, so a touch that passes through is logged
    // as well.
    EXPECT_EQ(touchDownLines(log), 1u);

    parent->setVisible(true);
    pop->setVisible(false);
    tap(320, 500, 2);
    EXPECT_EQ(behind->touches, 2);

    pop->setVisible(true);
    tap(320, 500, 3);
    // Shown again, the layer claims the third touch and the count behind stays at 2, though all
    // three touches were logged.
    EXPECT_EQ(behind->touches, 2);
    EXPECT_EQ(touchDownLines(log), 3u);
}

TEST_F(TQPopLayerTest, ButtonAboveReceivesItsTouchAndThePopLayerNone) {
    addPicture("button.png", 100, 60);
    TQPopLayer* pop = TQPopLayer::create();
    pop->setIsSelfDismiss(false);
    scene->addChild(pop, 10);
    int pressed = 0;
    auto* item = engine::MenuItemImage::create("button.png", "button.png", [&](engine::Ref*) { ++pressed; });
    ASSERT_NE(item, nullptr);
    item->setPosition(200, 300);
    engine::Menu* menu = engine::Menu::create(item, nullptr);
    // A menu at the origin lets the item position serve as the tap position. The button is 100 x
    // 60 around (200, 300).
    menu->setPosition(0, 0);
    pop->addChild(menu);  // a child of the pop layer, drawn above it
    step();
    engine::LogCapture log;
    tap(200, 300);
    EXPECT_EQ(pressed, 1);
    // No line means that the button claimed the touch before the pop layer was asked.
    EXPECT_EQ(touchDownLines(log), 0u);
    EXPECT_EQ(behind->touches, 0);
    // A touch beside the button goes to the pop layer and stops there.
    tap(500, 900, 2);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(touchDownLines(log), 1u);
    EXPECT_EQ(behind->touches, 0);

    // A later sibling with a higher z also comes first.
    int siblingPressed = 0;
    auto* other = engine::MenuItemImage::create("button.png", "button.png", [&](engine::Ref*) { ++siblingPressed; });
    other->setPosition(400, 700);
    engine::Menu* siblingMenu = engine::Menu::create(other, nullptr);
    siblingMenu->setPosition(0, 0);
    scene->addChild(siblingMenu, 20);
    step();
    tap(400, 700, 3);
    EXPECT_EQ(siblingPressed, 1);
    // The count is unchanged from the tap beside the button, so the sibling's touch did not come
    // to the pop layer either.
    EXPECT_EQ(touchDownLines(log), 1u);
}

TEST_F(TQPopLayerTest, ListFormAddsChildrenAndBlocksNothing) {
    engine::Node* a = engine::Node::create();
    engine::Node* b = engine::Node::create();
    engine::Node* c = engine::Node::create();
    // The list ends at the first null: a and b become children, while c after it is ignored.
    TQPopLayer* pop = TQPopLayer::create(a, b, nullptr, c);
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->getChildrenCount(), 2u);
    EXPECT_EQ(a->getParent(), pop);
    EXPECT_EQ(c->getParent(), nullptr);
    EXPECT_EQ(TQPopLayer::create(engine::Node::create())->getChildrenCount(), 1u);
    scene->addChild(pop, 10);
    step();
    tap(320, 500);
    // A layer made from a list claims no touches, so it neither blocks those behind it nor
    // dismisses itself.
    EXPECT_EQ(behind->touches, 1);
    EXPECT_EQ(pop->getParent(), scene);
}

TEST_F(TQPopLayerTest, RemovalTakesTheBackgroundSpriteFromItsOwnParent) {
    addPicture("bg.png", 64, 64);
    engine::Node* elsewhere = engine::Node::create();
    scene->addChild(elsewhere);
    engine::Sprite* background = engine::Sprite::create("bg.png");
    elsewhere->addChild(background);

    engine::RefPtr<TQPopLayer> pop = TQPopLayer::create();
    pop->setBackgroundSprite(background);
    EXPECT_EQ(background->getParent(), elsewhere);  // the setter adds nothing
    // The background is taken out even though the layer itself has no parent to leave.
    pop->removeFromParent();  // no parent of its own
    EXPECT_EQ(background->getParent(), nullptr);

    engine::Sprite* second = engine::Sprite::create("bg.png");
    elsewhere->addChild(second);
    TQPopLayer* inScene = TQPopLayer::create();
    inScene->setBackgroundSprite(second);
    scene->addChild(inScene);
    // Closing goes the same way as removal and takes the background from a parent that is not the
    // layer's.
    inScene->closeView(nullptr);
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(elsewhere->getChildrenCount(), 0u);
}

TEST_F(TQPopLayerTest, EnterAndExitCallTheTargetWithTheLayer) {
    engine::RefPtr<Receiver> receiver(new Receiver());
    // The new object starts with one reference and the pointer adds its own; giving up the first
    // leaves the pointer as the only owner.
    receiver->release();
    engine::RefPtr<TQPopLayer> pop = TQPopLayer::create();
    pop->setTarget(receiver.get());
    pop->setOnEnterSelector(popcallfuncN_selector(Receiver::entered));
    pop->setOnExitSelector(popcallfuncN_selector(Receiver::exited));
    scene->addChild(pop.get());
    // The exit call comes during this removal and passes the layer itself, so the layer must still
    // be alive then.
    pop->removeFromParent();
    EXPECT_EQ(receiver->log, (std::vector<std::string>{"enter", "exit"}));
    EXPECT_EQ(receiver->last, pop.get());

    // Without a target nothing is called.
    engine::RefPtr<TQPopLayer> alone = TQPopLayer::create();
    // A selector alone is not enough, as there is no object to call it on; the log therefore keeps
    // its two entries.
    alone->setOnEnterSelector(popcallfuncN_selector(Receiver::entered));
    scene->addChild(alone.get());
    EXPECT_EQ(receiver->log.size(), 2u);
}

TEST_F(TQPopLayerTest, TitledFormBuildsItsBarButtonsAndIcon) {
    addPicture("title.png", 640, 100);
    addPicture("left.png", 80, 60);
    addPicture("right.png", 60, 60);
    addPicture("icon.png", 30, 30);
    addPicture("back.png", 320, 568);

    TQPopLayer* bare = TQPopLayer::create();
    // The icon is placed inside the title bar, so without a bar the call leaves nothing behind.
    bare->setIcon("icon.png");  // no title bar yet
    EXPECT_EQ(bare->getIconSprite(), nullptr);

    engine::RefPtr<TQPopLayer> pop = TQPopLayer::create("back.png", scene, "title.png", "left.png", "left.png",
                                         "right.png", nullptr, "icon.png");
    ASSERT_NE(pop, nullptr);
    EXPECT_FALSE(pop->getIsSelfDismiss());
    engine::Sprite* title = pop->getTitleSprite();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getAnchorPoint(), engine::Vec2(0, 1));
    EXPECT_EQ(title->getPosition(), engine::Vec2(0, 1136));
    ASSERT_NE(pop->getIconSprite(), nullptr);
    // The icon sits in the middle of the 640 x 100 bar, in the bar's own coordinates.
    EXPECT_EQ(pop->getIconSprite()->getPosition(), engine::Vec2(320, 50));
    // Held here because closing removes the sprite from the scene, and its parent is read after
    // that.
    engine::RefPtr<engine::Sprite> background = pop->getBackgroundSprite();
    ASSERT_NE(background.get(), nullptr);
    EXPECT_EQ(background->getParent(), scene);
    EXPECT_NEAR(background->getScaleX(), 1.0f, 1e-5);  // the design size covers the window
    std::vector<engine::Vec2> menus;
    for (engine::Node* child : title->getChildren()) {
        // The bar also holds the icon, so only the menus are picked out.
        if (dynamic_cast<engine::Menu*>(child)) menus.push_back(child->getPosition());
    }
    // Each menu stands half a picture width from its edge: 80 / 2 = 40 on the left and 640 - 60 /
    // 2 = 610 on the right, both at half the bar's height.
    EXPECT_EQ(menus, (std::vector<engine::Vec2>{engine::Vec2(40, 50), engine::Vec2(610, 50)}));

    scene->addChild(pop.get(), 10);
    step();
    // The left button (world: title top-left at (0, 1136), menu at (40, 50) in the bar).
    tap(40, 1136 - 100 + 50);
    EXPECT_EQ(pop->getParent(), nullptr);
    // The background was added to the scene and not to the layer, so it has to be removed
    // separately when the layer closes.
    EXPECT_EQ(background->getParent(), nullptr);
}

}  // namespace
