// The coins-and-gems tool bar: its two layouts, the number labels and their scale rule, the
// balances followed through the notification and on entry, the free panels it opens and
// how their closing reaches it, and the skip and next buttons.
#include <string>
#include <vector>

#include "engine/core/Format.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameSettingsKeys.h"
#include "game/dialogs/UI_PurchaseCoinsLayer.h"
#include "game/dialogs/UI_PurchaseGemsLayer.h"
#include "game/hall/KM_CommonTopToolBarLayer.h"
#include "game/ui/KWImageLabelSpriteFormated.h"
#include "tests/game/toolbar/ToolbarTestSupport.h"

using namespace engine;
using namespace toolbartest;

namespace {

// Puts the bar on a bare scene with test pictures of known size and checks it by node positions,
// label texts, sounds and stored settings. The balances live in the settings store, and the bar
// learns of a change by the coins notification, by entering the stage again, by the gems panel
// closing or by a direct refresh; the tests keep these ways apart by writing the store without
// telling the bar. RecordingScene stands for the scene that owns the bar and notes skip and next
// presses in the order they come.
class RecordingScene : public KM_CommonTopToolBarDelegate {
public:
    void onToolBarClickSkipCoins() override { calls.push_back("skip"); }
    void onToolBarClickNextCoins() override { calls.push_back("next"); }
    std::vector<std::string> calls;
};

class KM_CommonTopToolBarLayerTest : public ToolbarTest {
protected:
    void SetUp() override {
        ToolbarTest::SetUp();
        // The expected positions and scales are worked out from these sizes, so changing one here
        // changes the numbers in the tests.
        addPicture("ui_jbl_1.png", 200, 60);
        addPicture("ui_jbl_4.png", 48, 48);
        addPicture("ui_fstd_zs.png", 40, 48);
        addPicture("ui_fstd_an_1.png", 50, 50);
        addPicture("ui_fstd_an_2.png", 50, 50);
        addPicture("ui_skip_1.png", 140, 60);
        addPicture("ui_skip_2.png", 140, 60);
        // Digit d is drawn with picture d + 1, so ten pictures cover 0 to 9. Their width of 20 is
        // what the label scale cases below rest on.
        for (int k = 1; k <= 10; ++k) addPicture(format("ui_fstd_lvsz_%d.png", k), 20, 32);
        // What the panels need to open.
        addPicture("ui_tck_3.png", 500, 540);
        for (const char* name : {"ui_gban_1.png", "ui_gban_2.png", "ui_fc_an_1.png", "ui_fc_an_2.png"})
            addPicture(name, 80, 80);
    }

    // Adds the bar to the running scene and steps one frame, so it has entered the stage when the
    // caller looks at it. The result may be null, which the callers assert.
    KM_CommonTopToolBarLayer* show(bool operationMode, KM_CommonTopToolBarDelegate* delegate = nullptr) {
        KM_CommonTopToolBarLayer* bar = KM_CommonTopToolBarLayer::create(delegate, operationMode);
        EXPECT_NE(bar, nullptr);
        if (bar) scene->addChild(bar, 13);
        step();
        return bar;
    }
    static int coins() { return SettingsStore::instance().getIntegerForKey(GameKeys::My_Coins.name, 0); }
    // Writes the store and posts nothing, so the bar goes on showing its old numbers until
    // something else makes it refresh.
    static void setBalances(int coins, int gems) {
        SettingsStore::instance().setIntegerForKey(GameKeys::My_Coins.name, coins);
        SettingsStore::instance().setIntegerForKey(GameKeys::My_Gems.name, gems);
    }
    // Kept apart from setBalances so that a test can choose whether the bar hears of the change.
    static void postChange() {
        NotificationCenter::instance().postNotification(GameNotifications::NOTIFICATION_COINS_NUM_CHANGE);
    }
    // The panel layer holding `node` (the bar's direct child above it).
    static Node* groupOf(Node* node, KM_CommonTopToolBarLayer* bar) {
        while (node && node->getParent() != bar) node = node->getParent();
        // The climb ends with null if the node does not stand under this bar.
        return node;
    }
    // The place among the bar's children, which tells what is drawn first: a lower index lies
    // further back. A node that is not under the bar gives -1, since no child matches its null
    // group.
    static int groupIndex(Node* node, KM_CommonTopToolBarLayer* bar) {
        Node* group = groupOf(node, bar);
        const auto& children = bar->getChildren();
        for (size_t i = 0; i < children.size(); ++i)
            if (children[i] == group) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(KM_CommonTopToolBarLayerTest, OperationModeStandsAtTheLeftWithTheSkipButtonAtTheRightEdge) {
    setBalances(5, 3);
    KM_CommonTopToolBarLayer* bar = show(true);
    ASSERT_NE(bar, nullptr);
    const float y = kDesignHeight - 130 - 30;
    EXPECT_EQ(bar->getCoinsPanel()->getPosition(), Vec2(130, y));
    EXPECT_EQ(bar->getGemsPanel()->getPosition(), Vec2(360, y));
    EXPECT_TRUE(showsPicture(bar->getCoinsPanel(), "ui_jbl_1.png"));
    EXPECT_TRUE(showsPicture(bar->getGemsPanel(), "ui_jbl_1.png"));

    ASSERT_NE(bar->coinIcon, nullptr);
    EXPECT_EQ(bar->coinIcon->getPosition(), Vec2(30, 30));
    // The label begins where the coin picture ends: centre 30 plus half of its 48 units makes 54.
    EXPECT_EQ(bar->getCoinsLabel()->getPosition(), Vec2(54, 30));
    EXPECT_EQ(bar->getGemsLabel()->getPosition(), Vec2(40, 30));
    // From the first frame the digits sit centred on their icons' middle line.
    for (KWImageLabelSprite* label : {static_cast<KWImageLabelSprite*>(bar->getCoinsLabel()),
                                      static_cast<KWImageLabelSprite*>(bar->getGemsLabel())}) {
        ASSERT_FALSE(label->getGlyphs().empty());
        for (const auto& glyph : label->getGlyphs()) EXPECT_EQ(glyph->getAnchorPoint(), Vec2(0, 0.5f));
    }
    ASSERT_NE(bar->addCoinsButton, nullptr);
    ASSERT_NE(bar->addGemsButton, nullptr);
    EXPECT_EQ(bar->addCoinsButton->getPosition(), Vec2(170, 30));
    EXPECT_EQ(bar->addGemsButton->getPosition(), Vec2(170, 30));

    ASSERT_NE(bar->skipButton, nullptr);
    ASSERT_NE(bar->nextButton, nullptr);
    // Comes to x = 563, so the 140 wide button ends at 633, just inside the 640 wide area.
    EXPECT_EQ(bar->skipButton->getPosition(), Vec2(640 - 0.55f * 140, y));
    // Both buttons share one place, and the next button starts hidden, so they do not show on top
    // of one another.
    EXPECT_EQ(bar->nextButton->getPosition(), bar->skipButton->getPosition());
    EXPECT_TRUE(bar->skipButton->isVisible());
    EXPECT_FALSE(bar->nextButton->isVisible());
    EXPECT_FLOAT_EQ(bar->skipButton->getScale(), 1.0f);
    EXPECT_TRUE(bar->skipButton->isEnabled());
    // Drawn gems, coins, skip.
    EXPECT_EQ(groupIndex(bar->getGemsPanel(), bar), 0);
    EXPECT_EQ(groupIndex(bar->getCoinsPanel(), bar), 1);
    EXPECT_EQ(groupIndex(bar->skipButton, bar), 2);
}

TEST_F(KM_CommonTopToolBarLayerTest, PreparationModeStandsSymmetricallyWithoutSkipOrNext) {
    KM_CommonTopToolBarLayer* bar = show(false);
    ASSERT_NE(bar, nullptr);
    const float y = kDesignHeight - 160;
    // The two panels stand 140 to either side of 320, the middle of the 640 wide area.
    EXPECT_EQ(bar->getCoinsPanel()->getPosition(), Vec2(320 - 140, y));
    EXPECT_EQ(bar->getGemsPanel()->getPosition(), Vec2(320 + 140, y));
    // These buttons are not built at all in this mode, so code that uses them has to allow for
    // null.
    EXPECT_EQ(bar->skipButton, nullptr);
    EXPECT_EQ(bar->nextButton, nullptr);
    // The other way round from operation mode, where the gems come first.
    EXPECT_EQ(groupIndex(bar->getCoinsPanel(), bar), 0);
    EXPECT_EQ(groupIndex(bar->getGemsPanel(), bar), 1);

    bar->showSkipButton(false);  // nothing to hide
    // Has to pass over the two missing buttons and still reach the two that exist.
    bar->setAllButtonTouchEnable(false);
    EXPECT_FALSE(bar->addCoinsButton->isEnabled());
    EXPECT_FALSE(bar->addGemsButton->isEnabled());
    bar->setAllButtonTouchEnable(true);
    EXPECT_TRUE(bar->addCoinsButton->isEnabled());
}

TEST_F(KM_CommonTopToolBarLayerTest, OnIpadTheOperationPanelsMoveTowardsTheMiddle) {
    // Set before the bar is created, because the positions are chosen while it is being built.
    Director::instance().setTargetPlatform(TargetPlatform::iPad);
    KM_CommonTopToolBarLayer* bar = show(true);
    ASSERT_NE(bar, nullptr);
    // With the 200 wide panel picture this gives 140 for the coins and 400 for the gems, against
    // 130 and 360 in the ordinary operation layout.
    EXPECT_FLOAT_EQ(bar->getCoinsPanel()->getPositionX(), 320 - 0.9f * 200);
    EXPECT_FLOAT_EQ(bar->getGemsPanel()->getPositionX(), 320 + 0.4f * 200);
}

TEST_F(KM_CommonTopToolBarLayerTest, LabelsShrinkOnlyNumbersTooLongFor74Units) {
    // Zero still takes one digit, although dividing by ten until nothing is left would count none.
    EXPECT_EQ(KM_CommonTopToolBarLayer::countDigits(0), 1);
    EXPECT_EQ(KM_CommonTopToolBarLayer::countDigits(9), 1);
    EXPECT_EQ(KM_CommonTopToolBarLayer::countDigits(10), 2);
    EXPECT_EQ(KM_CommonTopToolBarLayer::countDigits(12345), 5);
    // A digit width of 0 falls back to the ordinary scale, as there is no text width to divide by.
    EXPECT_FLOAT_EQ(KM_CommonTopToolBarLayer::labelScaleFor(0, 3), 0.85f);  // no digit picture

    struct Case {
        int balance;
        float scale;
    };
    // Three digits take 3 x 20 = 60 units, fit into 74 and keep 0.85. Four take 80, and 74 / 80 -
    // 0.05 gives 0.875; five take 100, and 74 / 100 - 0.05 gives 0.69.
    for (const Case& c : {Case{0, 0.85f}, Case{123, 0.85f}, Case{1234, 0.875f}, Case{12345, 0.69f}}) {
        SCOPED_TRACE(c.balance);
        setBalances(c.balance, c.balance);
        // At building and at a refresh alike.
        KM_CommonTopToolBarLayer* bar = KM_CommonTopToolBarLayer::create(nullptr, true);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getCoinsLabel()->getText(), std::to_string(c.balance));
        EXPECT_NEAR(bar->getCoinsLabel()->getScale(), c.scale, 1e-5);
        EXPECT_NEAR(bar->getGemsLabel()->getScale(), c.scale, 1e-5);
        // Going through a one-digit number first makes the refresh work out the scale again;
        // otherwise the check could be reading the value left from building.
        setBalances(1, 1);
        bar->refreshToolBar(nullptr);
        setBalances(c.balance, c.balance);
        bar->refreshToolBar(nullptr);
        EXPECT_NEAR(bar->getCoinsLabel()->getScale(), c.scale, 1e-5);
        EXPECT_EQ(bar->getCoinsLabel()->getAnchorPoint(), Vec2(0, 0)) << "the node keeps its own anchor";
        // The digits are centred by an anchor of their own, separate from the one of the label
        // node.
        EXPECT_EQ(bar->getCoinsLabel()->getGlyphAnchorPoint(), Vec2(0, 0.5f));
    }
}

TEST_F(KM_CommonTopToolBarLayerTest, TheNotificationCountsTheLabelsToTheStoredBalances) {
    setBalances(40, 2);
    KM_CommonTopToolBarLayer* bar = show(true);
    ASSERT_NE(bar, nullptr);
    // Counts the digit pictures, two for 40, and so tells what is drawn, while getText gives the
    // number the label is heading for.
    EXPECT_EQ(bar->getCoinsLabel()->getImageLabelCount(), 2);

    setBalances(1040, 2);
    postChange();
    // The text names the new balance at once, before a frame has run; the pictures catch up while
    // the number counts.
    EXPECT_EQ(bar->getCoinsLabel()->getText(), "1040");
    step(30);  // the 0.3 s count has run out
    EXPECT_EQ(bar->getCoinsLabel()->getImageLabelCount(), 4);
    EXPECT_NEAR(bar->getCoinsLabel()->getScale(), 0.875f, 1e-5);

    // Also while a pushed scene covers the bar's scene.
    Director::instance().pushScene(Scene::create());
    step();
    setBalances(1040, 77);
    postChange();
    EXPECT_EQ(bar->getGemsLabel()->getText(), "77");
}

TEST_F(KM_CommonTopToolBarLayerTest, EnteringAgainShowsBalancesWrittenWithoutTheNotification) {
    setBalances(10, 1);
    KM_CommonTopToolBarLayer* bar = show(true);
    ASSERT_NE(bar, nullptr);
    Director::instance().pushScene(Scene::create());
    step();
    SettingsStore::instance().setIntegerForKey(GameKeys::My_Gems.name, 31);  // a mini-game result
    // The label still shows the old number, since the write posted nothing and the bar has not
    // entered again.
    EXPECT_EQ(bar->getGemsLabel()->getText(), "1");
    // Going back makes the bar's scene enter the stage again, and that is what reads the store
    // here.
    Director::instance().popScene();
    step();
    EXPECT_EQ(bar->getGemsLabel()->getText(), "31");
}

TEST_F(KM_CommonTopToolBarLayerTest, TheObserverLivesFromConstructionToDestruction) {
    // Compared as a difference, because other objects may have observers of their own.
    const size_t before = NotificationCenter::instance().observerCount();
    {
        // The inner scope ends this hold on the bar before the observers are counted again.
        RefPtr<KM_CommonTopToolBarLayer> bar(KM_CommonTopToolBarLayer::create(nullptr, false));
        ASSERT_TRUE(bar);
        EXPECT_TRUE(NotificationCenter::instance().hasObserver(bar.get(), GameNotifications::NOTIFICATION_COINS_NUM_CHANGE));
        // Off stage, too.
        setBalances(9, 0);
        postChange();
        EXPECT_EQ(bar->getCoinsLabel()->getText(), "9");
        step();  // the autorelease pool lets go; our hold remains
    }
    step();
    EXPECT_EQ(NotificationCenter::instance().observerCount(), before);
    postChange();  // nobody left to reach
}

TEST_F(KM_CommonTopToolBarLayerTest, ThePlusButtonsOpenTheFreePanelsWithTheBarAsOwner) {
    KM_CommonTopToolBarLayer* bar = show(true);
    ASSERT_NE(bar, nullptr);
    tapNode(bar->addCoinsButton);
    step(20);
    UI_PurchaseCoinsLayer* coinsPanel = nullptr;
    // The panel is added to the scene beside the bar, not under it, so the scene's own children
    // are searched.
    for (Node* child : scene->getChildren())
        if (auto* panel = dynamic_cast<UI_PurchaseCoinsLayer*>(child)) coinsPanel = panel;
    ASSERT_NE(coinsPanel, nullptr);
    EXPECT_EQ(coinsPanel->getLocalZOrder(), 110);
    // The bar is the delegate of both panel kinds through separate base classes, so the cast picks
    // the matching one for the comparison.
    EXPECT_EQ(coinsPanel->getDelegate(), static_cast<UI_PurchaseCoinsDelegate*>(bar));
    coinsPanel->goBack(nullptr);

    bar->clickAddGems(bar->addGemsButton);
    UI_PurchaseGemsLayer* gemsPanel = nullptr;
    for (Node* child : scene->getChildren())
        if (auto* panel = dynamic_cast<UI_PurchaseGemsLayer*>(child)) gemsPanel = panel;
    ASSERT_NE(gemsPanel, nullptr);
    EXPECT_EQ(gemsPanel->getLocalZOrder(), 110);
    EXPECT_EQ(gemsPanel->getDelegate(), static_cast<UI_PurchaseGemsDelegate*>(bar));
    // Three presses make a sound here: the coins plus button, the closing of its panel and the
    // gems plus button.
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"sub_button.mp3", "sub_button.mp3", "sub_button.mp3"}));
}

TEST_F(KM_CommonTopToolBarLayerTest, ClosingTheGemsPanelRefreshesAndClosingTheCoinsPanelDoesNot) {
    setBalances(10, 10);
    KM_CommonTopToolBarLayer* bar = show(true);
    ASSERT_NE(bar, nullptr);

    bar->clickAddCoins(nullptr);
    setBalances(20, 20);  // written without the notification
    // The panel was added last, so it is the scene's last child.
    auto* coinsPanel = dynamic_cast<UI_PurchaseCoinsLayer*>(scene->getChildren().back());
    ASSERT_NE(coinsPanel, nullptr);
    coinsPanel->goBack(nullptr);
    // Still the old 10: the coins panel relies on the notification and does not make the bar read
    // the store when it closes.
    EXPECT_EQ(bar->getCoinsLabel()->getText(), "10");

    bar->clickAddGems(nullptr);
    auto* gemsPanel = dynamic_cast<UI_PurchaseGemsLayer*>(scene->getChildren().back());
    ASSERT_NE(gemsPanel, nullptr);
    gemsPanel->goBack(nullptr);
    // Closing the gems panel refreshes both labels, so it also brings in the coins value that the
    // coins panel left unread.
    EXPECT_EQ(bar->getCoinsLabel()->getText(), "20");
    EXPECT_EQ(bar->getGemsLabel()->getText(), "20");
}

TEST_F(KM_CommonTopToolBarLayerTest, AVideoWatchedFromTheFreeCoinsPanelReachesTheBar) {
    setBalances(100, 0);
    completeEveryRewardedVideo();
    KM_CommonTopToolBarLayer* bar = show(true);
    ASSERT_NE(bar, nullptr);
    // Goes the whole way by touch: the bar opens the panel, the panel asks for the video, the
    // credit is stored and the notification brings it back to the bar.
    tapNode(bar->addCoinsButton);
    step(20);
    auto* panel = dynamic_cast<UI_PurchaseCoinsLayer*>(scene->getChildren().back());
    ASSERT_NE(panel, nullptr);
    tapNode(panel->getGetItem());
    EXPECT_EQ(hostCallCount("loadRewardedVideo"), 1u);
    // The payment comes with the next frame, 100 + 50 = 150.
    step();
    EXPECT_EQ(coins(), 150);
    EXPECT_EQ(bar->getCoinsLabel()->getText(), "150");
    // Closing the panel keeps the credit: nothing was read before the video and written after.
    tapNode(panel->getCloseItem());
    // Long enough for the 0.3 s count to end, so that the digit pictures can be counted below.
    step(30);
    EXPECT_EQ(coins(), 150);
    EXPECT_EQ(bar->getCoinsLabel()->getText(), "150");
    EXPECT_EQ(bar->getCoinsLabel()->getImageLabelCount(), 3);
}

TEST_F(KM_CommonTopToolBarLayerTest, SkipAndNextReachTheDelegateAndSkipHidesByScaling) {
    RecordingScene owner;
    KM_CommonTopToolBarLayer* bar = show(true, &owner);
    ASSERT_NE(bar, nullptr);
    tapNode(bar->skipButton);
    // The next button is hidden, so its handler is called directly and not by a tap.
    bar->clickNextCoins(bar->nextButton);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"skip", "next"}));
    EXPECT_TRUE(effectsPlayed().empty());  // the scenes play the sound themselves

    bar->showSkipButton(false);
    step(10);
    EXPECT_FLOAT_EQ(bar->skipButton->getScale(), 0.0f);
    // Hiding changes the scale alone; whether the button takes touches is a separate switch, set
    // by setAllButtonTouchEnable.
    EXPECT_TRUE(bar->skipButton->isEnabled());
    bar->showSkipButton(true);
    step(10);
    EXPECT_FLOAT_EQ(bar->skipButton->getScale(), 1.0f);

    bar->setAllButtonTouchEnable(false);
    for (MenuItemImage* item : {bar->addCoinsButton, bar->addGemsButton, bar->skipButton, bar->nextButton})
        EXPECT_FALSE(item->isEnabled());
    // The button is back at full size, so it is the disabled state and not the hiding that stops
    // this tap.
    tapNode(bar->skipButton);
    EXPECT_EQ(owner.calls.size(), 2u);

    // A second bar without a delegate: its skip and next must be accepted with nobody to tell, and
    // must not reach the first bar's owner.
    KM_CommonTopToolBarLayer* alone = show(true);
    ASSERT_NE(alone, nullptr);
    alone->clickSkipCoins(nullptr);
    alone->clickNextCoins(nullptr);
    EXPECT_EQ(owner.calls.size(), 2u);
}

TEST_F(KM_CommonTopToolBarLayerTest, ShowTopToolBarAddsAnOperationBarToTheRunningScene) {
    RecordingScene owner;
    KM_CommonTopToolBarLayer* bar = KM_CommonTopToolBarLayer::showTopToolBar(&owner);
    ASSERT_NE(bar, nullptr);
    // No scene is passed in; the bar finds the running one itself.
    EXPECT_EQ(bar->getParent(), scene);
    EXPECT_EQ(bar->getLocalZOrder(), 2);
    // The call has no mode argument: a bar made this way comes with the skip and next buttons.
    EXPECT_TRUE(bar->isOperationMode());
    EXPECT_EQ(bar->getDelegate(), &owner);
}

}  // namespace
