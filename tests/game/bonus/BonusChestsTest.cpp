// The daily-bonus chests: the amount rule, the payout written in one flush at the tap (so a
// closed app keeps it) while the coins show and are announced when the chest opens, the
// show's timeline, the chests not chosen and the touches the layer swallows.
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "engine/core/Random.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameSettingsKeys.h"
#include "game/ui/KWImageLabelSprite.h"
#include "game/ui/KW_BonusLayer.h"
#include "game/ui/TQPopLayer.h"
#include "tests/game/bonus/BonusTestSupport.h"

using namespace engine;
using namespace bonustest;

namespace {

// The strong source answering `value` for every draw: createRandomInt(1, 100) then rolls
// 1 + value % 100.
void rollWith(uint32_t value) {
    setSecureRandomSource([value](void* out, size_t length) {
        std::memset(out, 0, length);
        std::memcpy(out, &value, length < sizeof value ? length : sizeof value);
    });
}

class BonusChestsTest : public BonusTest {
protected:
    // The chest layer on an empty running scene at the hall's z, slid in and waiting.
    KW_BonusLayer* openChests() {
        Scene* scene = runEmptyScene();
        KW_BonusLayer* layer = KW_BonusLayer::create();
        EXPECT_NE(layer, nullptr);
        scene->addChild(layer, KW_BonusLayer::kZOrder);
        stepSeconds(0.55f);
        return layer;
    }
    static MenuItemImage* chest(KW_BonusLayer* layer, int index) { return layer->getChests()[index].get(); }
    static bool inScene(Node* node) {
        for (Node* child : shownScene()->getChildren())
            if (child == node) return true;
        return false;
    }
};

TEST_F(BonusChestsTest, AmountFollowsTheBonusNumberAndTheRoll) {
    struct Case {
        int times, roll, amount;
    };
    const Case cases[] = {{0, 1, 100},   {0, 50, 100},  {0, 51, 200},  {0, 80, 200},  {0, 81, 200},
                          {0, 100, 200}, {1, 1, 300},   {1, 100, 300}, {2, 1, 100},   {2, 50, 100},
                          {2, 51, 200},  {2, 80, 200},  {2, 81, 300},  {9, 100, 300}, {5, 60, 200}};
    for (const Case& c : cases)
        EXPECT_EQ(KW_BonusLayer::bonusAmount(c.times, c.roll), c.amount) << c.times << " / " << c.roll;
}

TEST_F(BonusChestsTest, ThreeDisabledChestsSlideInThenWaitForATap) {
    Scene* scene = runEmptyScene();
    KW_BonusLayer* layer = KW_BonusLayer::create();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(hostCallsNamed("showAD"), std::vector<std::string>{"showAD(false)"});
    scene->addChild(layer, KW_BonusLayer::kZOrder);
    ASSERT_EQ(layer->getChests().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        MenuItemImage* c = chest(layer, i);
        EXPECT_EQ(c->getTag(), 10 + i);
        EXPECT_FLOAT_EQ(c->getScale(), 0.6f);
        EXPECT_EQ(c->getPosition(), Vec2(160.0f * (i + 1), 288));
        EXPECT_FALSE(c->isEnabled());
    }
    EXPECT_EQ(layer->getBoxLayer()->getPosition(), Vec2(0, -960));
    stepSeconds(0.3f);
    EXPECT_FALSE(chest(layer, 0)->isEnabled());
    stepSeconds(0.25f);
    EXPECT_EQ(layer->getBoxLayer()->getPosition(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(layer->getBoxLayer()->getScale(), 1.0f);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(chest(layer, i)->isEnabled());
}

// A bonus counted at the tap but paid 1.1 s later would be lost by an app closed in between.
TEST_F(BonusChestsTest, TheTapWritesCoinsCountAndTimeTogetherAndAnnouncesTheCoinsWhenTheChestOpens) {
    setInt("My_Coins", 50);
    setInt("TORVALE_CURRENT_BONUS_TIMES", 1);  // the second bonus is always 300
    KW_BonusLayer* layer = openChests();
    PostCounter refreshes("NOTIFICATION_BONUSBUTTON_REFRESH", &framesStepped);
    PostCounter coinChanges("NOTIFICATION_COINS_NUM_CHANGE", &framesStepped);

    const int tapFrame = framesStepped;
    const double tapTime = clock->now();
    tapNode(chest(layer, 1));
    EXPECT_EQ(layer->getChosenTag(), 11);
    EXPECT_EQ(layer->getCoinsWon(), 300);
    // On disk at once, all three, as a fresh start would read them.
    EXPECT_EQ(storedInt("My_Coins"), 350);
    EXPECT_EQ(storedInt("TORVALE_CURRENT_BONUS_TIMES"), 2);
    EXPECT_DOUBLE_EQ(storedDouble("TORVALE_BONUS_PRE_SAVE_TIME"), tapTime);
    EXPECT_EQ(refreshes.frames, std::vector<int>{tapFrame});
    EXPECT_TRUE(coinChanges.frames.empty());
    EXPECT_FALSE(chest(layer, 1)->isVisible());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(chest(layer, i)->isEnabled());

    // The coins show 1.1 s after the tap, when the chest has opened.
    stepSeconds(1.05f);
    EXPECT_TRUE(coinChanges.frames.empty());
    EXPECT_EQ(layer->getPlusSprite(), nullptr);
    stepSeconds(0.1f);
    ASSERT_EQ(coinChanges.frames.size(), 1u);
    EXPECT_NEAR((coinChanges.frames[0] - tapFrame) * kFrame, 1.1f, 2 * kFrame);
    ASSERT_NE(layer->getPlusSprite(), nullptr);
    ASSERT_NE(layer->getAmountLabel(), nullptr);
    EXPECT_EQ(layer->getAmountLabel()->getText(), "300");
    EXPECT_EQ(memInt("My_Coins"), 350);  // paid once, not again as the chest opens

    // The whole show ends 4.4 s after the tap with the layer gone; nothing more is written.
    stepSeconds(3.1f);
    EXPECT_TRUE(inScene(layer));
    stepSeconds(0.15f);
    EXPECT_FALSE(inScene(layer));
    EXPECT_EQ(storedInt("My_Coins"), 350);
    EXPECT_EQ(storedInt("TORVALE_CURRENT_BONUS_TIMES"), 2);
    EXPECT_EQ(coinChanges.frames.size(), 1u);
    EXPECT_EQ(refreshes.frames.size(), 1u);
    // The banner advertisement stays hidden.
    EXPECT_EQ(hostCallsNamed("showAD"), std::vector<std::string>{"showAD(false)"});
}

TEST_F(BonusChestsTest, ALayerTornDownBeforeTheChestOpensHasStillPaid) {
    setInt("My_Coins", 7);
    rollWith(49);  // roll 50: the first bonus pays 100
    KW_BonusLayer* layer = openChests();
    tapNode(chest(layer, 0));
    stepSeconds(0.3f);
    resetDirector();  // the app goes away mid-show
    SettingsStore::instance().reload();
    EXPECT_EQ(memInt("My_Coins"), 107);
    EXPECT_EQ(memInt("TORVALE_CURRENT_BONUS_TIMES"), 1);
}

TEST_F(BonusChestsTest, TheFirstBonusIsOneOrTwoHundredByTheStrongRoll) {
    struct Case {
        uint32_t source;
        int amount;
        const char* picture;
    };
    for (Case c : {Case{49, 100, "bonus/box2.png"}, Case{50, 200, "bonus/box3.png"}, Case{99, 200, "bonus/box3.png"}}) {
        SCOPED_TRACE(c.source);
        resetDirector();
        setInt("TORVALE_CURRENT_BONUS_TIMES", 0);
        setInt("My_Coins", 0);
        rollWith(c.source);
        KW_BonusLayer* layer = openChests();
        chest(layer, 2)->activate();
        EXPECT_EQ(layer->getCoinsWon(), c.amount);
        EXPECT_EQ(storedInt("My_Coins"), c.amount);
        // The chest flies to the middle at full size, then shows its open picture.
        stepSeconds(0.55f);
        EXPECT_EQ(layer->getOpenedChest()->getPosition(), Vec2(320, 480));
        EXPECT_FLOAT_EQ(layer->getOpenedChest()->getScale(), 1.0f);
        stepSeconds(0.6f);
        EXPECT_TRUE(showsPicture(layer->getOpenedChest(), c.picture));
    }
}

TEST_F(BonusChestsTest, TheChestsNotChosenShowTheTwoAmountsNotWon) {
    struct Case {
        int times;
        uint32_t source;
        std::set<std::string> others;
    };
    const Case cases[] = {{0, 0, {"bonus/box3.png", "bonus/box4.png"}},
                          {0, 70, {"bonus/box2.png", "bonus/box4.png"}},
                          {1, 0, {"bonus/box2.png", "bonus/box3.png"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.times * 1000 + static_cast<int>(c.source));
        resetDirector();
        setInt("TORVALE_CURRENT_BONUS_TIMES", c.times);
        rollWith(c.source);
        KW_BonusLayer* layer = openChests();
        chest(layer, 0)->activate();
        stepSeconds(2.0f);
        std::set<std::string> shown;
        for (int i = 1; i < 3; ++i) {
            Node* image = chest(layer, i)->getDisabledImage();
            ASSERT_NE(image, nullptr);
            EXPECT_TRUE(image->isVisible());
            for (const std::string& name : c.others)
                if (showsPicture(image, name)) shown.insert(name);
        }
        EXPECT_EQ(shown, c.others);
    }
}

TEST_F(BonusChestsTest, ASecondTapWhileTheFirstChestFliesChangesNothing) {
    setInt("TORVALE_CURRENT_BONUS_TIMES", 1);
    KW_BonusLayer* layer = openChests();
    tapNode(chest(layer, 0));
    stepSeconds(0.1f);
    tapNode(chest(layer, 2));
    layer->OpenBox(chest(layer, 2));  // even a direct second call
    EXPECT_EQ(layer->getChosenTag(), 10);
    EXPECT_TRUE(chest(layer, 2)->isVisible());
    EXPECT_EQ(storedInt("My_Coins"), 300);
    EXPECT_EQ(storedInt("TORVALE_CURRENT_BONUS_TIMES"), 2);
}

TEST_F(BonusChestsTest, TouchesOutsideTheChestsReachNothingBehindTheLayer) {
    Scene* scene = runEmptyScene();
    int behind = 0;
    MenuItem* under = MenuItem::create([&behind](Ref*) { ++behind; });
    under->setContentSize(Size(640, 960));
    under->setPosition(320, 480);
    Menu* menu = Menu::create(under, nullptr);
    menu->setPosition(0, 0);
    scene->addChild(menu, 0);
    KW_BonusLayer* layer = KW_BonusLayer::create();
    scene->addChild(layer, KW_BonusLayer::kZOrder);
    stepSeconds(0.6f);

    tap(Vec2(320, 0.76f * 960));  // the panel
    tap(Vec2(20, 900));           // an empty corner
    tap(Vec2(320, 150));          // between and below the chests
    EXPECT_EQ(behind, 0);
    EXPECT_EQ(layer->getChosenTag(), 0);
    EXPECT_EQ(memInt("TORVALE_CURRENT_BONUS_TIMES"), 0);
}

}  // namespace
