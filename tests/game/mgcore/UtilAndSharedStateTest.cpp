// Paths, scales and edge placement of the mini-game helpers; the reward rule, the random
// wrapper and the shared service; the background and base layers.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "MgCoreTestSupport.h"
#include "engine/core/Log.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/framework/MiniGameBaseLayer.h"
#include "game/minigames/framework/MiniGameBgLayer.h"
#include "game/minigames/framework/MiniGameLauncher.h"
#include "game/minigames/framework/MiniGameUtil.h"

namespace {

using mgcoretest::MgCoreTest;

TEST(MiniGameUtilTest, PathsFormatTheirFolderWithThePictureName) {
    EXPECT_EQ(MiniGameUtil::getUICommonPath("bg.png"), "MiniGames/UICommon/bg.png");
    EXPECT_EQ(MiniGameUtil::getGetJumpLadderPath("beijing.png"), "MiniGames/JumpLadder/beijing.png");
    EXPECT_EQ(MiniGameUtil::getFindDiffPath("a.png"), "MiniGames/FindDifferences/a.png");
    EXPECT_EQ(MiniGameUtil::getWhackBooPath("a.png"), "MiniGames/WhackBoo/a.png");
    // A null name counts as an empty one and leaves the bare folder, with its slash.
    EXPECT_EQ(MiniGameUtil::getBreakOutPath(nullptr), "MiniGames/BreakOut/");
}

TEST(MiniGameUtilTest, ConvertIntToStringWritesDecimal) {
    EXPECT_EQ(MiniGameUtil::convertIntToString(-5), "-5");
    EXPECT_EQ(MiniGameUtil::convertIntToString(0), "0");
    // The largest 32-bit int, the longest positive value to be written.
    EXPECT_EQ(MiniGameUtil::convertIntToString(2147483647), "2147483647");
}

// The reward is the score's share of the game's full score, times 50, rounded down and held
// between 0 and 50. Full scores are 120 for game 1, 2500 for game 3 and 100 for game 4; game 2
// earns one coin per 400 points.
TEST(MiniGameSharedStateTest, RewardFollowsTheFullScoreOfEachGame) {
    struct Case {
        int game, score, coins;
    };
    // Chosen around the rounding edges: for game 1, 119 x 50 / 120 = 49.6 gives 49, 120 gives 50
    // and 121 stays at 50. For game 3, 49 points come to 0.98 and pay nothing, while 50 points pay
    // the first coin. A negative score pays 0.
    const Case cases[] = {
        {1, 0, 0},     {1, 1, 0},     {1, 60, 25},   {1, 119, 49},   {1, 120, 50},   {1, 121, 50},
        {3, 49, 0},    {3, 50, 1},    {3, 2499, 49}, {3, 2500, 50},  {4, 7, 3},      {4, 99, 49},
        {4, 100, 50},  {4, 101, 50},  {2, 399, 0},   {2, 400, 1},    {2, 19999, 49}, {1, -10, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(miniGameCoinsForScore(c.game, c.score), c.coins) << "game " << c.game << " score " << c.score;

    engine::LogCapture log;
    // An id without a full score earns nothing and leaves a line in the log, whatever the score.
    EXPECT_EQ(miniGameCoinsForScore(9, 500), 0);
    EXPECT_EQ(miniGameCoinsForScore(-1, 500), 0);
    EXPECT_TRUE(log.contains("no full score for game 9"));
}

TEST(MiniGameSharedStateTest, GlobalsStartAtTheirDocumentedValues) {
    // Entry id - 1 belongs to game id: a menu tap on game 2 sets 1300, on game 4 it sets 80.
    // Reordering the table changes which target a game gets.
    EXPECT_EQ(std::vector<int>(target, target + 9), (std::vector<int>{80, 1300, 10000, 80, 70, 40, 50, 80, 5500}));
    EXPECT_EQ(std::vector<int>(needLevel, needLevel + 9), (std::vector<int>{1, 3, 5, 6, 7, 8, 9, 10, 0}));
    EXPECT_EQ(MiniGameSharedService::getGameInstance()->getMaxCoins(), 50);
    EXPECT_FLOAT_EQ(dynamicValue(3.5f), 7.0f);
}

TEST(MiniGameSharedStateTest, RandomWrapperKeepsToItsRangeAndLiftsANegativeStartToZero) {
    // A counting source: every value of the range comes up in turn.
    uint32_t next = 0;
    // The source refers to the local counter, so it has to be taken out again before this function
    // returns. It clears the whole buffer and copies no more than the requested length, so
    // requests shorter or longer than the counter both work.
    engine::setSecureRandomSource([&next](void* out, size_t length) {
        std::memset(out, 0, length);
        std::memcpy(out, &next, length < sizeof next ? length : sizeof next);
        ++next;
    });
    EXPECT_EQ(miniGameRandomInt(3, 3), 3);
    // With -96 lifted to 0 the range is 0 to 192, both ends included: 193 values.
    std::vector<int> seen(193, 0);
    // Three full rounds of consecutive numbers. Each value must come up three times, wherever the
    // counter stood after the call above.
    for (int i = 0; i < 193 * 3; ++i) {
        const int value = miniGameRandomInt(-96, 192);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 192);
        ++seen[static_cast<size_t>(value)];
    }
    // An uneven count would mean that the wrapper favours some values or folds the negative part
    // of the range onto others.
    for (int count : seen) EXPECT_EQ(count, 3);
    engine::setSecureRandomSource({});
}

TEST_F(MgCoreTest, PropRecordIsHeldUntilReplaced) {
    MiniGameSharedService* service = MiniGameSharedService::getGameInstance();
    service->setPropInfoNode(nullptr);
    EXPECT_EQ(service->getPropInfoNode(), nullptr);

    MiniGamePropInfo* record = MiniGamePropInfo::create();
    record->setKeyName("BOX_KEY");
    service->setPropInfoNode(record);
    // Setting the held record again must neither release it nor add a second reference; the count
    // of 1 below checks both.
    service->setPropInfoNode(record);
    step();  // drains the autorelease pool: only the service holds it now
    ASSERT_EQ(service->getPropInfoNode(), record);
    EXPECT_EQ(record->referenceCount(), 1u);
    EXPECT_EQ(record->getKeyName(), "BOX_KEY");
    // Nothing here sets the box number: 1 is what create() starts with.
    EXPECT_EQ(record->getBoxNum(), 1);
    service->setPropInfoNode(nullptr);
    EXPECT_EQ(service->getPropInfoNode(), nullptr);
}

TEST_F(MgCoreTest, FillAndFitScalesCompareBothRatios) {
    // The 640 x 960 window gives the ratios 640 / 640 = 1 and 960 / 1136 = 0.845. Filling takes
    // the larger one and fitting the smaller.
    EXPECT_FLOAT_EQ(MiniGameUtil::calculateFillScaleTimes(engine::Size(640, 1136)), 1.0f);
    EXPECT_NEAR(MiniGameUtil::calculateFitScaleTimes(engine::Size(640, 1136)), 960.0f / 1136, 1e-5);
    // A size with a side of zero or less has no usable ratio, so both functions answer 1 instead
    // of dividing by it.
    EXPECT_FLOAT_EQ(MiniGameUtil::calculateFillScaleTimes(engine::Size(0, 100)), 1.0f);
    EXPECT_FLOAT_EQ(MiniGameUtil::calculateFitScaleTimes(engine::Size(100, -1)), 1.0f);
}

TEST_F(MgCoreTest, BackgroundCoversTheWindowAndAMissingPictureLeavesItEmpty) {
    // bg.png is 320 x 568 pixels: 640 x 1136 units, cut at the top and bottom of 640 x 960.
    MiniGameBgLayer* layer = MiniGameBgLayer::layerWithFile("MiniGames/UICommon/bg.png");
    ASSERT_NE(layer, nullptr);
    engine::Sprite* sprite = layer->getBackgroundSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getPosition(), engine::Vec2(320, 480));
    // The fill scale of 640 x 1136 in this window; centred, the picture loses 88 units at the top
    // and 88 at the bottom.
    EXPECT_FLOAT_EQ(sprite->getScale(), 1.0f);
    EXPECT_NE(layer->getBackgroundTexture(), nullptr);

    engine::LogCapture log;
    MiniGameBgLayer* empty = MiniGameBgLayer::layerWithFile("MiniGames/UICommon/none.png");
    // A missing picture still yields a layer, so a caller has to look at the sprite or texture to
    // notice it.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getBackgroundSprite(), nullptr);
    EXPECT_EQ(empty->getBackgroundTexture(), nullptr);
    // A layer that began without a sprite does not gain one from a later call, even though this
    // picture exists.
    empty->setBackground("MiniGames/UICommon/bg.png");
    EXPECT_EQ(empty->getChildrenCount(), 0u);
    EXPECT_TRUE(log.contains("none.png"));
}

TEST_F(MgCoreTest, BackKeyAsksForTheExitConfirmationAndOtherKeysDoNothing) {
    MiniGameBaseLayer* layer = MiniGameBaseLayer::create();
    ASSERT_NE(layer, nullptr);
    // The layer joins the running scene and a frame passes before keys are sent.
    scene->addChild(layer);
    step();
    // Backspace is a key of its own here and must not be taken for Back.
    for (auto code : {engine::KeyCode::Menu, engine::KeyCode::Enter, engine::KeyCode::Backspace})
        engine::EventDispatcher::instance().dispatchKey(code, true);
    EXPECT_TRUE(hostMethods().empty());
    engine::EventDispatcher::instance().dispatchKey(engine::KeyCode::Back, true);
    EXPECT_EQ(hostMethods(), std::vector<std::string>{"showExitConfirmDlg"});
    // Asking for the confirmation does not remove the layer; it stays in the scene.
    EXPECT_EQ(layer->getParent(), scene);
}

TEST_F(MgCoreTest, LauncherAnswersNullForAnIdWithoutAGame) {
    engine::LogCapture log;
    // Callers have to check for null: ids below the first game and gaps such as 5 both give it.
    EXPECT_EQ(createMiniGameScene(0), nullptr);
    EXPECT_EQ(createMiniGameScene(5), nullptr);
    EXPECT_TRUE(log.contains("no game has id 5"));
}

class WideWindowTest : public MgCoreTest {
protected:
    // Wider than the 640 of the sample layers, so that there is spare width to hand out on the
    // left or right.
    engine::Size view() const override { return engine::Size(720, 960); }
};

// The fit scale is the smaller of 720 / width and 960 / height. The space left over then goes to
// the side away from the named edge, or is split evenly for the middle.
TEST_F(WideWindowTest, LayersArePlacedOnTheirEdgeAtTheFitScale) {
    using Place = void (*)(engine::Node*, const engine::Size&);
    struct Case {
        const char* name;
        Place place;
        engine::Size size;
        float scale;
        engine::Vec2 position;
    };
    // For {640, 1200} the scale is 960 / 1200 = 0.8, which makes the layer 512 wide and leaves
    // 208: x is 104 in the middle and 208 at the right. For {800, 480} it is 720 / 800 = 0.9, a
    // height of 432, so a top layer starts at y = 960 - 432 = 528.
    const Case cases[] = {
        {"LeftBottom", MiniGameUtil::scaleLayerToLeftbottom, {640, 960}, 1.0f, {0, 0}},
        {"MiddleTop", MiniGameUtil::scaleLayerToMiddleTop, {640, 960}, 1.0f, {40, 0}},
        {"MiddleBottom", MiniGameUtil::scaleLayerToMiddleBottom, {640, 1200}, 0.8f, {104, 0}},
        {"RightBottom", MiniGameUtil::scaleLayerToRightbottom, {640, 1200}, 0.8f, {208, 0}},
        {"LeftTop", MiniGameUtil::scaleLayerToLeftTop, {800, 480}, 0.9f, {0, 528}},
        {"RightTop", MiniGameUtil::scaleLayerToRightTop, {640, 960}, 1.0f, {80, 0}},
        {"MiddleTopWide", MiniGameUtil::scaleLayerToMiddleTop, {800, 480}, 0.9f, {0, 528}},
    };
    for (const Case& c : cases) {
        // The layer never gets a parent, so this reference is what holds it during the checks.
        engine::RefPtr<engine::Layer> layer = engine::Layer::create();
        c.place(layer.get(), c.size);
        // The positions are those of the lower left corner, so they only hold with the anchor at
        // (0, 0).
        EXPECT_EQ(layer->getAnchorPoint(), engine::Vec2(0, 0)) << c.name;
        EXPECT_NEAR(layer->getScaleX(), c.scale, 1e-5) << c.name;
        EXPECT_NEAR(layer->getPositionX(), c.position.x, 1e-3) << c.name;
        EXPECT_NEAR(layer->getPositionY(), c.position.y, 1e-3) << c.name;
    }
    // A null node is accepted; returning without a crash is the whole check.
    MiniGameUtil::scaleLayerToMiddleTop(nullptr, engine::Size(640, 960));
}

}  // namespace
