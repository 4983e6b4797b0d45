// The potion, tablet and energy dialogs and the unlock-food dialog: what each button pays
// and reports, the balance read at the tap, double presses and the too-few-coins path.
#include <string>
#include <vector>

#include "TipsTestSupport.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameSettingsKeys.h"
#include "game/dialogs/UI_EnergyNotEnoughDialog.h"
#include "game/dialogs/UI_NotEnoughDialog.h"
#include "game/dialogs/UI_PurchasePotionDialog.h"
#include "game/dialogs/UI_PurchaseTabletDialog.h"
#include "game/dialogs/UI_UnlockFoodDialog.h"
#include "game/ui/KWImageLabelSpriteFormated.h"

namespace {

using tipstest::TipsTest;

// Drives the potion, tablet and energy price dialogs through one fixture, which builds a dialog
// from a Kind, shows it and keeps it referenced after it leaves the scene. A test writes the coin
// balance to the settings, presses the get button by a real tap or by calling its handler, then
// compares the stored balance, the owner's reports and the free-coins forms on screen. Rounds of a
// loop share the scene and the owner, so clearScene() has to run before the next round counts
// anything. The unlock-food dialog is not a price dialog of this kind and is built by its own
// test.
enum class Kind { PotionTrue, PotionFalse, Tablet, Energy };

// Labels a case in failure messages, so that a failing round of a loop can be told from the
// others.
const char* name(Kind kind) {
    switch (kind) {
        case Kind::PotionTrue: return "potion(true)";
        case Kind::PotionFalse: return "potion(false)";
        case Kind::Tablet: return "tablet";
        case Kind::Energy: return "energy";
    }
    // Reached only by a value outside the four enumerators; the switch has no default.
    return "";
}

// Records each report with the coins a fresh start would find at that moment.
class RecordingOwner : public UI_PurchasePotionDelegate, public UI_PurchaseTabletDelegate {
public:
    // Keeps the address rather than a copy of the path: the owner is built together with the
    // fixture, and onDisk() must use the path as it stands when a report arrives.
    explicit RecordingOwner(const std::string* settingsPath) : settingsPath(settingsPath) {}
    void onPurchasePotionSucceeded(bool flag) override {
        // The balance becomes part of the report, so a dialog that told its owner before storing
        // the payment would fail: paying 90 out of 90 has to read "potion true on disk 0".
        reports.push_back(std::string("potion ") + (flag ? "true" : "false") + " on disk " + onDisk());
    }
    void onPurchaseTabletSucceeded() override { reports.push_back("tablet on disk " + onDisk()); }
    std::string onDisk() const { return std::to_string(gametest::storedInt(*settingsPath, "My_Coins")); }
    const std::string* settingsPath;
    std::vector<std::string> reports;
};

class CoinPriceTest : public TipsTest {
protected:
    // Shows a dialog of the given kind at z 120 and runs one frame. Both potion kinds share a
    // branch and differ only in the flag. Passing false for `withDelegate` leaves the potion and
    // tablet dialogs with nobody to report to.
    UI_CoinPriceDialog* open(Kind kind, int price, bool withDelegate = true) {
        UI_CoinPriceDialog* made = nullptr;
        switch (kind) {
            case Kind::PotionTrue:
            case Kind::PotionFalse: {
                auto* potion = UI_PurchasePotionDialog::create(price, kind == Kind::PotionTrue);
                if (potion && withDelegate) potion->setPurchasePotionDelegate(&owner);
                made = potion;
                break;
            }
            case Kind::Tablet: {
                auto* tablet = UI_PurchaseTabletDialog::create(price);
                if (tablet && withDelegate) tablet->setPurchaseTabletDelegate(&owner);
                made = tablet;
                break;
            }
            // This dialog takes neither a price nor a delegate, so both arguments of open() are
            // ignored for it; the tests count on its own price of 300.
            case Kind::Energy: made = UI_EnergyNotEnoughDialog::create(); break;
        }
        EXPECT_NE(made, nullptr);
        // The reference keeps the dialog alive once it has left the scene, which lets tests press
        // it again and read its parent afterwards.
        dialog = made;
        scene->addChild(made, 120);
        step();
        return made;
    }
    // Lets go of the dialog before the base teardown, so that the fixture does not hold a node
    // beyond it.
    void TearDown() override {
        dialog = nullptr;
        TipsTest::TearDown();
    }
    // Counts the forms on screen and also checks each one: it must be the free-coins form at z
    // 110. A caller expecting zero or one therefore tests the form's kind and order too.
    size_t notEnoughDialogs() const {
        size_t count = 0;
        for (UI_NotEnoughDialog* found : shown<UI_NotEnoughDialog>()) {
            EXPECT_TRUE(found->isFreeCoinsForm());
            EXPECT_EQ(found->getLocalZOrder(), 110);
            ++count;
        }
        return count;
    }
    // Resets what the next round counts. Stored coins stay, as rounds write their own balance, and
    // so does a price dialog that is still open.
    void clearScene() {
        for (UI_NotEnoughDialog* found : shown<UI_NotEnoughDialog>()) found->removeFromParentAndCleanup(true);
        owner.reports.clear();
    }

    // The base class is constructed before this member, so the address of its path is already
    // valid here.
    RecordingOwner owner{&settingsPath};
    engine::RefPtr<UI_CoinPriceDialog> dialog;
};

// Holding exactly the price is enough: 90 coins against 90 leave 0 and give one report. The energy
// dialog needs 300 coins but leaves all 300 in place and reports nothing.
TEST_F(CoinPriceTest, EnoughCoinsPayTheExactPriceOnceAndReport) {
    struct Case {
        Kind kind;
        int price;
        int left;
        std::vector<std::string> reports;
    };
    const Case cases[] = {
        {Kind::PotionTrue, 90, 0, {"potion true on disk 0"}},
        {Kind::PotionFalse, 90, 0, {"potion false on disk 0"}},
        {Kind::Tablet, 90, 0, {"tablet on disk 0"}},
        {Kind::Energy, 300, 300, {}},  // closes without paying
    };
    for (const Case& c : cases) {
        writeSetting(GameKeys::My_Coins, c.price);
        open(c.kind, c.price);
        // Taken before the two presses, so that the later check for one more sound shows the
        // second press was silent.
        const int before = sounds();
        tapNode(dialog->getGetItem());
        dialog->clickGetCoins(nullptr);  // the removed dialog pressed again
        EXPECT_EQ(storedCoins(), c.left) << name(c.kind);
        EXPECT_EQ(owner.reports, c.reports) << name(c.kind);
        EXPECT_EQ(dialog->getParent(), nullptr) << name(c.kind);
        EXPECT_EQ(sounds(), before + 1) << name(c.kind);
        EXPECT_EQ(notEnoughDialogs(), 0u) << name(c.kind);
        clearScene();
    }
}

// The other side of the boundary: 89 coins against 90, or 299 against 300. The balance stays,
// nobody is told, and the dialog gives way to the form.
TEST_F(CoinPriceTest, OneCoinShortOpensTheFreeCoinsFormAndPaysNothing) {
    for (Kind kind : {Kind::PotionTrue, Kind::Tablet, Kind::Energy}) {
        const int price = kind == Kind::Energy ? 300 : 90;
        writeSetting(GameKeys::My_Coins, price - 1);
        open(kind, price);
        tapNode(dialog->getGetItem());
        // A second press on the removed dialog; the count of exactly one form below shows that it
        // opened no other.
        dialog->clickGetCoins(nullptr);
        EXPECT_EQ(storedCoins(), price - 1) << name(kind);
        EXPECT_TRUE(owner.reports.empty()) << name(kind);
        EXPECT_EQ(dialog->getParent(), nullptr) << name(kind);
        EXPECT_EQ(notEnoughDialogs(), 1u) << name(kind);
        clearScene();
    }
}

TEST_F(CoinPriceTest, TheBalanceIsReadAtTheTap) {
    struct Case {
        int atOpen;
        int atTap;
        int left;
        size_t reports;
        size_t notEnough;
    };
    // Coins earned after opening count; coins spent elsewhere are not spent twice.
    for (const Case c : {Case{10, 150, 50, 1, 0}, Case{150, 10, 10, 0, 1}}) {
        writeSetting(GameKeys::My_Coins, c.atOpen);
        open(Kind::Tablet, 100);
        // Changes the balance behind the open dialog. At a price of 100, going from 10 to 150 must
        // pay and leave 50, while going from 150 to 10 must leave the 10 and open the form. A
        // balance remembered from opening would get both wrong.
        writeSetting(GameKeys::My_Coins, c.atTap);
        dialog->clickGetCoins(nullptr);
        EXPECT_EQ(storedCoins(), c.left) << c.atOpen << " -> " << c.atTap;
        EXPECT_EQ(owner.reports.size(), c.reports) << c.atOpen << " -> " << c.atTap;
        EXPECT_EQ(notEnoughDialogs(), c.notEnough) << c.atOpen << " -> " << c.atTap;
        clearScene();
    }
}

// With 500 coins the price of 90 is affordable, yet the balance must stay at 500 because there is
// no one to deliver to. The dialog still closes.
TEST_F(CoinPriceTest, WithoutADelegateNothingIsPaid) {
    for (Kind kind : {Kind::PotionFalse, Kind::Tablet}) {
        writeSetting(GameKeys::My_Coins, 500);
        open(kind, 90, false);
        dialog->clickGetCoins(nullptr);
        EXPECT_EQ(storedCoins(), 500) << name(kind);
        EXPECT_EQ(dialog->getParent(), nullptr) << name(kind);
    }
}

// A delegate that presses the get button again while it is being told.
class PressingAgainOwner : public UI_PurchaseTabletDelegate {
public:
    void onPurchaseTabletSucceeded() override {
        // Counted before pressing again, so a nested report would raise the count to 2.
        ++reports;
        if (dialog) dialog->clickGetCoins(nullptr);
    }
    UI_PurchaseTabletDialog* dialog = nullptr;
    int reports = 0;
};

TEST_F(CoinPriceTest, APressFromInsideTheReportChargesNothingMore) {
    writeSetting(GameKeys::My_Coins, 500);
    auto* tablet = UI_PurchaseTabletDialog::create(100);
    // The fixture's reference keeps the dialog alive while its own handler is still running, even
    // if that handler takes it out of the scene.
    dialog = tablet;
    PressingAgainOwner again;
    again.dialog = tablet;
    tablet->setPurchaseTabletDelegate(&again);
    scene->addChild(tablet);
    // The second press arrives inside this call, before it returns. One charge takes 500 to 400; a
    // second would leave 300.
    tablet->clickGetCoins(nullptr);
    EXPECT_EQ(storedCoins(), 400);
    EXPECT_EQ(again.reports, 1);
}

TEST_F(CoinPriceTest, ContentTitlesAndPriceDigits) {
    struct Case {
        Kind kind;
        const char* title;
        const char* item;
        engine::Vec2 coin;
    };
    const Case cases[] = {
        {Kind::PotionTrue, "qmo_ui_wz_1.png", "qmo_ui_yst.png", {220, 210}},
        {Kind::PotionFalse, "qmo_ui_wz_3.png", "qmo_ui_yst.png", {220, 210}},
        {Kind::Tablet, "qmo_ui_wz_4.png", "qmo_ui_sys.png", {220, 226}},
        {Kind::Energy, "qmo_ui_wz_6.png", "qmo_ui_sys.png", {220, 226}},
    };
    for (const Case& c : cases) {
        open(c.kind, 90);
        EXPECT_TRUE(gametest::showsPicture(dialog->getTitleSprite(), c.title)) << name(c.kind);
        EXPECT_TRUE(gametest::showsPicture(dialog->getItemSprite(), c.item)) << name(c.kind);
        EXPECT_EQ(dialog->getCoinSprite()->getPosition(), c.coin) << name(c.kind);
        // The title's top edge at 580.
        const engine::Sprite* title = dialog->getTitleSprite();
        EXPECT_FLOAT_EQ(title->getPositionY() + title->getContentSize().height / 2, 580) << name(c.kind);
        // Digit d shows picture d + 1; the digits start at the coin's right edge.
        KWImageLabelSpriteFormated* label = dialog->getPriceLabel();
        // The price 90 has digits 9 and 0, hence pictures 10 and 1. Energy is opened with 90 as
        // well but must show 300, hence 4, 1 and 1.
        const std::vector<std::string> expected =
            c.kind == Kind::Energy ? std::vector<std::string>{"qmo_ui_szl_4.png", "qmo_ui_szl_1.png", "qmo_ui_szl_1.png"}
                                   : std::vector<std::string>{"qmo_ui_szl_10.png", "qmo_ui_szl_1.png"};
        // Stops the test on a wrong count, since the loop below indexes the glyphs by the expected
        // size.
        ASSERT_EQ(label->getGlyphs().size(), expected.size()) << name(c.kind);
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(gametest::showsPicture(label->getGlyphs()[i].get(), expected[i])) << name(c.kind) << i;
        EXPECT_FLOAT_EQ(label->getPositionX(), c.coin.x + dialog->getCoinSprite()->getContentSize().width / 2);
        dialog->clickClose(nullptr);
    }
}

// A price of -40 is raised to 0, so 50 coins stay 50 and the purchase is still reported.
// Subtracting the raw value would have given the player 90.
TEST_F(CoinPriceTest, ANegativePriceIsFree) {
    writeSetting(GameKeys::My_Coins, 50);
    open(Kind::Tablet, -40);
    EXPECT_EQ(dialog->getPrice(), 0);
    dialog->clickGetCoins(nullptr);
    EXPECT_EQ(storedCoins(), 50);
    EXPECT_EQ(owner.reports.size(), 1u);
}

// One coin short, 99 of 100, closes the dialog and opens the free-coins form. With the full 100
// the button leaves the dialog open. Neither case changes the balance.
TEST_F(CoinPriceTest, UnlockFoodSendsAShortPlayerOnAndOtherwiseDoesNothing) {
    struct Case {
        int coins;
        bool closes;
    };
    for (const Case c : {Case{99, true}, Case{100, false}}) {
        writeSetting(GameKeys::My_Coins, c.coins);
        engine::RefPtr<UI_UnlockFoodDialog> food(UI_UnlockFoodDialog::create(100));
        scene->addChild(food.get());
        food->clickUnlock(nullptr);
        // Pressed twice to show that a dialog already gone does not open a second form.
        food->clickUnlock(nullptr);
        EXPECT_EQ(food->getParent() == nullptr, c.closes) << c.coins;
        // Looked up directly because notEnoughDialogs() insists on z 110, while this dialog puts
        // its form at 140.
        const auto notEnough = shown<UI_NotEnoughDialog>();
        ASSERT_EQ(notEnough.size(), c.closes ? 1u : 0u) << c.coins;
        if (c.closes) {
            EXPECT_EQ(notEnough[0]->getLocalZOrder(), 140);
            EXPECT_TRUE(notEnough[0]->isFreeCoinsForm());
        }
        EXPECT_EQ(storedCoins(), c.coins);
        // Takes away the dialog that stayed open in the 100-coin round; in the other round it has
        // already left the scene.
        food->clickClose(nullptr);
        clearScene();
    }
}

}  // namespace
