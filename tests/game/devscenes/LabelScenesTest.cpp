// The age-number menu and the clock-label scene: their layout, their handlers, the clock's
// text and colour over stepped time, the accelerometer log, and building with files missing.
#include <vector>

#include "engine/core/Clock.h"
#include "engine/input/Accelerometer.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemLabel.h"
#include "game/devscenes/HelloWorld.h"
#include "game/devscenes/LabelTest.h"
#include "tests/game/devscenes/DevScenesTestSupport.h"

namespace {

using devscenestest::DevScenesTest;

// Records which items reach the shared age handler.
class ListeningHelloWorld : public HelloWorld {
public:
    // The base handler is not called, so a tap leaves nothing behind but its tag. The cast to Node
    // holds because the senders here are the menu's own label items.
    void menuSelectAgeCallback(engine::Ref* sender) override {
        tags.push_back(static_cast<engine::Node*>(sender)->getTag());
    }
    std::vector<int> tags;
};

using AgeMenuTest = DevScenesTest;

// The expected row is laid out in the menu's own space, where x = 0 is the middle of the window
// and y = 0 is 40 below its top edge.
TEST_F(AgeMenuTest, RowOfNineTaggedLabelsCentredBelowTheTopAndBannerHidden) {
    run(HelloWorld::createScene());
    auto* layer = layerOf<HelloWorld>(engine::Director::instance().getRunningScene());
    ASSERT_NE(layer, nullptr);
    auto* menu = gametest::firstChildOf<engine::Menu>(layer);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getPosition(), engine::Vec2(kW / 2, kH - 40));

    const auto items = gametest::childrenOf<engine::MenuItemLabel>(menu);
    ASSERT_EQ(items.size(), 9u);
    const std::vector<int> expectedTags = {1, 3, 6, 12, 18, 22, 26, 29, 30};
    // The outer edges of the first and last labels are averaged, not their centres: the labels
    // differ in width, so only the edges show that the whole row is centred.
    float left = items.front()->getBoundingBox().minX();
    float right = items.back()->getBoundingBox().maxX();
    EXPECT_NEAR((left + right) / 2, 0, 0.01f) << "the row is centred on the menu";
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->getTag(), expectedTags[i]);
        EXPECT_GT(items[i]->getContentSize().width, 0);
        EXPECT_NEAR(items[i]->getPositionY(), 0, 0.01f);
        if (i > 0) {
            // The gap of 20 runs from the right edge of one label to the left edge of the next, so
            // it stays the same however wide the numbers are drawn.
            EXPECT_NEAR(items[i]->getBoundingBox().minX() - items[i - 1]->getBoundingBox().maxX(), 20, 0.01f);
        }
    }

    // One call in total, and it is also the first call the host receives. A second showAD, even
    // with the same argument, would fail the size check.
    const auto banner = gametest::hostCallsOf(*bridge, "showAD");
    ASSERT_EQ(banner.size(), 1u);
    EXPECT_EQ(gametest::hostCallLines(*bridge).front(), "showAD(false)");
}

TEST_F(AgeMenuTest, TappingALabelCallsTheAgeHandlerWithThatItemAndOutsideTapsDoNothing) {
    // The scene is put together by hand because HelloWorld::createScene would not build the
    // listening subclass.
    engine::Scene* scene = engine::Scene::create();
    auto* layer = engine::createAutoreleased<ListeningHelloWorld>();
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer);
    run(scene);
    auto* menu = gametest::firstChildOf<engine::Menu>(layer);
    const auto items = gametest::childrenOf<engine::MenuItemLabel>(menu);
    ASSERT_EQ(items.size(), 9u);

    tapAt(gametest::worldCentre(items[3]));
    step();
    tapAt(gametest::worldCentre(items[8]));
    step();
    // The window's centre is at y = 480 while the row sits at y = 920, so this tap misses every
    // label and must add no tag.
    tapAt(engine::Vec2(kW / 2, kH / 2));
    step();
    EXPECT_EQ(layer->tags, (std::vector<int>{12, 30}));
    EXPECT_FALSE(engine::Director::instance().isEnded());

    layer->menuCloseCallback(nullptr);
    EXPECT_TRUE(engine::Director::instance().isEnded());
}

using ClockLabelTest = DevScenesTest;

TEST_F(ClockLabelTest, TextFollowsTheWholeSecondsWhileTheColourChangesEveryFrame) {
    // The fake clock is in place before the scene is built, so the label never shows real time. It
    // starts a quarter into a second: adding 0.5 gives .75, still the same second, and adding 0.5
    // again gives 1.25, which moves the text on by one.
    engine::FakeWallClock clock(1700000000.25);
    run(LabelTest::createScene());
    auto* layer = layerOf<LabelTest>(engine::Director::instance().getRunningScene());
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->clockLabel, nullptr);
    EXPECT_EQ(layer->clockLabel->getPosition(), engine::Vec2(kW / 2, kH / 2));
    EXPECT_EQ(layer->clockLabel->getScale(), 2);
    step();
    EXPECT_EQ(layer->clockLabel->getString(), "1700000000m");
    const engine::Color3B first = layer->clockLabel->getColor();

    clock.advance(0.5);
    step();
    EXPECT_EQ(layer->clockLabel->getString(), "1700000000m");
    EXPECT_FALSE(layer->clockLabel->getColor() == first);

    clock.advance(0.5);
    step();
    EXPECT_EQ(layer->clockLabel->getString(), "1700000001m");
    // Every character is drawn: the font has all of them.
    EXPECT_EQ(layer->clockLabel->getGlyphPlacements().size(), 11u);
}

TEST_F(ClockLabelTest, EachAccelerometerReadingGivesOneLogLine) {
    run(LabelTest::createScene());
    EXPECT_TRUE(engine::Accelerometer::instance().isEnabled());
    EXPECT_DOUBLE_EQ(engine::Accelerometer::instance().getInterval(),
                     engine::Director::instance().getAnimationInterval());
    // Readings are handed over directly from here on, so clearing first makes the count of two
    // belong to them alone.
    log.clear();
    engine::Accelerometer::instance().deliver({0.5, -0.25, -1, 0});
    engine::Accelerometer::instance().deliver({0, 0, 1, 0});
    const auto lines = linesStartingWith("acc: ");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("acc: x = 0.500000, y = -0.250000, z = -1.000000"), std::string::npos) << lines[0];
}

TEST_F(ClockLabelTest, BothScenesBuildAndRunWithTheirFilesMissing) {
    // The folder must be switched before createScene, since the label's font is looked up while
    // the scene is being built.
    useEmptyPackage();
    run(LabelTest::createScene());
    auto* layer = layerOf<LabelTest>(engine::Director::instance().getRunningScene());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->clockLabel, nullptr);
    EXPECT_TRUE(log.contains("fnt.fnt"));
    // With no label to write to, the stepped frames show that the per-frame update copes with a
    // null clockLabel.
    step(3);
    engine::Director::instance().replaceScene(HelloWorld::createScene());
    step(2);
    EXPECT_NE(layerOf<HelloWorld>(engine::Director::instance().getRunningScene()), nullptr);
}

}  // namespace
