// The level-up dialog: its costs, the price row, the payment from the balances at the tap,
// the short paths into the coins-not-enough dialog, the level banner and its report.
#include <algorithm>
#include <string>

#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "game/dialogs/KWLevelUpDialogDelegate.h"
#include "game/dialogs/UI_CoinsNotEnoughDialog.h"
#include "game/dialogs/UI_LevelUpDialog.h"
#include "game/ui/KWImageLabelSprite.h"
#include "game/ui/TQPopLayer.h"
#include "tests/game/bonus/BonusTestSupport.h"

using namespace engine;
using namespace bonustest;

namespace {

// These tests drive the level-up dialog from outside: they put a level and balances into the
// settings store, open the dialog in the running scene, start the payment by a tap or a direct
// call, then compare the store, the scene and the recorded reports. The level has to be stored
// before the dialog is created, since the costs are fixed from it then, while coins and gems may
// still change until the payment. Reports arrive only after the banner has run, so tests that
// expect none let enough time pass to catch a late one.
class RecordingDelegate : public KWLevelUpDialogDelegate {
public:
    // Reading the store inside the callback, not after it, shows that the new level was already
    // saved when the report came.
    void upLevelSuccess() override { successes.push_back(memInt()); }
    void closeUpLevelDialog() override { ++closes; }
    // The default 0 lies outside the levels 1..4, so a missing key shows up as 0 and can't pass
    // for a real level.
    static int memInt() { return SettingsStore::instance().getIntegerForKey("My_Level", 0); }
    std::vector<int> successes;  // the stored level at each report
    int closes = 0;
};

class LevelUpDialogTest : public BonusTest {
protected:
    // Call this before open(). A later change of My_Level would not alter the costs the dialog
    // shows, though later changes of the balances do count.
    void store(int level, int coins, int gems) {
        setInt("My_Level", level);
        setInt("My_Coins", coins);
        setInt("My_Gems", gems);
    }
    // A scene that is already shown is reused, so a test can place nodes behind the dialog first;
    // otherwise an empty one is started. The delegate is set before any time passes.
    UI_LevelUpDialog* open() {
        Scene* scene = shownScene() ? shownScene() : runEmptyScene();
        UI_LevelUpDialog* dialog = UI_LevelUpDialog::create();
        EXPECT_NE(dialog, nullptr);
        dialog->setLevelUpDialogDelegate(&delegate);
        scene->addChild(dialog, UI_LevelUpDialog::kZOrder);
        stepSeconds(0.3f);
        return dialog;
    }
    // Compares addresses among the scene's direct children and never reads through the pointer, so
    // it can be asked about a dialog that has been removed.
    static bool inScene(Node* node) {
        const auto& children = shownScene()->getChildren();
        return std::find(children.begin(), children.end(), node) != children.end();
    }
    // Gives null when there is none, which the tests use both ways: as proof of a refusal and as
    // proof that a payment went through.
    static UI_CoinsNotEnoughDialog* notEnoughDialog() { return childOf<UI_CoinsNotEnoughDialog>(shownScene()); }

    // Each test gets a fresh fixture and so a fresh recorder, but a loop inside one test shares it
    // and has to reset it by hand.
    RecordingDelegate delegate;
};

TEST_F(LevelUpDialogTest, CostsFollowTheStoredLevel) {
    struct Case {
        int stored, level, coins, gems;
    };
    runEmptyScene();
    // A stored level outside 1..4 plays as the nearest level.
    for (Case c : {Case{1, 1, 100, 0}, Case{2, 2, 400, 40}, Case{3, 3, 1000, 120}, Case{4, 4, 0, 0},
                   Case{0, 1, 100, 0}, Case{-5, 1, 100, 0}, Case{7, 4, 0, 0}}) {
        // The dialog is never added to the scene here: level and costs are ready as soon as
        // create() returns.
        setInt("My_Level", c.stored);
        UI_LevelUpDialog* dialog = UI_LevelUpDialog::create();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getLevel(), c.level);
        EXPECT_EQ(dialog->getCoinCost(), c.coins) << c.level;
        EXPECT_EQ(dialog->getGemCost(), c.gems) << c.level;
    }
    // A player with no stored level at all is treated like level 1.
    SettingsStore::instance().removeKey("My_Level");
    EXPECT_EQ(UI_LevelUpDialog::create()->getLevel(), 1);
}

TEST_F(LevelUpDialogTest, AtLevelOneThePriceRowHasOnlyCoins) {
    // With both balances at 0 the price row is still built in full, so what is shown depends on
    // the level and not on what the player can afford.
    store(1, 0, 0);
    UI_LevelUpDialog* dialog = open();
    ASSERT_NE(dialog->getLevelUpItem(), nullptr);
    // A price without gems leaves both gem nodes null, so code that uses them must check first.
    EXPECT_EQ(dialog->getGemIcon(), nullptr);
    EXPECT_EQ(dialog->getGemLabel(), nullptr);
    ASSERT_NE(dialog->getCoinIcon(), nullptr);
    EXPECT_EQ(dialog->getCoinIcon()->getPosition(), Vec2(126, 108));
    KWImageLabelSprite* label = dialog->getCoinLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getText(), "100");
    EXPECT_EQ(label->getParent(), dialog->getLevelUpItem());
    const float iconWidth = dialog->getCoinIcon()->getContentSize().width;
    // The label starts 0.7 of the icon's width to the right of the icon's position: an icon 40
    // wide would put it at 126 + 28 = 154.
    EXPECT_FLOAT_EQ(label->getPositionX(), 126 + 0.7f * iconWidth);
    // The price grows or shrinks to fill its room (not limited to 1).
    const int digit = static_cast<int>(Sprite::create("ui_wzsz_0.png")->getContentSize().width);
    // The room ends 100 before the button's right edge and is cut to whole pixels. With a room of
    // 120 and digits 20 wide, the three digits of "100" get the scale 120 / 60 = 2.
    const int room = static_cast<int>(dialog->getLevelUpItem()->getContentSize().width - 100 - label->getPositionX());
    EXPECT_FLOAT_EQ(label->getScale(), static_cast<float>(room) / static_cast<float>(digit * 3));
    // The panel pictures name both levels.
    EXPECT_EQ(picturesIn(dialog->getPanel(), "ui_djt_1.png").size(), 1u);
    EXPECT_EQ(picturesIn(dialog->getPanel(), "ui_djt_2.png").size(), 1u);
    EXPECT_EQ(picturesIn(dialog->getPanel(), "ui_sjt_2.png").size(), 1u);
    EXPECT_EQ(picturesIn(dialog->getPanel(), "ui_unsj_2.png").size(), 1u);
    EXPECT_EQ(picturesIn(dialog->getPanel(), "ui_djt.png").size(), 2u);
}

TEST_F(LevelUpDialogTest, WithAGemPriceBothPricesShareTheSmallerFit) {
    store(3, 0, 0);
    UI_LevelUpDialog* dialog = open();
    ASSERT_NE(dialog->getGemLabel(), nullptr);
    ASSERT_NE(dialog->getGemIcon(), nullptr);
    EXPECT_EQ(dialog->getCoinIcon()->getPosition(), Vec2(188, 108));
    EXPECT_EQ(dialog->getGemIcon()->getPosition(), Vec2(50, 108));
    EXPECT_EQ(dialog->getGemIcon()->getAnchorPoint(), Vec2(0, 0.5f));
    EXPECT_EQ(dialog->getCoinLabel()->getText(), "1000");
    EXPECT_EQ(dialog->getGemLabel()->getText(), "120");
    const int digit = static_cast<int>(Sprite::create("ui_wzsz_0.png")->getContentSize().width);
    const float buttonWidth = dialog->getLevelUpItem()->getContentSize().width;
    // With a gem price the margin on the right is 50 instead of 100, and "1000" counts four
    // digits. For a button 400 wide, a label at 216 and digits 20 wide, this gives 134 / 80 =
    // 1.675.
    const float coinFit =
        static_cast<float>(static_cast<int>(buttonWidth - 50 - dialog->getCoinLabel()->getPositionX())) / (digit * 4.0f);
    // The gem price has a fixed right limit at x = 160, short of the coin icon at 188. A label at
    // 78 would give 82 / 60 = 1.37, and as the smaller fit that scale would apply to both prices.
    const float gemFit = static_cast<float>(static_cast<int>(160 - dialog->getGemLabel()->getPositionX())) / (digit * 3.0f);
    EXPECT_FLOAT_EQ(dialog->getCoinLabel()->getScale(), std::min(coinFit, gemFit));
    EXPECT_FLOAT_EQ(dialog->getGemLabel()->getScale(), std::min(coinFit, gemFit));
}

TEST_F(LevelUpDialogTest, ExactlyThePricePaysRaisesTheLevelAndReportsAfterTheBanner) {
    // Balances equal to the price are the boundary: 400 - 400 and 40 - 40 both leave 0, and the
    // purchase must still go through.
    store(2, 400, 40);
    UI_LevelUpDialog* dialog = open();
    // The extra reference keeps the dialog alive after the scene drops it, so its address can't be
    // reused by another node while it is still compared.
    RefPtr<UI_LevelUpDialog> kept(dialog);
    // Drops the sounds recorded so far, so the list below holds only what the tap played.
    audio->clearCalls();
    tapNode(dialog->getLevelUpItem());

    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"sub_button.mp3"});
    // No banner time has been stepped yet: level and balances are stored at the tap, not when the
    // banner ends.
    EXPECT_EQ(storedInt("My_Level"), 3);
    EXPECT_EQ(storedInt("My_Coins"), 0);
    EXPECT_EQ(storedInt("My_Gems"), 0);
    EXPECT_TRUE(dialog->isLevelUpDone());
    EXPECT_EQ(dialog->getPanel(), nullptr);
    ASSERT_NE(dialog->getBannerLayer(), nullptr);
    EXPECT_EQ(dialog->getBannerLayer()->getParent(), dialog->getPopLayer());
    // -1.5 * 960 = -1440, so the banner starts well below the visible area and climbs to 0.
    EXPECT_EQ(dialog->getBannerLayer()->getPosition(), Vec2(0, -1.5f * 960));
    ASSERT_NE(dialog->getBannerLevelLabel(), nullptr);
    ASSERT_EQ(dialog->getBannerLevelLabel()->getGlyphs().size(), 1u);
    EXPECT_TRUE(showsPicture(dialog->getBannerLevelLabel()->getGlyphs()[0].get(), "ui_djt_3.png"));
    EXPECT_EQ(picturesIn(dialog->getBannerLayer(), "level.png").size(), 1u);

    // The banner rises, stands and leaves; the dialog keeps swallowing touches meanwhile.
    stepSeconds(1.0f);
    EXPECT_EQ(dialog->getBannerLayer()->getPosition(), Vec2(0, 0));
    EXPECT_TRUE(inScene(dialog));
    EXPECT_TRUE(delegate.successes.empty());
    // 2.25 seconds after the tap nothing has been reported; the next 0.1 seconds bring both the
    // removal and the report.
    stepSeconds(1.25f);
    EXPECT_TRUE(delegate.successes.empty());
    stepSeconds(0.1f);
    EXPECT_FALSE(inScene(dialog));
    EXPECT_EQ(delegate.successes, std::vector<int>{3});  // removed, then told
    EXPECT_EQ(delegate.closes, 0);
    // One more second shows that the report is not repeated.
    stepSeconds(1.0f);
    EXPECT_EQ(delegate.successes.size(), 1u);
}

TEST_F(LevelUpDialogTest, ALevelUpFromThreeReachesTheLastLevel) {
    store(3, 1500, 200);
    UI_LevelUpDialog* dialog = open();
    // Calling the handler directly takes the same payment path as a tap, and it needs no sender.
    // Level 3 costs 1000 coins and 120 gems: 1500 - 1000 = 500 and 200 - 120 = 80.
    dialog->doneAlert(nullptr);
    EXPECT_EQ(storedInt("My_Level"), 4);
    EXPECT_EQ(storedInt("My_Coins"), 500);
    EXPECT_EQ(storedInt("My_Gems"), 80);
    ASSERT_EQ(dialog->getBannerLevelLabel()->getGlyphs().size(), 1u);
    EXPECT_TRUE(showsPicture(dialog->getBannerLevelLabel()->getGlyphs()[0].get(), "ui_djt_4.png"));
}

// Paying from balances read when the dialog opened would overwrite coins a finished video
// credited meanwhile.
TEST_F(LevelUpDialogTest, ThePaymentReadsTheBalancesAtTheTap) {
    store(1, 100, 5);
    UI_LevelUpDialog* dialog = open();
    // 150 - 100 = 50, where the balance from opening would have given 0. The gems must stay at 9
    // too: level 1 has no gem price, so the old 5 must not be written back.
    setInt("My_Coins", 150);  // a video pays 50 while the dialog is open
    setInt("My_Gems", 9);
    dialog->doneAlert(nullptr);
    EXPECT_EQ(storedInt("My_Coins"), 50);
    EXPECT_EQ(storedInt("My_Gems"), 9);
    EXPECT_EQ(storedInt("My_Level"), 2);
}

TEST_F(LevelUpDialogTest, CoinsEarnedAfterOpeningCanMakeThePriceAtTheTap) {
    // 40 coins don't cover the price of 100 at opening, yet nothing is decided then: at the
    // payment 120 - 100 leaves 20.
    store(1, 40, 0);
    UI_LevelUpDialog* dialog = open();
    setInt("My_Coins", 120);
    dialog->doneAlert(nullptr);
    EXPECT_EQ(storedInt("My_Level"), 2);
    EXPECT_EQ(storedInt("My_Coins"), 20);
    EXPECT_EQ(notEnoughDialog(), nullptr);
}

TEST_F(LevelUpDialogTest, AShortPlayerIsSentToTheCoinsNotEnoughDialog) {
    struct Case {
        int level, coins, gems;
        bool gemsForm;
    };
    // Missing gems decide the form: with 0 coins and 0 gems both are short and the gems form
    // appears, while the coins form needs enough gems, as with 399 coins and 40 gems at level 2.
    // Most rows are one short of a price, to pin the boundary.
    for (Case c : {Case{2, 399, 40, false}, Case{2, 400, 39, true}, Case{2, 0, 0, true}, Case{1, 99, 0, false},
                   Case{3, 999, 500, false}, Case{3, 5000, 119, true}}) {
        SCOPED_TRACE(std::to_string(c.level) + ": " + std::to_string(c.coins) + "/" + std::to_string(c.gems));
        // Each round starts from a fresh scene, or the lookup below could find the
        // coins-not-enough dialog of the round before.
        resetDirector();
        delegate = RecordingDelegate();
        store(c.level, c.coins, c.gems);
        UI_LevelUpDialog* dialog = open();
        RefPtr<UI_LevelUpDialog> kept(dialog);
        tapNode(dialog->getLevelUpItem());
        EXPECT_FALSE(inScene(dialog));
        UI_CoinsNotEnoughDialog* notEnough = notEnoughDialog();
        ASSERT_NE(notEnough, nullptr);
        EXPECT_EQ(notEnough->isGemsForm(), c.gemsForm);
        EXPECT_EQ(notEnough->getLocalZOrder(), 140);
        // A refusal takes nothing: with 5000 coins and 119 gems the coins would suffice, but they
        // stay whole because the gems don't.
        EXPECT_EQ(storedInt("My_Level"), c.level);
        EXPECT_EQ(storedInt("My_Coins"), c.coins);
        EXPECT_EQ(storedInt("My_Gems"), c.gems);
        // Longer than the banner's run of about 2.3 seconds, so a report that came late would be
        // seen.
        stepSeconds(3.0f);
        EXPECT_TRUE(delegate.successes.empty());
        EXPECT_EQ(delegate.closes, 0);
    }
}

TEST_F(LevelUpDialogTest, CloseRemovesTheDialogAndTellsNobody) {
    store(1, 500, 0);
    UI_LevelUpDialog* dialog = open();
    RefPtr<UI_LevelUpDialog> kept(dialog);
    audio->clearCalls();
    ASSERT_NE(dialog->getCloseItem(), nullptr);
    tapNode(dialog->getCloseItem());
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"sub_button.mp3"});
    EXPECT_FALSE(inScene(dialog));
    stepSeconds(3.0f);
    EXPECT_TRUE(delegate.successes.empty());
    // The close button does not call closeUpLevelDialog, so an owner can't rely on that callback
    // to learn of the closing.
    EXPECT_EQ(delegate.closes, 0);
    EXPECT_EQ(storedInt("My_Level"), 1);
    EXPECT_EQ(storedInt("My_Coins"), 500);
}

TEST_F(LevelUpDialogTest, TheFrameDimsBelowThePopLayerAndSwallowsTouches) {
    store(1, 0, 0);
    Scene* scene = runEmptyScene();
    int behind = 0;
    // This item covers the whole 640 x 960 screen, so a touch anywhere that gets past the dialog
    // raises the counter.
    MenuItem* under = MenuItem::create([&behind](Ref*) { ++behind; });
    under->setContentSize(Size(640, 960));
    under->setPosition(320, 480);
    Menu* menu = Menu::create(under, nullptr);
    menu->setPosition(0, 0);
    scene->addChild(menu);
    // open() finds the scene already shown and adds the dialog to it, above the menu.
    UI_LevelUpDialog* dialog = open();
    ASSERT_NE(dialog->getBlackLayer(), nullptr);
    EXPECT_EQ(dialog->getBlackLayer()->getParent(), dialog);
    // A negative order draws the dark layer before the dialog's other children, so it dims the
    // scene behind and not the panel.
    EXPECT_EQ(dialog->getBlackLayer()->getLocalZOrder(), -1);
    EXPECT_EQ(dialog->getBlackLayer()->getOpacity(), 150);
    tap(Vec2(20, 20));
    EXPECT_EQ(behind, 0);
    EXPECT_TRUE(inScene(dialog));
}

// Past the last level nothing is for sale; a stored level outside 1..3 must not sell one free.
TEST_F(LevelUpDialogTest, NoLevelIsSoldPastTheLastOne) {
    // Stored levels 4 and 9 have a price of 0 coins and 0 gems, which 10 of each would cover, so
    // the balance check alone can't refuse them; the level itself has to be tested.
    for (int level : {4, 0, -2, 9}) {
        resetDirector();
        store(level, 10, 10);
        UI_LevelUpDialog* dialog = open();
        RefPtr<UI_LevelUpDialog> kept(dialog);
        dialog->doneAlert(nullptr);
        EXPECT_FALSE(inScene(dialog));
        // The odd stored value stays as it is: the nearest level is used for display and is not
        // written back.
        EXPECT_EQ(storedInt("My_Level"), level);
        EXPECT_EQ(storedInt("My_Coins"), 10);
        stepSeconds(3.0f);
        EXPECT_TRUE(delegate.successes.empty());
    }
}

}  // namespace
