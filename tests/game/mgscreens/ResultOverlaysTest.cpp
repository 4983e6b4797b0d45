// The practice result overlay (readiness delay, the one gem credit, the way back to a fresh
// menu) and the unlock-mode result overlay (verdict, unlock records, quit and restart).
#include <string>
#include <vector>

#include "MgScreensTestSupport.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameSettingsKeys.h"
#include "game/app/GameSharedService.h"
#include "game/minigames/framework/MiniGameMainPage.h"
#include "game/minigames/framework/MiniGameResult.h"
#include "game/minigames/framework/MiniGameResultLayer.h"

namespace {

using mgscreenstest::MgScreensTest;

class ResultTest : public MgScreensTest {
protected:
    // [base, menu, game] with the overlay on the game scene at z 10.
    MiniGameResult* openResult(int score, int coins, int highScore) {
        // An empty scene takes the place of the old menu; it is remembered so that a test can tell
        // it from the fresh one.
        menuScene = engine::Scene::create();
        engine::Director::instance().pushScene(menuScene);
        step();
        pushGameScene();
        engine::Node* holder = MiniGameResult::scene(score, coins, highScore);
        result = gametest::firstChildOf<MiniGameResult>(holder);
        EXPECT_NE(result, nullptr);
        gameScene->addChild(holder, 10);
        return result;
    }
    engine::Scene* menuScene = nullptr;
    MiniGameResult* result = nullptr;
};

TEST_F(ResultTest, ShowsTheNumbersItWasGivenWithTheirDigitSets) {
    // A stored record that differs from the 118 passed in, so a label read from the settings would
    // show 999.
    writeSetting(GameKeys::GAME_JUMPLADDER_HIGHSCORE, 999);
    openResult(60, 25, 118);
    EXPECT_EQ(result->getGameId(), 1);
    EXPECT_EQ(glyphs(result->getScoreLabel()), "time_6.png time_0.png");
    EXPECT_EQ(glyphs(result->getHighScoreLabel()), "time_1.png time_1.png time_8.png") << "not re-read";
    EXPECT_EQ(glyphs(result->getCoinsLabel()), "hs_2.png hs_5.png");
    EXPECT_EQ(hostLines(), std::vector<std::string>{"showAD(false)"});
    EXPECT_EQ(result->getPopLayer()->getOpacity(), 0) << "the game shows undimmed around the panel";
    // The quit button stands centred under the panel, at a tenth of its height below it.
    step();
    engine::Sprite* panel = result->getPanel();
    // The middle of the button goes through world space into the panel's space, where the bottom
    // edge is at 0. A panel 400 high would therefore expect the button's centre at y = -40.
    const engine::Vec2 quit = panel->convertToNodeSpace(result->getQuitItem()->convertToWorldSpace(
        engine::Vec2(result->getQuitItem()->getContentSize().width / 2, result->getQuitItem()->getContentSize().height / 2)));
    EXPECT_NEAR(quit.x, panel->getContentSize().width / 2, 0.01);
    EXPECT_NEAR(quit.y, -0.1f * panel->getContentSize().height, 0.01);
}

TEST_F(ResultTest, QuitIgnoresTheFirstThirtyOneFramesThenCreditsOnceAndReturnsToAFreshMenu) {
    writeSetting(GameKeys::My_Gems, 100);
    openResult(60, 25, 60);
    // The last count at which a tap must still be ignored; the single step further down makes it
    // 32 and the same tap works.
    step(31);  // 31 frames of the overlay
    tapNode(result->getQuitItem());
    EXPECT_EQ(effects(), std::vector<std::string>{}) << "too early: not even a sound";
    EXPECT_EQ(storedInt("My_Gems"), 100);

    step();
    tapNode(result->getQuitItem());
    tapNode(result->getQuitItem());  // before the scene switch: still one credit
    EXPECT_EQ(effects(), std::vector<std::string>{"button.wav"});
    // 100 + 25 gives 125; a credit for the second tap as well would give 150.
    EXPECT_EQ(storedInt("My_Gems"), 125);
    EXPECT_EQ(getCoin, 25);
    step();
    // From base, menu and game the stack goes to base and a new menu.
    EXPECT_EQ(stackSize(), 2u) << "the game and the old menu are gone";
    EXPECT_NE(running(), menuScene);
    EXPECT_NE(gametest::firstChildOf<MiniGameMainPage>(running()), nullptr);
}

TEST_F(ResultTest, NoGemsWonStillRewritesTheBalanceAndHandsOverZero) {
    writeSetting(GameKeys::My_Gems, 40);
    // A leftover from an earlier game, which must be replaced by 0 and not kept because nothing
    // was won.
    getCoin = 9;
    openResult(0, 0, 50);
    step(40);
    tapNode(result->getQuitItem());
    EXPECT_EQ(storedInt("My_Gems"), 40);
    EXPECT_EQ(getCoin, 0);
}

TEST_F(ResultTest, OnlyTheQuitButtonReactsWhileItIsUp) {
    openResult(10, 4, 10);
    // Past the 31-frame delay, so the taps in the corners are not ignored merely for coming too
    // early.
    step(40);
    tap(20, 20);
    tap(620, 940);
    EXPECT_EQ(game->tapsBelow, 0);
    EXPECT_EQ(stackSize(), 3u);
}

// --- unlock mode ---------------------------------------------------------------------------

class ResultLayerTest : public MgScreensTest {
protected:
    // The base SetUp turns practice on and sets the target to 80, so both values have to be
    // changed after it.
    void SetUp() override {
        MgScreensTest::SetUp();
        isMiniGamePractice = false;
        targetScore = 10;
    }
    // Opens the overlay over a new game scene and lets 20 frames pass, so that the tests can use
    // its buttons at once. The score is measured against targetScore, which is 10 here.
    MiniGameResultLayer* openResult(int score) {
        pushGameScene();
        engine::Node* holder = MiniGameResultLayer::scene(score, 7, 30);
        result = gametest::firstChildOf<MiniGameResultLayer>(holder);
        EXPECT_NE(result, nullptr);
        gameScene->addChild(holder, 10);
        step(20);
        return result;
    }
    MiniGameResultLayer* result = nullptr;
};

TEST_F(ResultLayerTest, TheTargetDecidesTheVerdictAndTheButtons) {
    struct Case {
        int score;
        bool passed;
        const char* verdict;
    };
    // One below, exactly at and one above the target of 10: reaching it is enough to pass.
    for (const Case& c : {Case{9, false, "failed.png"}, Case{10, true, "success.png"}, Case{11, true, "success.png"}}) {
        openResult(c.score);
        EXPECT_EQ(result->isPassed(), c.passed) << c.score;
        EXPECT_TRUE(gametest::showsPicture(result->getVerdict(), c.verdict)) << c.score;
        // Buttons that do not belong to the verdict are absent, not just disabled, so code that
        // uses these getters has to expect null.
        EXPECT_EQ(result->getDoneItem() != nullptr, c.passed);
        EXPECT_EQ(result->getQuitItem() != nullptr, !c.passed);
        EXPECT_EQ(result->getRestartItem() != nullptr, !c.passed);
        EXPECT_EQ(glyphs(result->getTargetLabel()), "time_1.png time_0.png");
        // Goes back to the base scene, so that the cases do not pile up on the stack.
        engine::Director::instance().popScene();
        step();
    }
}

TEST_F(ResultLayerTest, FailedSideBySideItemsOverlapByThirty) {
    openResult(3);
    const float gap = result->getRestartItem()->getPositionX() - result->getQuitItem()->getPositionX();
    // Side by side the centres would be half of both widths apart; 30 less makes the items
    // overlap. Widths of 200 and 160 would give 180 - 30 = 150. Positions are in the parent's
    // units, so the menu's scale of 0.65 does not enter into it.
    EXPECT_FLOAT_EQ(gap, (result->getQuitItem()->getContentSize().width + result->getRestartItem()->getContentSize().width) / 2 - 30);
    EXPECT_FLOAT_EQ(result->getButtonMenu()->getScale(), 0.65f);
}

TEST_F(ResultLayerTest, DoneOnAStageUnlockWritesTheStageKeyAndPops) {
    writeSetting(GameKeys::My_Gems, 12);
    GameSharedService* shared = GameSharedService::getGameInstance();
    // The state picks the kind of unlock, and the two indices form the key: level 3 and person 2
    // give LEVEL_3_MINI_2.
    shared->setUnlockStateOnPlayMiniGames(kUnlockSceneOnPlayMiniGames);
    shared->setMiniGameLevelIndex(3);
    shared->setPeopleIndex(2);
    openResult(10);
    tapNode(result->getDoneItem());
    step();
    // A new store on the same path shows that the record reached the file, and the default of
    // false makes a missing key fail.
    EXPECT_TRUE(engine::SettingsStore(settingsPath).getBoolForKey("LEVEL_3_MINI_2", false));
    EXPECT_EQ(miniGameUnlockState, 2);
    EXPECT_EQ(running(), base);
    EXPECT_EQ(effects(), std::vector<std::string>{"button.wav"});
    // Passing in this mode leaves the gem balance as it was.
    EXPECT_EQ(storedInt("My_Gems"), 12);
}

TEST_F(ResultLayerTest, DoneOnAToolUnlockReportsItAndWritesNoKey) {
    GameSharedService* shared = GameSharedService::getGameInstance();
    // The indices are the same as in the stage test, so the missing key can be put down to this
    // state alone.
    shared->setUnlockStateOnPlayMiniGames(kUnlockToolOnPlayMiniGames);
    shared->setMiniGameLevelIndex(3);
    shared->setPeopleIndex(2);
    openResult(25);
    tapNode(result->getDoneItem());
    step();
    EXPECT_FALSE(engine::SettingsStore(settingsPath).getBoolForKey("LEVEL_3_MINI_2", false));
    EXPECT_EQ(miniGameUnlockState, 50);
    EXPECT_EQ(running(), base);
}

TEST_F(ResultLayerTest, QuitReportsAQuitAndUnlocksNothing) {
    openResult(2);
    tapNode(result->getQuitItem());
    // Comes before the switch and must not pop again, since the base scene is the last one on the
    // stack.
    tapNode(result->getQuitItem());
    step();
    EXPECT_EQ(miniGameUnlockState, 1);
    EXPECT_EQ(running(), base);
    EXPECT_EQ(stackSize(), 1u);
}

TEST_F(ResultLayerTest, RestartWithoutAGameOfThatIdLeavesAsAQuit) {
    // Set before the overlay opens; restarting with this id finds no game to start, so the overlay
    // ends with the same state of 1 as the quit button.
    globle_GameId = 6;
    openResult(2);
    tapNode(result->getRestartItem());
    step();
    EXPECT_EQ(miniGameUnlockState, 1);
    EXPECT_EQ(running(), base);
}

}  // namespace
