// The hall's top bar: the price row by level, the balance and price scale rules, the level
// arrow, the free panels and the level-up dialog it opens, the hall rebuilt after a level-up,
// and the daily bonus inside the hall (ignored once enter is tapped, coins shown on opening).
#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameSettingsKeys.h"
#include "game/dialogs/UI_LevelUpDialog.h"
#include "game/dialogs/UI_PurchaseCoinsLayer.h"
#include "game/dialogs/UI_PurchaseGemsLayer.h"
#include "game/hall/KM_HallScene.h"
#include "game/ui/KWBonusMenuItem.h"
#include "game/ui/KWImageLabelSprite.h"
#include "game/ui/KWImageLabelSpriteFormated.h"
#include "game/ui/KW_BonusLayer.h"
#include "tests/game/bonus/BonusTestSupport.h"

using namespace engine;
using namespace bonustest;

namespace {

// The bar's pieces, found in the hall's top bar layer by their pictures and types.
struct TopBarView {
    // The coin and gem panels show the same picture, so only their child order in the bar tells
    // them apart: coins first, gems second.
    Node* coinsPanel = nullptr;
    Node* gemsPanel = nullptr;
    Node* levelPanel = nullptr;
    KWImageLabelSpriteFormated* coinsLabel = nullptr;
    KWImageLabelSpriteFormated* gemsLabel = nullptr;
    MenuItemImage* addCoins = nullptr;
    MenuItemImage* addGems = nullptr;
    MenuItemImage* levelUpButton = nullptr;
    // Both price labels stay null unless the level button has exactly two labels as direct
    // children, so tests assert on them before use.
    KWImageLabelSprite* costCoins = nullptr;
    KWImageLabelSprite* costGems = nullptr;
    Node* costCoinIcon = nullptr;
    Node* costGemIcon = nullptr;
    KWImageLabelSprite* levelLabel = nullptr;
    // At level 1 the title is there and the max picture is null; at level 4 it is the other way
    // round.
    Node* levelTitle = nullptr;  // "ui_wz_1.png"
    Node* levelMax = nullptr;    // "level_max.png"
};

// Records the exit and cleanup of the scene it sits in, with the host call count then.
class ExitProbe : public Node {
public:
    // Called with "exit" or "cleanup"; while it is empty the probe records nothing.
    std::function<void(const std::string&)> record;
    void onExit() override {
        // Recorded before the base call, so a host call count taken in the callback leaves out
        // whatever the base exit does.
        if (record) record("exit");
        Node::onExit();
    }
    void cleanup() override {
        if (record) record("cleanup");
        Node::cleanup();
    }
};

// Opens the hall from balances written to the settings, then reads its bar through viewOf. The
// view holds bare pointers into one hall, so it must be looked up again once that hall is
// replaced.
class HallTopBarTest : public BonusTest {
protected:
    // The settings are written before the scene is created, so the hall starts from them. The hall
    // is a child of the running scene, not the scene itself, hence the search after one step; the
    // result is null if none is found.
    KM_HallScene* openHall(int level, int coins, int gems) {
        setInt("My_Level", level);
        setInt("My_Coins", coins);
        setInt("My_Gems", gems);
        Director::instance().runWithScene(KM_HallScene::scene());
        step();
        return childOf<KM_HallScene>(shownScene());
    }
    static KM_HallScene* shownHall() { return childOf<KM_HallScene>(shownScene()); }

    // Looks the pieces up from the outside in: panels by picture, then labels and buttons inside
    // them. A wrong panel count fails the test without stopping it, since a function returning a
    // value cannot use ASSERT; the pieces concerned then stay null.
    TopBarView viewOf(KM_HallScene* hall) {
        TopBarView v;
        Layer* bar = hall->getTopbarLayer();
        auto panels = picturesIn(bar, "ui_jbl_1.png");
        EXPECT_EQ(panels.size(), 2u);
        // Indexed only when both panels were found; otherwise the two pointers keep their null.
        if (panels.size() == 2) {
            v.coinsPanel = panels[0];
            v.gemsPanel = panels[1];
        }
        auto level = picturesIn(bar, "ui_sjk.png");
        EXPECT_EQ(level.size(), 1u);
        if (!level.empty()) v.levelPanel = level[0];
        v.coinsLabel = childOf<KWImageLabelSpriteFormated>(v.coinsPanel);
        v.gemsLabel = childOf<KWImageLabelSpriteFormated>(v.gemsPanel);
        // Gives null for an empty list, so an absent piece can be told from a present one without
        // indexing past the end.
        auto first = [](const auto& list) { return list.empty() ? nullptr : list.front(); };
        // Searches the whole subtree depth first, so the button need not be a direct child of the
        // panel; the first image item met is taken.
        v.addCoins = first(descendantsOf<MenuItemImage>(v.coinsPanel));
        v.addGems = first(descendantsOf<MenuItemImage>(v.gemsPanel));
        v.levelUpButton = first(descendantsOf<MenuItemImage>(v.levelPanel));
        // Direct children in order: the coin price comes first, the gem price second. A hidden
        // label still counts, which is why level 1 also yields two.
        auto prices = childrenOf<KWImageLabelSprite>(v.levelUpButton);
        if (prices.size() == 2) {
            v.costCoins = prices[0];
            v.costGems = prices[1];
        }
        v.costCoinIcon = first(picturesIn(v.levelUpButton, "ui_jbl_4.png"));
        v.costGemIcon = first(picturesIn(v.levelUpButton, "ui_fstd_zs.png"));
        v.levelLabel = childOf<KWImageLabelSprite>(v.levelPanel);
        v.levelTitle = first(picturesIn(v.levelPanel, "ui_wz_1.png"));
        v.levelMax = first(picturesIn(v.levelPanel, "level_max.png"));
        return v;
    }
    // The patient has arrived and spoken: the enter button shows.
    void waitForArrival() { stepSeconds(2.6f); }

    // Width in whole units, any fraction dropped. A picture that cannot be created gives 0;
    // dividing by it as a float gives infinity, which the min in balanceScale turns into 1.
    static int pictureWidth(const char* file) {
        Sprite* sprite = Sprite::create(file);
        return sprite ? static_cast<int>(sprite->getContentSize().width) : 0;
    }
    static int digitsOf(int value) {
        // Starts at 1 so that 0 counts as one digit; 1234 goes through 123, 12 and 1 and gives 4.
        int n = 1;
        while ((value /= 10) != 0) ++n;
        return n;
    }
    // The balance rule as stated: 70 / (digit width x digits), at most 1, the smaller of two.
    static float balanceScale(int coins, int gems) {
        // The picture of the digit 1 stands for the width of every digit in the rule.
        const int d = pictureWidth("ui_fstd_lvsz_1.png");
        auto r = [d](int v) { return std::min(1.0f, 70.0f / (static_cast<float>(d) * digitsOf(v))); };
        // One scale serves both labels. With 20-unit digits, 5 coins and 12345 gems give 1 and 70
        // / 100, so both labels are expected at 0.7.
        return std::min(r(coins), r(gems));
    }
    template <class T>
    static T* dialogOnScene() {
        // Looks on the running scene, where the hall adds its dialogs beside itself; null means
        // that no such dialog is open.
        return childOf<T>(shownScene());
    }
    // Index of the last host call equal to the whole line, arguments included, counted from the
    // last clearing of the records; -1 if there is none. The cast to int lets an empty list start
    // at -1 and skip the loop.
    int lastIndexOf(const std::string& line) const {
        const auto calls = hostCalls();
        for (int i = static_cast<int>(calls.size()) - 1; i >= 0; --i)
            if (calls[i] == line) return i;
        return -1;
    }
};

TEST_F(HallTopBarTest, AtLevelOneTheLevelButtonShowsOnlyTheCoinPriceCentred) {
    KM_HallScene* hall = openHall(1, 0, 0);
    ASSERT_NE(hall, nullptr);
    TopBarView v = viewOf(hall);
    ASSERT_NE(v.levelUpButton, nullptr);
    ASSERT_NE(v.costCoins, nullptr);
    ASSERT_NE(v.costGems, nullptr);
    const float bh = v.levelUpButton->getContentSize().height;
    EXPECT_EQ(v.costCoins->getText(), "100");
    EXPECT_TRUE(v.costCoins->isVisible());
    // Alone on the button, the coin price sits at half its height; with two prices the rows stand
    // at 24 and 54 instead.
    EXPECT_FLOAT_EQ(v.costCoins->getPositionY(), bh / 2);
    EXPECT_FLOAT_EQ(v.costCoinIcon->getPositionY(), bh / 2);
    // The gem price exists at level 1 too and is only hidden, so the null checks above hold for
    // it.
    EXPECT_FALSE(v.costGems->isVisible());
    EXPECT_FALSE(v.costGemIcon->isVisible());
    ASSERT_NE(v.levelLabel, nullptr);
    EXPECT_EQ(v.levelLabel->getText(), "1");
    ASSERT_NE(v.levelTitle, nullptr);
    EXPECT_EQ(v.levelTitle->getPosition(), Vec2(86, 110));
    EXPECT_EQ(v.levelMax, nullptr);
    EXPECT_EQ(v.coinsLabel->getText(), "0");
}

TEST_F(HallTopBarTest, AtLevelsTwoAndThreeBothPricesStandOnTheButton) {
    struct Case {
        int level;
        const char* coins;
        const char* gems;
    };
    for (Case c : {Case{2, "400", "40"}, Case{3, "1000", "120"}}) {
        SCOPED_TRACE(c.level);
        // Each round needs a fresh director, because openHall runs a scene of its own.
        resetDirector();
        TopBarView v = viewOf(openHall(c.level, 0, 0));
        ASSERT_NE(v.costCoins, nullptr);
        EXPECT_EQ(v.costCoins->getText(), c.coins);
        EXPECT_EQ(v.costGems->getText(), c.gems);
        EXPECT_TRUE(v.costGems->isVisible());
        EXPECT_TRUE(v.costGemIcon->isVisible());
        EXPECT_EQ(v.costCoins->getPosition(), Vec2(42, 24));
        EXPECT_EQ(v.costGems->getPosition(), Vec2(42, 54));
        EXPECT_EQ(v.costCoinIcon->getPosition(), Vec2(24, 24));
        EXPECT_EQ(v.costGemIcon->getPosition(), Vec2(24, 54));
        // Both prices get the smaller of their fits in 54 units, at most 1.
        const int d = pictureWidth("ui_fssz_0.png");
        auto fit = [d](KWImageLabelSprite* label) {
            return std::min(1.0f, 54.0f / (static_cast<float>(d) * label->getImageLabelCount()));
        };
        // The coin price has more digits in both cases, 3 against 2 and 4 against 3, so its fit
        // sets the scale of both labels.
        const float expected = std::min(fit(v.costCoins), fit(v.costGems));
        EXPECT_FLOAT_EQ(v.costCoins->getScale(), expected);
        EXPECT_FLOAT_EQ(v.costGems->getScale(), expected);
    }
}

TEST_F(HallTopBarTest, AtTheLastLevelTheLevelButtonGivesWayToTheMaxPicture) {
    // Ample balances, so a hidden arrow can only come from the level and not from a price out of
    // reach.
    KM_HallScene* hall = openHall(4, 99999, 9999);
    TopBarView v = viewOf(hall);
    EXPECT_FALSE(v.levelUpButton->isVisible());
    EXPECT_FALSE(v.levelLabel->isVisible());
    EXPECT_EQ(v.levelTitle, nullptr);
    ASSERT_NE(v.levelMax, nullptr);
    const Size lp = v.levelPanel->getContentSize();
    EXPECT_EQ(v.levelMax->getPosition(), Vec2(lp.width / 2, lp.height / 2));
    EXPECT_EQ(v.levelMax->getAnchorPoint(), Vec2(0.5f, 0.5f));

    waitForArrival();
    EXPECT_FALSE(hall->getLevelArrow()->isVisible());
    NotificationCenter::instance().postNotification("NOTIFICATION_COINS_NUM_CHANGE");
    EXPECT_FALSE(hall->getLevelArrow()->isVisible());

    // Its handler does nothing there: no sound, no dialog.
    audio->clearCalls();
    // Called directly, because the button is hidden at this level and a tap would not show what
    // the handler itself does.
    hall->topbarUpLevelClickCallback(nullptr);
    EXPECT_TRUE(effectsPlayed().empty());
    EXPECT_EQ(dialogOnScene<UI_LevelUpDialog>(), nullptr);
}

TEST_F(HallTopBarTest, BalancesShrinkTogetherToFitTheirRoom) {
    struct Case {
        int coins, gems;
    };
    KM_HallScene* hall = openHall(1, 0, 0);
    TopBarView v = viewOf(hall);
    EXPECT_FLOAT_EQ(v.coinsLabel->getScale(), 1.0f);  // 0 counts one digit
    // The cases run on one hall, so the scale must also grow back: 12345 shrinks both labels, 0/0
    // returns them to 1. Swapping 12345 and 5 checks that either balance can set the scale. With
    // 20-unit digits, 100000 gives 70 / 120, about 0.583.
    for (Case c : {Case{999, 5}, Case{1234, 0}, Case{12345, 5}, Case{5, 12345}, Case{0, 0}, Case{100000, 1}}) {
        SCOPED_TRACE(std::to_string(c.coins) + "/" + std::to_string(c.gems));
        setInt("My_Coins", c.coins);
        setInt("My_Gems", c.gems);
        // Writing the settings does not touch the labels; the post makes the bar read them again,
        // so it comes after both balances are set.
        NotificationCenter::instance().postNotification("NOTIFICATION_COINS_NUM_CHANGE");
        stepSeconds(0.5f);
        EXPECT_EQ(v.coinsLabel->getText(), std::to_string(c.coins));
        EXPECT_EQ(v.gemsLabel->getText(), std::to_string(c.gems));
        EXPECT_EQ(v.coinsLabel->getImageLabelCount(), digitsOf(c.coins));
        EXPECT_FLOAT_EQ(v.coinsLabel->getScale(), balanceScale(c.coins, c.gems));
        EXPECT_FLOAT_EQ(v.gemsLabel->getScale(), balanceScale(c.coins, c.gems));
    }
    // With the package's 20-unit digits: 4 digits at 0.875, 5 at 0.7.
    if (pictureWidth("ui_fstd_lvsz_1.png") == 20) {
        EXPECT_FLOAT_EQ(balanceScale(1234, 0), 0.875f);
        EXPECT_FLOAT_EQ(balanceScale(12345, 5), 0.7f);
    }
}

TEST_F(HallTopBarTest, TheLevelArrowShowsWhileTheNextLevelIsAffordable) {
    // Exactly the price of level 1: an equal balance is enough, and 99 below is not.
    KM_HallScene* hall = openHall(1, 100, 0);
    waitForArrival();
    EXPECT_TRUE(hall->getLevelArrow()->isVisible());
    setInt("My_Coins", 99);
    EXPECT_TRUE(hall->getLevelArrow()->isVisible());  // until the next refresh
    NotificationCenter::instance().postNotification("NOTIFICATION_COINS_NUM_CHANGE");
    EXPECT_FALSE(hall->getLevelArrow()->isVisible());

    resetDirector();
    // Coins far exceed the 400 needed at level 2, so the single missing gem decides: 39 hides the
    // arrow and 40 shows it. Both prices must be covered.
    hall = openHall(2, 5000, 39);
    waitForArrival();
    EXPECT_FALSE(hall->getLevelArrow()->isVisible());
    setInt("My_Gems", 40);
    NotificationCenter::instance().postNotification("NOTIFICATION_COINS_NUM_CHANGE");
    EXPECT_TRUE(hall->getLevelArrow()->isVisible());

    // Enter hides it for good, whatever a later refresh reads.
    hall->topbarRightBottonClickCallback(nullptr);
    EXPECT_FALSE(hall->getLevelArrow()->isVisible());
    // The balances still cover the next level here, so only the tap on enter keeps the arrow
    // hidden.
    NotificationCenter::instance().postNotification("NOTIFICATION_COINS_NUM_CHANGE");
    EXPECT_FALSE(hall->getLevelArrow()->isVisible());
}

TEST_F(HallTopBarTest, TheFreePanelsOpenAboveTheHallAndClosingThemRefreshesTheBar) {
    KM_HallScene* hall = openHall(1, 10, 2);
    TopBarView v = viewOf(hall);
    audio->clearCalls();
    bridge->clearRecordedCalls();
    tapNode(v.addCoins);
    auto* coinsPanel = dialogOnScene<UI_PurchaseCoinsLayer>();
    ASSERT_NE(coinsPanel, nullptr);
    EXPECT_EQ(coinsPanel->getLocalZOrder(), 110);
    EXPECT_EQ(coinsPanel->getDelegate(), static_cast<UI_PurchaseCoinsDelegate*>(hall));
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"main_button.mp3"});
    EXPECT_EQ(hostCallsNamed("showMCAdStickee"), std::vector<std::string>{"showMCAdStickee(false,2)"});

    // No notification is posted after this write, so the 60 read below can only come from closing
    // the panel.
    setInt("My_Coins", 60);  // a finished video paid meanwhile
    coinsPanel->goBack(nullptr);
    EXPECT_EQ(v.coinsLabel->getText(), "60");
    EXPECT_EQ(hostCallsNamed("showMCAdStickee").back(), "showMCAdStickee(true,2)");

    bridge->clearRecordedCalls();
    hall->topbarByGemsClickCallback(nullptr);
    auto* gemsPanel = dialogOnScene<UI_PurchaseGemsLayer>();
    ASSERT_NE(gemsPanel, nullptr);
    // One above the coin panel's 110, so the gem panel would be drawn over it.
    EXPECT_EQ(gemsPanel->getLocalZOrder(), 111);
    EXPECT_EQ(hostCallsNamed("showMCAdStickee"), std::vector<std::string>{"showMCAdStickee(false,2)"});
    gemsPanel->goBack(nullptr);
    EXPECT_EQ(hostCallsNamed("showMCAdStickee").back(), "showMCAdStickee(true,2)");
}

TEST_F(HallTopBarTest, ClosingTheLevelUpDialogLeavesTheHallAsItWas) {
    KM_HallScene* hall = openHall(1, 500, 0);
    TopBarView v = viewOf(hall);
    bridge->clearRecordedCalls();
    tapNode(v.levelUpButton);
    auto* dialog = dialogOnScene<UI_LevelUpDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLocalZOrder(), 100);
    EXPECT_EQ(dialog->getDelegate(), static_cast<KWLevelUpDialogDelegate*>(hall));
    stepSeconds(0.3f);
    dialog->closeAlert(nullptr);
    // Longer than the 2.7 s within which a paid level-up has replaced the hall in the next test,
    // so a delayed rebuild would show here.
    stepSeconds(3.0f);
    EXPECT_EQ(shownHall(), hall);
    // The one call comes from opening the dialog. Unlike the free panels, closing it records no
    // call that switches the sticky ad back on.
    EXPECT_EQ(hostCallsNamed("showMCAdStickee"), std::vector<std::string>{"showMCAdStickee(false,2)"});
    EXPECT_EQ(storedInt("My_Level"), 1);
    EXPECT_EQ(storedInt("My_Coins"), 500);
}

// A paid level-up replaces the hall: the old one has left the stage and been cleaned up
// before the new one enters, and the new one shows the newly opened door.
TEST_F(HallTopBarTest, ALevelUpRebuildsTheHallWithTheNewDoor) {
    // The price at level 1 is 100 coins and no gems, so 50 coins and all 3 gems must remain.
    KM_HallScene* hall = openHall(1, 150, 3);
    std::vector<std::string> events;
    // Added to the scene rather than the hall, so it gets the exit and cleanup of the scene that
    // the level-up replaces.
    auto* probe = createAutoreleased<ExitProbe>();
    probe->record = [this, &events](const std::string& what) {
        // The number of calls recorded so far is also the index the next call will get, which lets
        // an event be placed among the host calls.
        events.push_back(what + "@" + std::to_string(bridge->recordedCalls().size()));
    };
    shownScene()->addChild(probe);
    TopBarView v = viewOf(hall);
    tapNode(v.levelUpButton);
    stepSeconds(0.3f);
    auto* dialog = dialogOnScene<UI_LevelUpDialog>();
    ASSERT_NE(dialog, nullptr);
    tapNode(dialog->getLevelUpItem());
    EXPECT_EQ(storedInt("My_Level"), 2);
    EXPECT_EQ(storedInt("My_Coins"), 50);
    EXPECT_EQ(storedInt("My_Gems"), 3);
    // The payment is on disk at the tap, while the old hall stays on stage until the dialog has
    // finished.
    EXPECT_EQ(shownHall(), hall);

    // Cleared before the change of scene, so the counts in the events and the index from
    // lastIndexOf start from the same zero.
    bridge->clearRecordedCalls();
    stepSeconds(2.4f);
    KM_HallScene* next = shownHall();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, hall);
    EXPECT_TRUE(next->isRunning());
    EXPECT_EQ(next->getLevel(), 2);
    EXPECT_EQ(next->getDoorIndex(), 2);
    EXPECT_EQ(next->getDoorLockSprite(2), nullptr);
    // Back at 0: the index of the newly opened door does not linger for a later hall.
    EXPECT_EQ(GameSharedService::getGameInstance()->getNewDoorIndex(), 0);
    // The first view points into the replaced hall, so the new bar gets a view of its own.
    TopBarView nv = viewOf(next);
    EXPECT_EQ(nv.levelLabel->getText(), "2");
    EXPECT_EQ(nv.costCoins->getText(), "400");
    EXPECT_EQ(nv.coinsLabel->getText(), "50");
    EXPECT_EQ(dialogOnScene<UI_LevelUpDialog>(), nullptr);

    // Old exit and cleanup, then the new hall's entry (it switches the sticky ad on).
    const int entered = lastIndexOf("showMCAdStickee(true,2)");
    ASSERT_GE(entered, 0);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].rfind("exit@", 0), 0u);
    EXPECT_EQ(events[1].rfind("cleanup@", 0), 0u);
    // The part after the @ is the count: "exit@1" means that only call 0 came earlier, so an entry
    // call at index 1 or later came after the exit. Equality is therefore allowed.
    for (const std::string& e : events) EXPECT_LE(std::stoi(e.substr(e.find('@') + 1)), entered) << e;
    // Nothing of the old hall switches the sticky ad off after the new one entered.
    EXPECT_EQ(hostCallsNamed("showMCAdStickee").back(), "showMCAdStickee(true,2)");
    // One more second, to catch a late call from something the old hall had started.
    stepSeconds(1.0f);
    EXPECT_EQ(hostCallsNamed("showMCAdStickee").back(), "showMCAdStickee(true,2)");
}

TEST_F(HallTopBarTest, TheReadyBonusButtonOpensTheChestsAndTheirCoinsShowWhenTheChestOpens) {
    // With one bonus collected the next pays 300 whatever the roll, so 20 coins become exactly
    // 320.
    setInt("TORVALE_CURRENT_BONUS_TIMES", 1);
    // 90000 s is 25 hours, which puts the last bonus more than a day back and makes the button
    // ready.
    setDouble("TORVALE_BONUS_PRE_SAVE_TIME", kStartTime - 90000);
    KM_HallScene* hall = openHall(1, 20, 0);
    TopBarView v = viewOf(hall);
    step(7);
    KWBonusMenuItem* bonus = hall->getBonusButton();
    ASSERT_NE(bonus, nullptr);
    ASSERT_TRUE(bonus->isEnabled());
    tapNode(bonus);
    auto* chests = dialogOnScene<KW_BonusLayer>();
    ASSERT_NE(chests, nullptr);
    EXPECT_EQ(chests->getLocalZOrder(), 50);
    // The chests are disabled while they slide in and would ignore an earlier tap.
    stepSeconds(0.6f);
    tapNode(chests->getChests()[0].get());
    EXPECT_EQ(storedInt("My_Coins"), 320);
    EXPECT_FALSE(bonus->isEnabled());  // back to counting at the tap
    // This wait and the next lie on either side of the chest's opening 1.1 s after the tap: the
    // label still reads 20 at 1.0 s and 320 at 1.15 s.
    stepSeconds(1.0f);
    EXPECT_EQ(v.coinsLabel->getText(), "20");
    stepSeconds(0.15f);
    EXPECT_EQ(v.coinsLabel->getText(), "320");
}

// A bonus button live during the walk-out would let the chests be torn down with the hall
// before they paid.
TEST_F(HallTopBarTest, OnceEnterIsTappedTheBonusButtonIsIgnored) {
    setInt("TORVALE_CURRENT_BONUS_TIMES", 1);
    setDouble("TORVALE_BONUS_PRE_SAVE_TIME", kStartTime - 90000);
    KM_HallScene* hall = openHall(1, 20, 0);
    waitForArrival();
    KWBonusMenuItem* bonus = hall->getBonusButton();
    // Enabled before enter is tapped, so whatever is ignored afterwards is due to enter and not to
    // the countdown.
    ASSERT_TRUE(bonus->isEnabled());
    tapNode(hall->getEnterButton());
    audio->clearCalls();
    tapNode(bonus);
    // The direct call bypasses the button, so the hall's own method must refuse as well.
    hall->showBonusLayer(bonus);
    EXPECT_EQ(dialogOnScene<KW_BonusLayer>(), nullptr);
    EXPECT_TRUE(effectsPlayed().empty());
    stepSeconds(2.5f);
    EXPECT_EQ(memInt("TORVALE_CURRENT_BONUS_TIMES"), 1);
    EXPECT_EQ(memInt("My_Coins"), 20);
}

// The tenth bonus makes the button remove itself from its menu; the hall kept a bare pointer
// to it and its own refresh then used a freed button.
TEST_F(HallTopBarTest, TheHallKeepsTrackOfABonusButtonThatRemovedItself) {
    struct Case {
        int collected;     // bonuses collected before this one
        bool buttonStays;  // the count after the chest stays below 10
    };
    for (Case c : {Case{8, true}, Case{9, false}}) {
        SCOPED_TRACE("collected " + std::to_string(c.collected));
        resetDirector();
        // Empties the notification centre between rounds, so no observer left from the first hall
        // answers the posts of the second.
        NotificationCenter::instance().reset();
        setInt("TORVALE_CURRENT_BONUS_TIMES", c.collected);
        setDouble("TORVALE_BONUS_PRE_SAVE_TIME", kStartTime - 90000);
        KM_HallScene* hall = openHall(1, 0, 0);
        step(7);
        KWBonusMenuItem* bonus = hall->getBonusButton();
        ASSERT_NE(bonus, nullptr);
        ASSERT_TRUE(bonus->isEnabled());
        tapNode(bonus);
        auto* chests = dialogOnScene<KW_BonusLayer>();
        ASSERT_NE(chests, nullptr);
        stepSeconds(0.6f);
        tapNode(chests->getChests()[1].get());
        ASSERT_EQ(memInt("TORVALE_CURRENT_BONUS_TIMES"), c.collected + 1);
        // Kept now, because the amount depends on the roll and the layer is gone by the time the
        // coins are compared.
        const int won = chests->getCoinsWon();

        // The count decides: 8 + 1 = 9 keeps the button, 9 + 1 = 10 removes it, and the hall's
        // getter must give null at once.
        EXPECT_EQ(hall->getBonusButton() != nullptr, c.buttonStays);
        bridge->clearRecordedCalls();
        hall->bonusButtonRefresh();
        if (c.buttonStays) {
            EXPECT_EQ(hall->getBonusButton(), bonus);
            EXPECT_FALSE(bonus->isEnabled());
            // A button that stays is counting again, and the refresh sets three local
            // notifications; without a button it makes no host call at all.
            EXPECT_EQ(hostCallsNamed("setLocalNotification").size(), 3u);
        } else {
            EXPECT_EQ(hall->getBonusButton(), nullptr);
            EXPECT_TRUE(hostCalls().empty());
        }
        // The show goes on to its end either way.
        stepSeconds(4.5f);
        EXPECT_EQ(dialogOnScene<KW_BonusLayer>(), nullptr);
        EXPECT_EQ(storedInt("My_Coins"), won);
    }
}

}  // namespace
