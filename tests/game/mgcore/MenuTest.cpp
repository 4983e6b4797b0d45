// The mini-game menu: balance, close, cell taps, the reward count-up after a game, and the
// grid's layout and drag handling.
#include <string>
#include <vector>

#include "MgCoreTestSupport.h"
#include "engine/core/Log.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/framework/MiniGameMainPage.h"
#include "game/minigames/framework/MiniGameReminder.h"
#include "game/minigames/framework/MiniGameScrollView.h"

namespace {

using mgcoretest::MgCoreTest;

// Helpers that read the menu through the scene tree. openMenu() has to run first in a test,
// because it sets page, which balanceText() dereferences; grid() and the cell lookups start from
// the running scene, so they answer for the menu only while it is on top.
class MenuTest : public MgCoreTest {
protected:
    // Pushes a fresh menu over the test's scene and runs its first frame.
    MiniGameMainPage* openMenu(bool keepProp = true) {
        engine::Scene* menu = MiniGameMainPage::scene(4, keepProp);
        engine::Director::instance().pushScene(menu);
        step(2);
        page = gametest::firstChildOf<MiniGameMainPage>(menu);
        return page;
    }

    // Looks exactly two levels below the running scene: the grid is a child of one of the scene's
    // own children. Gives null when there is none.
    MiniGameScrollView* grid() const {
        for (engine::Node* child : engine::Director::instance().getRunningScene()->getChildren())
            if (auto* view = gametest::firstChildOf<MiniGameScrollView>(child)) return view;
        return nullptr;
    }
    // Without a grid or its item menu the list is empty, so a size check fails instead of the test
    // crashing.
    std::vector<engine::MenuItem*> cells() const {
        MiniGameScrollView* view = grid();
        return view && view->getItemMenu() ? gametest::childrenOf<engine::MenuItem>(view->getItemMenu())
                                           : std::vector<engine::MenuItem*>{};
    }
    // A cell's tag is the id of its game, starting at 1. An id without a cell gives null, which
    // must not be passed on to tapNode().
    engine::MenuItem* cell(int id) const {
        for (engine::MenuItem* item : cells())
            if (item->getTag() == id) return item;
        return nullptr;
    }

    // The digits the balance label shows, read from its glyph pictures.
    std::string balanceText() const {
        std::string text;
        // Takes the one character after the last "score_" of each picture name, so "score_1.png"
        // adds '1'. A picture of another name adds '?', which makes the comparison fail visibly
        // rather than drop a digit.
        for (const auto& glyph : page->getBalanceLabel()->getGlyphSprites()) {
            const std::string file = glyph->getPictureFile();
            const size_t at = file.rfind("score_");
            text += at == std::string::npos ? '?' : file[at + 6];
        }
        return text;
    }

    static size_t stackSize() { return engine::Director::instance().getSceneStackSize(); }

    MiniGameMainPage* page = nullptr;
};

TEST_F(MenuTest, OpensWithTheBalanceAndClosesAfterADelay) {
    setGems(120);
    ASSERT_NE(openMenu(), nullptr);
    EXPECT_TRUE(isMiniGamePractice);
    EXPECT_EQ(balanceText(), "120");
    EXPECT_TRUE(page->isCloseEnabled());
    EXPECT_EQ(page->getRewardMark(), nullptr);
    const auto calls = gametest::hostCallLines(*bridge);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "showAD(false)");
    ASSERT_EQ(cells().size(), 4u);

    // The close button sits at the right end of the top bar.
    const float barHeight = engine::Sprite::create("MiniGames/UICommon/bar1.png")->getContentSize().height;
    const float closeWidth = engine::Sprite::create("MiniGames/UICommon/guanbi1.png")->getContentSize().width;
    // Half a button in from the right edge and half a bar down from the top edge; y grows upwards
    // in the 640 x 960 area.
    tap(640 - closeWidth / 2, 960 - barHeight / 2);
    EXPECT_EQ(effectCount("button.wav"), 1);
    // The close has a delay: at 0.5 s the menu still lies on the test's scene, and by 0.7 s it is
    // popped.
    stepSeconds(0.5f);
    EXPECT_EQ(stackSize(), 2u);
    stepSeconds(0.2f);
    EXPECT_EQ(stackSize(), 1u);
    EXPECT_EQ(engine::Director::instance().getRunningScene(), scene);
}

TEST_F(MenuTest, CellsLieInTwoRowsFromTheTopAndFitAnUnscrolledView) {
    openMenu();
    MiniGameScrollView* view = grid();
    ASSERT_NE(view, nullptr);
    EXPECT_FLOAT_EQ(view->getCellSize().width, 304);
    EXPECT_FALSE(view->isGridScrollEnabled());
    // Three cell sides of 304 make 912, less than the view's height of 960, which is why the grid
    // does not scroll here.
    EXPECT_FLOAT_EQ(view->getContainer()->getContentSize().height, 912);
    // Indexed by id - 1, the upper row first and each row from left to right. With the anchor at
    // (0.5, 1) these are the middles of the cells' top edges, one cell side of 304 apart both
    // ways.
    const std::vector<engine::Vec2> expected = {{164.8f, 800}, {468.8f, 800}, {164.8f, 496}, {468.8f, 496}};
    for (int id = 1; id <= 4; ++id) {
        engine::MenuItem* item = cell(id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_NEAR(item->getPositionX(), expected[id - 1].x, 1e-3) << id;
        EXPECT_NEAR(item->getPositionY(), expected[id - 1].y, 1e-3) << id;
        EXPECT_EQ(item->getAnchorPoint(), engine::Vec2(0.5f, 1)) << id;
        bool pictured = false;
        for (engine::Node* child : item->getChildren())
            pictured = pictured || gametest::showsPicture(child, "game" + std::to_string(id) + ".png");
        EXPECT_TRUE(pictured) << id;
    }
    // Fitting the view, it takes no touch itself: a plain tap reaches the cell.
    EXPECT_FALSE(view->onTouchBegan(nullptr, nullptr));
}

TEST_F(MenuTest, ACellTapPicksTheGameAndPushesItsInstructions) {
    openMenu();
    // A pending reward would lock the cells, so the tap needs getCoin at 0.
    getCoin = 0;
    tapNode(cell(2));
    EXPECT_EQ(effectCount("button.wav"), 1);
    EXPECT_EQ(globle_GameId, 2);
    // The tap also sets the score to reach, the second entry of the target table for game 2.
    EXPECT_EQ(targetScore, 1300);
    EXPECT_EQ(getCoin, 0);
    step();
    // The test's own scene, the menu and the instructions.
    EXPECT_EQ(stackSize(), 3u);
    MiniGameReminder* reminder = gametest::firstChildOf<MiniGameReminder>(gametest::shownScene());
    ASSERT_NE(reminder, nullptr);
    EXPECT_EQ(reminder->gameId, 2);
}

TEST_F(MenuTest, RewardFliesToTheBalanceAndCountsUpBeforeTheMenuUnlocks) {
    // The result overlay credited 25 gems on top of 100.
    setGems(125);
    // The reward and its game have to be set before the menu opens: it starts the label at the
    // stored balance less the reward, 125 - 25 = 100, and hangs the mark on the cell of
    // globle_GameId.
    getCoin = 25;
    globle_GameId = 3;
    openMenu();
    EXPECT_EQ(balanceText(), "100");
    EXPECT_FALSE(page->isCloseEnabled());
    engine::Sprite* mark = page->getRewardMark();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->getParent(), cell(3));
    EXPECT_TRUE(gametest::showsPicture(mark, "jinbi1.png"));

    // Locked: neither a cell nor the close button does anything.
    tapNode(cell(1));
    // Called directly, so the lock is shown to hold in the handler itself and not only for
    // touches.
    page->closeMainPage(nullptr);
    EXPECT_EQ(globle_GameId, 3);
    EXPECT_EQ(effectCount("button.wav"), 0);

    stepSeconds(0.3f);
    ASSERT_NE(page->getFlyingGem(), nullptr);
    EXPECT_FALSE(mark->isVisible());
    // 25 gems count up one by one; the test below with 40 gems gets steps of two.
    EXPECT_EQ(page->getCountStep(), 1);
    // The gem has arrived, but the label still shows the old balance: counting waits until after
    // the flight.
    stepSeconds(0.5f);
    EXPECT_EQ(page->getFlyingGem()->getPosition(), page->getCoinTargetPoint());
    EXPECT_EQ(page->getBalanceShown(), 100);

    // From 0.6 s after the flight the balance climbs by 1 every 0.05 s.
    std::vector<int> shown;
    int firstFrame = -1, lastFrame = -1;
    // The frame limit keeps the test from hanging if the menu never unlocks.
    for (int frame = 0; frame < 240 && !page->isCloseEnabled(); ++frame) {
        step();
        if (shown.empty() || shown.back() != page->getBalanceShown()) {
            // The wait at 100 is not recorded, so the list and firstFrame begin with the first
            // climbed value.
            if (page->getBalanceShown() == 100) continue;
            shown.push_back(page->getBalanceShown());
            if (firstFrame < 0) firstFrame = frame;
            lastFrame = frame;
        }
    }
    std::vector<int> expected;
    for (int value = 101; value <= 125; ++value) expected.push_back(value);
    EXPECT_EQ(shown, expected);
    // 25 values have 24 gaps of 0.05 s between them: 1.2 s, or 72 frames at 60 a second. The 3
    // frames of tolerance absorb timer rounding.
    EXPECT_NEAR(lastFrame - firstFrame, 72, 3);
    EXPECT_EQ(balanceText(), "125");
    EXPECT_TRUE(page->isCloseEnabled());
    // The reward is used up, so it cannot lock the menu or be counted in again at the next
    // opening.
    EXPECT_EQ(getCoin, 0);
    EXPECT_FALSE(page->getFlyingGem()->isVisible());

    tapNode(cell(4));
    EXPECT_EQ(globle_GameId, 4);
    EXPECT_EQ(targetScore, 80);
}

TEST_F(MenuTest, ALargerRewardCountsInStepsOfTwo) {
    setGems(100);
    getCoin = 40;
    globle_GameId = 1;
    openMenu();
    // Begins with the value at opening, 100 - 40 = 60, before any step is counted.
    std::vector<int> shown{page->getBalanceShown()};
    for (int frame = 0; frame < 300 && !page->isCloseEnabled(); ++frame) {
        step();
        if (page->getBalanceShown() != shown.back()) shown.push_back(page->getBalanceShown());
    }
    EXPECT_EQ(page->getCountStep(), 2);
    // The opening value plus 40 / 2 = 20 steps. It is an ASSERT because the check after it relies
    // on the full series from 60 to 100.
    ASSERT_EQ(shown.size(), 21u);
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], 60 + 2 * static_cast<int>(i));
}

TEST_F(MenuTest, ARewardWithoutACellOrAboveTheStoredBalanceStillUnlocksTheMenu) {
    // A game with no cell: the gems are counted in without the flight.
    setGems(50);
    getCoin = 10;
    globle_GameId = 6;
    {
        // The capture covers only the opening, where the missing cell is reported.
        engine::LogCapture log;
        openMenu();
        EXPECT_TRUE(log.contains("no cell for game 6"));
    }
    stepSeconds(2);
    EXPECT_TRUE(page->isCloseEnabled());
    EXPECT_EQ(page->getBalanceShown(), 50);
    EXPECT_EQ(getCoin, 0);

    // The stored balance dropped below the shown one meanwhile: the menu shows what is stored.
    engine::Director::instance().popScene();
    // A frame lets the pop finish before the next menu is pushed.
    step();
    setGems(100);
    getCoin = 20;
    globle_GameId = 2;
    openMenu();
    // The menu opened showing 100 - 20 = 80, so counting up could never reach the 70 now stored.
    setGems(70);
    stepSeconds(2);
    EXPECT_TRUE(page->isCloseEnabled());
    EXPECT_EQ(page->getBalanceShown(), 70);
    EXPECT_EQ(balanceText(), "70");
}

TEST_F(MenuTest, WithoutTheKeepFlagThePropRecordIsCleared) {
    MiniGameSharedService::getGameInstance()->setPropInfoNode(MiniGamePropInfo::create());
    // Opening with the flag comes first: it proves the record survives a menu, so its loss below
    // is due to the flag alone.
    openMenu(true);
    EXPECT_NE(MiniGameSharedService::getGameInstance()->getPropInfoNode(), nullptr);
    engine::Director::instance().popScene();
    step();
    openMenu(false);
    EXPECT_EQ(MiniGameSharedService::getGameInstance()->getPropInfoNode(), nullptr);
}

// A window wider than the design: the cells grow with the width and the grid scrolls.
class WideMenuTest : public MenuTest {
protected:
    // SetUp() opens the world with this size, so it applies before any menu is built.
    engine::Size view() const override { return engine::Size(720, 960); }

    // Presses on `item`, moves the finger up by `distance` and lifts it there.
    void dragOn(engine::MenuItem* item, float distance) {
        const engine::Vec2 at = gametest::worldCentre(item);
        auto& dispatcher = engine::EventDispatcher::instance();
        // The same touch id makes the three events one finger, and no frame runs between them. The
        // last argument is the window height of this fixture and must change together with view().
        dispatcher.dispatchTouchesBegan({gametest::touchAt(1, at.x, at.y, 960)});
        dispatcher.dispatchTouchesMoved({gametest::touchAt(1, at.x, at.y + distance, 960)});
        dispatcher.dispatchTouchesEnded({gametest::touchAt(1, at.x, at.y + distance, 960)});
    }
};

TEST_F(WideMenuTest, ASmallWobbleIsATapButALongerDragIsNot) {
    openMenu();
    MiniGameScrollView* view = grid();
    ASSERT_NE(view, nullptr);
    EXPECT_FLOAT_EQ(view->getCellSize().width, 342);
    // Again three cell sides, 3 x 342 = 1026, now more than the view's 960, so the grid scrolls
    // and takes touches.
    EXPECT_FLOAT_EQ(view->getContainer()->getContentSize().height, 1026);
    EXPECT_TRUE(view->isGridScrollEnabled());
    // An offset of -66 lines up the top of the content with the top of the view.
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 960 - 1026);

    const float startOffset = view->getContentOffset().y;
    // Six units count as a drag, while the five units further down still count as a tap, so the
    // limit lies between them.
    dragOn(cell(3), 6);
    EXPECT_NEAR(view->getContentOffset().y - startOffset, 6, 1e-3);
    // The pressed cell is switched off when the finger lifts, which keeps the drag from picking a
    // game, and the next frame switches it on again.
    EXPECT_FALSE(cell(3)->isEnabled());
    EXPECT_EQ(globle_GameId, -1);
    step();
    EXPECT_TRUE(cell(3)->isEnabled());
    EXPECT_TRUE(view->getItemMenu()->isEnabled());
    step(60);

    dragOn(cell(1), 5);
    EXPECT_EQ(globle_GameId, 1);
    EXPECT_EQ(targetScore, 80);
}

}  // namespace
