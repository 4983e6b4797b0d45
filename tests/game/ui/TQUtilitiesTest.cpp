// Static utilities: platform tests, digit fonts, level costs, reminders, coins, fill scale
// and touch conversion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameUiTestSupport.h"
#include "engine/core/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "game/ui/KWImageLabelSpriteFormated.h"
#include "game/ui/TQUtilities.h"

namespace {

using engine::TargetPlatform;
using gameuitest::GameUiTest;

using TQUtilitiesTest = GameUiTest;

// The queries take no arguments and answer from the Director's state, so each case sets platform,
// frame size and design size before asking.
TEST_F(TQUtilitiesTest, PlatformTestsFollowPlatformFrameAndWindow) {
    struct Case {
        TargetPlatform platform;
        float frameWidth;
        float windowWidth;
        bool highRetina, ipad, shouldHighRetina;
    };
    // The iPhone rows change one width at a time. Going from frame 320 to 640 with window 320
    // turns on only the first answer, and then widening the window from 320 to 640 turns on only
    // the last. The Android rows stay false even with a 1080 frame, and the iPad row is true
    // throughout at 320.
    const Case cases[] = {
        {TargetPlatform::Android, 1080, 640, false, false, false},
        {TargetPlatform::Android, 320, 320, false, false, false},
        {TargetPlatform::iPhone, 320, 320, false, false, false},
        {TargetPlatform::iPhone, 640, 640, true, false, true},
        {TargetPlatform::iPhone, 640, 320, true, false, false},
        {TargetPlatform::iPad, 320, 320, true, true, true},
        {TargetPlatform::Unknown, 320, 640, true, false, false},
    };
    engine::Director& director = engine::Director::instance();
    for (const Case& c : cases) {
        director.setTargetPlatform(c.platform);
        director.setFrameSize(engine::Size(c.frameWidth, 960));
        director.setDesignResolutionSize(c.windowWidth, 960, engine::ResolutionPolicy::ShowAll);
        // Attaches the inputs to failures in this round, since the three expectations below read
        // the same for each case.
        SCOPED_TRACE(testing::Message() << "platform " << int(c.platform) << " frame " << c.frameWidth
                                        << " window " << c.windowWidth);
        EXPECT_EQ(TQUtilities::isShowHighRetinaImages(), c.highRetina);
        EXPECT_EQ(TQUtilities::isIpadShow(), c.ipad);
        EXPECT_EQ(TQUtilities::shouldShowHighRetinaImages(), c.shouldHighRetina);
    }
}

// A level's entry is the price of reaching it, so level 2 costs 100 coins and no gems.
TEST_F(TQUtilitiesTest, LevelCostsCoverLevelsTwoToFourAndAnswerZeroOutside) {
    struct Case {
        int level, coins, gems;
    };
    // The zero rows sit right beside the table (1 and 5), at and below zero, and far beyond it (1
    // << 30), where an unchecked index would read foreign memory.
    const Case cases[] = {{2, 100, 0}, {3, 400, 40}, {4, 1000, 120}, {1, 0, 0},
                          {5, 0, 0},   {0, 0, 0},    {-3, 0, 0},     {1 << 30, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(TQUtilities::getLevelUpNeedCoins(c.level), c.coins) << "level " << c.level;
        EXPECT_EQ(TQUtilities::getLevelUpNeedGems(c.level), c.gems) << "level " << c.level;
    }
    // An out-of-range request also leaves a log line naming the level. Level 7 is not among the
    // cases above, so a match has to come from the next call.
    engine::LogCapture log;
    TQUtilities::getLevelUpNeedCoins(7);
    EXPECT_TRUE(log.contains("level 7"));
}

TEST_F(TQUtilitiesTest, TextHelpers) {
    EXPECT_EQ(TQUtilities::convertIntToString(-7), "-7");
    EXPECT_EQ(TQUtilities::convertIntToString(0), "0");
    // The lowest int is written as a subtraction because 2147483648 does not fit an int literal.
    // It also has no positive counterpart, so a conversion that negates first would overflow here.
    EXPECT_EQ(TQUtilities::convertIntToString(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(TQUtilities::getBonusPath("box_1.png"), "bonus/box_1.png");
    EXPECT_FALSE(TQUtilities::doWithTiLiNotEnough());
    EXPECT_EQ(TQUtilities::getCurrentLanguage(), 0);
}

TEST_F(TQUtilitiesTest, DigitFontsShowPictureDigitPlusOne) {
    // Each font needs ten pictures, because digit d is drawn with picture d + 1: 0 uses picture 1
    // and 9 uses picture 10.
    for (int i = 1; i <= 10; ++i) {
        addPicture("ui_fstd_lvsz_" + std::to_string(i) + ".png", 10 + i, 20);
        addPicture("ui_gold_" + std::to_string(i) + ".png", 10, 20);
    }
    KWImageLabelSpriteFormated* label = TQUtilities::font_gk_number(
        KWImageLabelSpriteFileTypeImage, KWImageLabelSpriteTextAlignmentCenter, 5, 1);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getAlignment(), KWImageLabelSpriteTextAlignmentCenter);
    EXPECT_EQ(label->getMaxLength(), 5u);
    // Traced through the mapping, 2, 0, 1, 9 become pictures 3, 1, 2, 10. The text has four
    // digits, so it stays under the limit of 5.
    label->setText("2019");
    std::vector<std::string> pictures;
    for (const auto& glyph : label->getGlyphs()) pictures.push_back(glyph->getPictureFile());
    // Stops the test on a wrong count, since the loop below indexes four entries.
    ASSERT_EQ(pictures.size(), 4u);
    const char* expected[] = {"ui_fstd_lvsz_3.png", "ui_fstd_lvsz_1.png", "ui_fstd_lvsz_2.png",
                              "ui_fstd_lvsz_10.png"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NE(pictures[i].find(expected[i]), std::string::npos) << pictures[i];
        // The search above accepts a name anywhere in the path, so this also compares the length
        // of the part after the last slash. With no slash, rfind gives npos and the unsigned
        // arithmetic wraps round to the full length, so a bare file name works too.
        EXPECT_EQ(pictures[i].size() - pictures[i].rfind('/') - 1, std::string(expected[i]).size());
    }

    KWImageLabelSpriteFormated* coins = TQUtilities::font_coins_number(
        KWImageLabelSpriteFileTypeImage, KWImageLabelSpriteTextAlignmentLeft, 0, 0);
    ASSERT_NE(coins, nullptr);
    coins->setText("90");
    // Has to hold before glyph 0 is read on the next line.
    ASSERT_EQ(coins->getImageLabelCount(), 2);
    EXPECT_NE(coins->getGlyphs()[0]->getPictureFile().find("ui_gold_10.png"), std::string::npos);
    // Only digits are mapped.
    coins->setText("-5");
    // The minus sign yields no glyph, and the new text replaces the two glyphs of "90" instead of
    // adding to them.
    EXPECT_EQ(coins->getImageLabelCount(), 1);
}

TEST_F(TQUtilitiesTest, RemindersScheduleUpToNineBonusesAndCancelAfter) {
    // Nine is the last count that still schedules reminders; the second half of the test uses ten.
    engine::SettingsStore::instance().setIntegerForKey("TORVALE_CURRENT_BONUS_TIMES", 9);
    TQUtilities::sendLifeFullNotification(3600);
    auto calls = bridge->recordedCalls();
    std::vector<int> delays;
    for (const auto& call : calls) {
        // Only the scheduling calls are kept, so other host calls do not disturb the comparison.
        // The delay is argument 3, and std::get throws if it is not an int.
        if (call.method == "setLocalNotification") delays.push_back(std::get<int>(call.args[3]));
    }
    // Delays are in seconds: the first when life is full, then one and two days later, which gives
    // 3600, 90000 and 176400.
    EXPECT_EQ(delays, (std::vector<int>{3600, 3600 + 86400, 3600 + 2 * 86400}));

    // Drops the calls of the first half so that the list below holds only what the second request
    // sends.
    bridge->clearRecordedCalls();
    engine::SettingsStore::instance().setIntegerForKey("TORVALE_CURRENT_BONUS_TIMES", 10);
    TQUtilities::sendLifeFullNotification(3600);
    // The whole list is compared, so a reminder scheduled after the three cancellations would fail
    // the test.
    EXPECT_EQ(hostMethods(), (std::vector<std::string>{"cancelLocalNotification", "cancelLocalNotification",
                                                       "cancelLocalNotification"}));
}

TEST_F(TQUtilitiesTest, CoinAccessorsPersistAndAnnounce) {
    int posts = 0;
    // The node only serves as the observer's identity; the RefPtr keeps it alive while it is
    // registered.
    engine::RefPtr<engine::Node> observer = engine::Node::create();
    engine::NotificationCenter::instance().addObserver(
        observer.get(), [&](engine::Ref*) { ++posts; }, "NOTIFICATION_COINS_NUM_CHANGE");
    EXPECT_EQ(TQUtilities::getMyCoins(), 0);
    TQUtilities::setMyCoins(321);
    EXPECT_EQ(TQUtilities::getMyCoins(), 321);
    // One write gives one post, and the two reads around it give none.
    EXPECT_EQ(posts, 1);
    // Flushed: a reload from the file keeps it.
    engine::SettingsStore::instance().reload();
    // Reads the raw key instead of using getMyCoins, which also pins the name under which the
    // coins are stored.
    EXPECT_EQ(engine::SettingsStore::instance().getIntegerForKey("My_Coins"), 321);
    // The notification center outlives this test and the callback refers to the local counter, so
    // the observer has to go before the function returns.
    engine::NotificationCenter::instance().removeAllObservers(observer.get());
}

TEST_F(TQUtilitiesTest, FillScaleTakesTheLargerRatio) {
    // 1136 is the design height. Height 480 gives 1136 / 480, about 2.367, which wins here and
    // also for the wider picture below, where the width ratio is smaller still.
    EXPECT_NEAR(TQUtilities::calculateFillScaleTimes(engine::Size(320, 480)), 1136.0f / 480, 1e-5);
    EXPECT_NEAR(TQUtilities::calculateFillScaleTimes(engine::Size(1280, 480)), 1136.0f / 480, 1e-5);
    EXPECT_NEAR(TQUtilities::calculateFillScaleTimes(engine::Size(1280, 100)), 11.36f, 1e-4);
    // An empty size has no ratio to divide by, so the answer is a neutral scale of 1.
    EXPECT_FLOAT_EQ(TQUtilities::calculateFillScaleTimes(engine::Size(0, 0)), 1.0f);
}

TEST_F(TQUtilitiesTest, TouchPointConvertsIntoTheNodesSpace) {
    engine::RefPtr<engine::Touch> touch = engine::Touch::create();
    // View (100, 136) is design (100, 1000) on the 1:1 frame.
    touch->start(1, engine::Vec2(100, 136), engine::Vec2(100, 1000));
    engine::Node* node = engine::Node::create();
    node->setPosition(40, 900);
    scene->addChild(node);
    // The node's position is taken off the design point: 100 - 40 = 60 and 1000 - 900 = 100.
    engine::Vec2 p = TQUtilities::getPointInParentNode(touch.get(), node);
    EXPECT_NEAR(p.x, 60, 1e-4);
    EXPECT_NEAR(p.y, 100, 1e-4);
    // A null touch answers the zero vector without being read.
    EXPECT_EQ(TQUtilities::getPointInParentNode(nullptr, node), engine::Vec2());
}

}  // namespace
