// The tools book: its layout, the coin count-up on the bar, the ticks, and the payment of
// the final page, which must happen once whatever the scene or the player repeats.
#include <string>
#include <vector>

#include "ResultsTestSupport.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameRefArray.h"
#include "game/app/GameSettingsKeys.h"
#include "game/dialogs/ToolItemInfoClass.h"
#include "game/dialogs/UI_GameToolsResultDialog.h"
#include "game/ui/TQPopLayer.h"

namespace {

using resultstest::ResultsTest;

// Counts the calls and asks for a scene change from inside the callback, so the book is tested
// while its own scene is on the way out.
class RecordingBookOwner : public UI_GameToolsResultDialogDelegate {
public:
    void onAllToolsHavedUsed() override {
        ++calls;
        // What an operation scene does: leave for a new scene.
        engine::Director::instance().replaceScene(engine::Scene::create());
    }
    int calls = 0;
};

// Keeps counted references to the book and its records, because several tests take the book off
// its parent or replace the scene and still ask the book questions afterwards.
class ToolsBookTest : public ResultsTest {
protected:
    void SetUp() override {
        ResultsTest::SetUp();
        layer = engine::Layer::create();
        scene->addChild(layer);
        // Counts every balance announcement from the start of the test, so a payment test can tell
        // one announcement from two.
        engine::NotificationCenter::instance().addObserver(
            scene, [this](engine::Ref*) { ++coinNotifications; }, "NOTIFICATION_COINS_NUM_CHANGE");
    }
    // The references go first, so that the book and its records are not kept alive past the world
    // that the base class closes.
    void TearDown() override {
        book = nullptr;
        tools = nullptr;
        ResultsTest::TearDown();
    }

    // A book on the scene's layer with one record per entry of `coins`.
    UI_GameToolsResultDialog* makeBook(const std::vector<int>& coins) {
        // A new array for each book. The old records are released here and the old book only at
        // the assignment below, so a test that builds several books takes each one off the layer
        // itself.
        tools = GameRefArray::create();
        for (size_t i = 0; i < coins.size(); ++i) {
            ToolItemInfoClass* record = ToolItemInfoClass::create();
            record->setFileNameStr(i % 2 ? "ui_js_26.png" : "ui_js_25.png");
            record->setWinCoins(coins[i]);
            tools->addObject(record);
        }
        book = UI_GameToolsResultDialog::AddToolsResultDialogToParentNode(layer, engine::Vec2(560, 880), tools.get());
        return book.get();
    }

    std::string label() const { return book->getCountLabel()->getString(); }
    float percent() const { return book->getProgress()->getPercentage(); }

    // Opens the panel and steps until its close button shows (0.4 s), before the count-up's
    // first frame.
    void openAndSettle(bool final) {
        // The wait is capped at 40 frames, about 0.67 s, against the 24 frames that 0.4 s takes.
        // The assertion at the end leaves only this helper: the test is marked failed but its body
        // runs on.
        book->showDialog(final);
        for (int frame = 0; frame < 40 && !book->getCloseItem()->isVisible(); ++frame) step();
        ASSERT_TRUE(book->getCloseItem()->isVisible());
    }

    // Steps until the count-up has stopped; returns every label shown on the way, in order.
    std::vector<std::string> runCountUp() {
        // Starts with the label already on show and adds one only when it changes, so a label held
        // for several frames appears once. The label is read before the schedule is checked, which
        // keeps the text set by the last count-up frame. The 200 frames bound a count-up that
        // would not stop.
        std::vector<std::string> shown{label()};
        for (int frame = 0; frame < 200; ++frame) {
            step();
            if (label() != shown.back()) shown.push_back(label());
            if (!book->isScheduled(schedule_selector(UI_GameToolsResultDialog::progressUpdate))) break;
        }
        return shown;
    }

    engine::Layer* layer = nullptr;
    engine::RefPtr<GameRefArray> tools;
    engine::RefPtr<UI_GameToolsResultDialog> book;
    int coinNotifications = 0;
};

TEST_F(ToolsBookTest, BuildsFoldedOnItsParentAndClearsTheCoinsWon) {
    // Coins left over from an earlier operation: building the book must put the stored count back
    // to 0, or they would be added to this one's.
    writeSetting(GameKeys::KEY_WIN_COINS, 77);
    makeBook({10, 20, 30});
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->getParent(), layer);
    EXPECT_EQ(book->getLocalZOrder(), 200);
    EXPECT_EQ(book->getBookMenu()->getParent(), layer);
    EXPECT_EQ(book->getBookMenu()->getLocalZOrder(), 201);
    EXPECT_EQ(book->getTotalCoins(), 60);
    EXPECT_EQ(storedInt("KEY_WIN_COINS"), 0);
    EXPECT_FALSE(book->getPopLayer()->isVisible());
    EXPECT_FALSE(book->getPanel()->isVisible());
    EXPECT_FALSE(book->getCloseItem()->isVisible());
    EXPECT_EQ(label(), "0/60");
    // Folded onto the book: 113 units wide.
    EXPECT_NEAR(book->getPanel()->getContentSize().width * book->getPanel()->getScaleX(), 113, 0.01);
}

TEST_F(ToolsBookTest, LaysOutOneColumnUpToFiveRecordsAndTwoBeyond) {
    struct Case {
        std::vector<int> coins;
        std::vector<engine::Vec2> tickBoxes;  // icon + (104, -24)
    };
    // Rows are 114 units apart going down, so the fifth box of the single column is at 606 - 4 *
    // 114 = 150. With a sixth record the boxes fill two columns, x 234 and 486, from left to
    // right, and three rows are enough.
    const Case cases[] = {
        {{1, 1, 1, 1, 1}, {{354, 606}, {354, 492}, {354, 378}, {354, 264}, {354, 150}}},
        {{1, 1, 1, 1, 1, 1}, {{234, 606}, {486, 606}, {234, 492}, {486, 492}, {234, 378}, {486, 378}}},
    };
    for (const Case& c : cases) {
        makeBook(c.coins);
        for (size_t i = 0; i < c.tickBoxes.size(); ++i) {
            engine::Node* box = book->getPanel()->getChildByTag(UI_GameToolsResultDialog::kTickBoxTagBase + int(i));
            ASSERT_NE(box, nullptr) << c.coins.size() << " records, row " << i;
            EXPECT_EQ(box->getPosition(), c.tickBoxes[i]) << c.coins.size() << " records, row " << i;
            EXPECT_NE(book->getPanel()->getChildByTag(UI_GameToolsResultDialog::kCoinBoxTagBase + int(i)), nullptr);
        }
        // The book's menu is a child of the layer and not of the book, so it has to be removed
        // separately before the next case builds another pair. The fixture's reference keeps the
        // book usable after its own removal.
        book->removeFromParentAndCleanup(true);
        book->getBookMenu()->removeFromParentAndCleanup(true);
    }
}

TEST_F(ToolsBookTest, CountsUpOneCoinPerStepAndEndsOnTheExactCoinsWon) {
    struct Case {
        std::vector<int> coins;
        std::vector<int> used;
        int step;
        int target;
        std::vector<std::string> labels;
    };
    // Tool 2 wins 40 of 200 coins, which is 20 percent. Counting one coin per percent, the label
    // gets to 19 and then goes straight to the exact 40 when the bar reaches its target.
    std::vector<std::string> to19{"0/200"};
    for (int i = 1; i <= 19; ++i) to19.push_back(std::to_string(i) + "/200");
    to19.push_back("40/200");
    // Here 100 / 30 is 3 in whole numbers, so 30 coins account for 90 percent only; the bar must
    // still end on 100 and the label on 30.
    std::vector<std::string> to30{"0/30"};
    for (int i = 1; i <= 30; ++i) to30.push_back(std::to_string(i) + "/30");
    const Case cases[] = {
        // 100 / 200 is 0, so one coin per percent; the label jumps to 40 at the 20 % target.
        {{40, 40, 40, 40, 40}, {2}, 1, 20, to19},
        // Three percent per coin, up to the full bar.
        {{10, 20}, {0, 1}, 3, 100, to30},
    };
    for (const Case& c : cases) {
        makeBook(c.coins);
        for (int index : c.used) book->setHavedUsedToolItemIndex(index);
        book->showDialog(false);
        // The labels from the start of the opening to the end of the count-up.
        std::vector<std::string> labels{label()};
        // Unlike openAndSettle followed by runCountUp, this loop watches the label during the
        // opening too, so a count-up that began too early would show in the list.
        for (int frame = 0; frame < 300; ++frame) {
            step();
            if (label() != labels.back()) labels.push_back(label());
            // Both conditions are needed: while the panel is still opening, an unscheduled
            // count-up may just not have started yet.
            if (book->getCloseItem()->isVisible() &&
                !book->isScheduled(schedule_selector(UI_GameToolsResultDialog::progressUpdate)))
                break;
        }
        EXPECT_EQ(book->getCoinsStep(), c.step);
        EXPECT_EQ(book->getTargetPercent(), c.target);
        EXPECT_EQ(labels, c.labels);
        EXPECT_FLOAT_EQ(percent(), float(c.target));
        book->removeFromParentAndCleanup(true);
        book->getBookMenu()->removeFromParentAndCleanup(true);
    }
}

TEST_F(ToolsBookTest, OpenedBeforeAnyStepShowsNothingWonAndTicksNothing) {
    makeBook({10, 20});
    openAndSettle(false);
    runCountUp();
    EXPECT_EQ(label(), "0/30");
    EXPECT_FLOAT_EQ(percent(), 0);
    EXPECT_FALSE(book->isToolTicked(0));
    // Tick boxes carry the tag 300 plus the tool's index and the tick is a child of its box, so an
    // empty box means that no tick was made.
    EXPECT_EQ(book->getPanel()->getChildByTag(300)->getChildrenCount(), 0u);
}

TEST_F(ToolsBookTest, AStepUsedWhileOpenTicksAtOnceAndMovesTheBarOn) {
    // The coins add up to 100, so percent and coins are the same number: tool 0 gives 10, and tool
    // 4 then brings it to 10 + 60 = 70.
    makeBook({10, 10, 10, 10, 60});
    book->setHavedUsedToolItemIndex(0);
    openAndSettle(false);
    runCountUp();
    EXPECT_FLOAT_EQ(percent(), 10);
    EXPECT_EQ(label(), "10/100");

    book->setHavedUsedToolItemIndex(4);
    EXPECT_TRUE(book->isToolTicked(4));
    engine::Node* tick = book->getPanel()->getChildByTag(304)->getChildren().at(0);
    // Thirteen frames are about 0.217 s, one frame more than the 0.2 s of the growth.
    step(13);  // no delay before the first new tick: it is grown after 0.2 s
    EXPECT_FLOAT_EQ(tick->getScale(), 1.0f);
    runCountUp();
    EXPECT_FLOAT_EQ(percent(), 70);
    EXPECT_EQ(label(), "70/100");
}

TEST_F(ToolsBookTest, ReopeningDoesNotAnimateTicksAgain) {
    makeBook({10, 20});
    book->setHavedUsedToolItemIndex(1);
    openAndSettle(false);
    runCountUp();
    // Leaves through the ordinary close, which folds the panel and brings the book button back;
    // 0.3 s is 18 frames.
    book->closeDialog(nullptr);
    stepSeconds(0.3f);
    EXPECT_FALSE(book->getPanel()->isVisible());
    EXPECT_TRUE(book->getBookItem()->isVisible());

    openAndSettle(false);
    // Still one child: opening again must not put a second tick on a box that has one.
    EXPECT_EQ(book->getPanel()->getChildByTag(301)->getChildrenCount(), 1u);
    // The bar is at its target already: the count-up stops on its first frame.
    step();
    EXPECT_FALSE(book->isScheduled(schedule_selector(UI_GameToolsResultDialog::progressUpdate)));
    EXPECT_EQ(label(), "20/30");
}

TEST_F(ToolsBookTest, CreditsEachToolOnceAndIgnoresIndicesOutsideTheRecords) {
    makeBook({10, 20});
    book->setHavedUsedToolItemIndex(0);
    book->setHavedUsedToolItemIndex(0);  // a repeated step report
    // With two records the valid indices are 0 and 1, so -1 and 2 are the nearest ones outside on
    // either side.
    book->setHavedUsedToolItemIndex(-1);
    book->setHavedUsedToolItemIndex(2);
    // The coins won are on disk as soon as the step is reported, with no frame run and the panel
    // never opened.
    EXPECT_EQ(storedInt("KEY_WIN_COINS"), 10);
    EXPECT_TRUE(book->isToolUsed(0));
    EXPECT_FALSE(book->isToolUsed(1));
}

TEST_F(ToolsBookTest, FinalPagePaysOnceWithTheBalanceHeldAtPaymentTime) {
    // The balance before the video pays. A book that remembered it would end on 5 + 30 = 35, while
    // one that reads it when paying ends on 55 + 30 = 85.
    writeSetting(GameKeys::My_Coins, 5);
    RecordingBookOwner owner;
    makeBook({10, 20});
    book->setGameToolsResultDialogDelegate(&owner);
    book->setHavedUsedToolItemIndex(0);
    book->setHavedUsedToolItemIndex(1);
    // A video pays while the operation runs; the book must add to that, not overwrite it.
    writeSetting(GameKeys::My_Coins, 55);

    book->showDialog(true);
    // 18 frames, short of the 24 after which the close button shows; the 9 frames that follow
    // bring it to 27, just past the payment.
    stepSeconds(0.3f);
    EXPECT_EQ(storedInt("My_Coins"), 55) << "paid before the close button shows";
    stepSeconds(0.15f);
    EXPECT_EQ(storedInt("My_Coins"), 85);
    EXPECT_EQ(coinNotifications, 1);
    EXPECT_TRUE(book->hasPaidWinCoins());

    // Opening the final page again pays nothing more.
    book->showDialog(true);
    stepSeconds(0.5f);
    EXPECT_EQ(storedInt("My_Coins"), 85);
    EXPECT_EQ(coinNotifications, 1);
}

TEST_F(ToolsBookTest, FinalCloseInformsTheSceneOnceHoweverOftenItIsPressed) {
    RecordingBookOwner owner;
    makeBook({10, 20});
    book->setGameToolsResultDialogDelegate(&owner);
    book->setHavedUsedToolItemIndex(0);
    openAndSettle(true);
    EXPECT_EQ(book->getCloseItem()->getPictureFile().find("exit1.png") != std::string::npos, true)
        << book->getCloseItem()->getPictureFile();

    // The first press goes through the menu item and the next two call the handler directly. Only
    // the first may play the sound and reach the owner.
    book->getCloseItem()->activate();
    book->closeDialog(nullptr);  // a second press before the scene has changed
    book->closeDialog(nullptr);
    EXPECT_EQ(owner.calls, 1);
    EXPECT_EQ(effectCount("sub_button.mp3"), 1);
    // Nothing folds: the scene is about to be replaced.
    EXPECT_TRUE(book->getPanel()->isVisible());
    // Lets the requested scene change take place while the owner still exists.
    step();
}

TEST_F(ToolsBookTest, FinalCloseWithoutADelegateFoldsLikeAnOrdinaryClose) {
    // With nobody to lead the player to a new scene, a final page that stayed open would leave
    // them stuck, so it must fold.
    makeBook({10});
    openAndSettle(true);
    book->closeDialog(nullptr);
    stepSeconds(0.3f);
    EXPECT_FALSE(book->getPanel()->isVisible());
    EXPECT_TRUE(book->getBookItem()->isVisible());
}

TEST_F(ToolsBookTest, ABookWithNothingToEarnDividesByNothing) {
    // A balance other than 0 shows that the final page adds nothing here, and also that it does
    // not wipe what is stored.
    writeSetting(GameKeys::My_Coins, 7);
    makeBook({0, 0});
    book->setHavedUsedToolItemIndex(0);
    EXPECT_EQ(book->computeProgressPercent(), 0);
    // The count-up step stays at 1 although there are no coins to divide the 100 percent by.
    EXPECT_EQ(book->computeCoinsWithProgress(), 1);
    openAndSettle(true);
    runCountUp();
    EXPECT_EQ(label(), "0/0");
    EXPECT_FLOAT_EQ(percent(), 0);
    EXPECT_EQ(storedInt("My_Coins"), 7);
}

TEST_F(ToolsBookTest, BookButtonOpensUnlessDisabledAndSpinsOnEachCreditedStep) {
    makeBook({10, 20});
    book->setHavedUsedToolItemIndex(0);
    EXPECT_GT(book->getBookItem()->getNumberOfRunningActions(), 0u);

    // This flag only says whether the button may open the panel; getIsOpen tells whether the panel
    // is open. With the flag off, pressing the button leaves the panel closed.
    book->setBookIsOpen(false);
    step(30);
    book->getBookItem()->activate();
    step();
    EXPECT_FALSE(book->getIsOpen());

    book->setBookIsOpen(true);
    // A real touch this time, so the button's place on screen is tested as well as its handler.
    tapNode(book->getBookItem());
    EXPECT_TRUE(book->getIsOpen());
    EXPECT_FALSE(book->getBookItem()->isVisible());
    EXPECT_EQ(effectCount("sub_button.mp3"), 0) << "the book button plays no sound";
}

TEST_F(ToolsBookTest, CloseResultDialogFoldsSilentlyWithoutCorrectingTheCount) {
    RecordingBookOwner owner;
    makeBook({10, 20});
    book->setGameToolsResultDialogDelegate(&owner);
    book->setHavedUsedToolItemIndex(1);
    openAndSettle(false);
    // Tool 1 won 20 coins and the label moves one coin per step, so three frames leave the
    // count-up well short of its end.
    step(3);
    const std::string midway = label();
    book->closeResultDialog();
    stepSeconds(0.3f);
    // Closing this way puts the bar on its target but leaves the label where it was, so the two
    // disagree on purpose; no sound plays and the owner hears nothing.
    EXPECT_EQ(label(), midway);
    EXPECT_FLOAT_EQ(percent(), float(book->getTargetPercent()));
    EXPECT_FALSE(book->getPanel()->isVisible());
    EXPECT_EQ(owner.calls, 0);
    EXPECT_EQ(effectCount("sub_button.mp3"), 0);
}

}  // namespace
