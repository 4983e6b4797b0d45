// The game-over pop-up (dimming, the delayed interstitial, the OK hand-over) and the pause
// scene (close after its delay, restart, quit, the back key).
#include <string>
#include <vector>

#include "MgScreensTestSupport.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameSettingsKeys.h"
#include "game/minigames/framework/MiniGameGameOver.h"
#include "game/minigames/framework/MiniGameLauncher.h"
#include "game/minigames/framework/MiniGameMainPage.h"
#include "game/minigames/framework/MiniGamePause.h"
#include "game/minigames/framework/MiniGamePopLayer.h"

namespace {

using mgscreenstest::MgScreensTest;

// Watches two pop-ups through what they leave outside themselves: calls to the host, sounds, the
// scene stack and the frames counted by the game below. The game-over tests attach the pop-up to a
// running game scene, so its timers advance with stepSeconds. The pause tests push a scene over
// the game and compare the stack depth before and after a button. Most steps sit just before or
// just after a delay to pin down when it ends.
class GameOverTest : public MgScreensTest {
protected:
    void SetUp() override {
        // The base fixture comes first and pushGameScene second, since the pop-up is built for the
        // game that it creates. A failed assertion here keeps the test body from running.
        MgScreensTest::SetUp();
        pushGameScene();
        engine::Node* holder = MiniGameGameOver::scene(game);
        popUp = gametest::firstChildOf<MiniGameGameOver>(holder);
        ASSERT_NE(popUp, nullptr);
        gameScene->addChild(holder, 10);
    }
    // The name is matched as the host call spells it, so it must change together with that call.
    size_t interstitials() const { return gametest::hostCallsOf(*bridge, "showADInterstritial").size(); }
    MiniGameGameOver* popUp = nullptr;
};

TEST_F(GameOverTest, HidesTheBannerDimsAndAsksForAnInterstitialAfterSevenTenths) {
    EXPECT_EQ(hostLines(), std::vector<std::string>{"showAD(false)"});
    stepSeconds(0.65f);
    EXPECT_EQ(interstitials(), 0u);
    EXPECT_EQ(popUp->getPopLayer()->getOpacity(), 150);
    EXPECT_FLOAT_EQ(popUp->getPanel()->getScale(), 1.0f);
    // This brings the total to 0.75 seconds, just past the delay; the two seconds after it show
    // that the request is not repeated.
    stepSeconds(0.1f);
    EXPECT_EQ(interstitials(), 1u);
    stepSeconds(2);
    EXPECT_EQ(interstitials(), 1u);
}

TEST_F(GameOverTest, OkHandsOverToTheGameBeforeGoingAndTakesTheInterstitialWithIt) {
    // 0.4 seconds is enough for the button to work but leaves the request at 0.7 still pending.
    stepSeconds(0.4f);
    bool shownAtResult = false;
    // Records whether the pop-up is still attached when the game is told, which fixes the order:
    // hand-over first, removal second.
    game->onResult = [&] { shownAtResult = popUp->getParent() != nullptr; };
    tap(20, 20);  // outside the OK button
    // The pop-up takes taps outside its button too, so none reaches the game underneath.
    EXPECT_EQ(game->tapsBelow, 0);
    EXPECT_EQ(game->results, 0);

    // OK removes the pop-up from its parent; without this reference the checks after the tap could
    // use a destroyed object.
    engine::RefPtr<MiniGameGameOver> watch(popUp);
    tapNode(popUp->getOkItem());
    EXPECT_EQ(game->results, 1);
    EXPECT_TRUE(shownAtResult);
    EXPECT_EQ(effects(), std::vector<std::string>{"button.wav"});
    EXPECT_EQ(watch->getParent(), nullptr);
    stepSeconds(2);
    EXPECT_EQ(interstitials(), 0u) << "the request left with the pop-up";
    // The handler is called directly because the button can no longer be tapped, and the result
    // count must stay at 1.
    watch->actionEndCallback(nullptr);
    EXPECT_EQ(game->results, 1) << "OK acts once";
}

// --- pause ---------------------------------------------------------------------------------

class PauseTest : public MgScreensTest {
protected:
    // [base, menu, game, pause], as a game started from the menu stands when paused.
    void pauseFromMenu() {
        menuScene = engine::Scene::create();
        engine::Director::instance().pushScene(menuScene);
        step();
        pauseGame();
    }
    // Returns void because the ASSERT macros leave the function without a value.
    void pauseGame() {
        pushGameScene();
        step(5);
        // Read before the pause scene is pushed. The step that brings that scene in still gives
        // the game one frame, so a paused game stands at framesBefore + 1.
        framesBefore = game->frames;
        engine::Scene* scene = MiniGamePause::scene();
        ASSERT_NE(scene, nullptr);
        pause = gametest::firstChildOf<MiniGamePause>(scene);
        ASSERT_NE(pause, nullptr);
        engine::Director::instance().pushScene(scene);
        step();
    }
    engine::Scene* menuScene = nullptr;
    MiniGamePause* pause = nullptr;
    int framesBefore = 0;
};

// The title plate lies inside the top bar, so no part of it is cut off by the screen's top.
TEST_F(PauseTest, TheTitlePlateStaysInsideTheTopBar) {
    pauseFromMenu();
    engine::Sprite* bar = pause->getTopBar();
    ASSERT_NE(bar, nullptr);
    engine::Node* plate = nullptr;
    for (engine::Node* child : bar->getChildren())
        if (gametest::showsPicture(child, "MiniGames/UICommon/dbar.png")) plate = child;
    ASSERT_NE(plate, nullptr);
    // The box is in the bar's own coordinates, so it is compared with the bar's content size; the
    // top edge is converted to world space only for the screen check. The 0.01 allows for
    // rounding.
    const engine::Rect box = plate->getBoundingBox();
    EXPECT_LE(box.maxY(), bar->getContentSize().height + 0.01f);
    EXPECT_GE(box.minY(), -0.01f);
    const float top = bar->convertToWorldSpace(engine::Vec2(0, box.maxY())).y;
    EXPECT_LE(top, engine::Director::instance().getWinSize().height + 0.01f);
}

TEST_F(PauseTest, CloseResumesTheSameGameAfterHalfASecondAndShowsTheBannerAgain) {
    pauseFromMenu();
    EXPECT_EQ(pause->getGameId(), 1);
    EXPECT_EQ(hostLines().back(), "showAD(false)");
    ASSERT_NE(pause->getTopBar(), nullptr);
    EXPECT_EQ(pause->getTopBar()->getParent()->getParent(), running()) << "the bar's holder sits on the scene itself";

    tapNode(pause->getCloseItem());
    tapNode(pause->getCloseItem());  // a second tap must not pop the game too
    EXPECT_EQ(effects(), std::vector<std::string>{"button.wav"});
    // At 0.45 seconds all four scenes are still there; 0.1 more passes the half second and one
    // further step lets the director switch.
    stepSeconds(0.45f);
    EXPECT_EQ(stackSize(), 4u);
    stepSeconds(0.1f);
    step();
    EXPECT_EQ(stackSize(), 3u);
    EXPECT_EQ(running(), gameScene);
    EXPECT_EQ(hostLines().back(), "showAD(true)");
    step(10);
    EXPECT_GT(game->frames, framesBefore + 5) << "the game runs again";
    // Waits long enough for a second delayed pop to show itself, had the second tap started one.
    stepSeconds(1);
    EXPECT_EQ(running(), gameScene);
}

TEST_F(PauseTest, QuitInPracticeLeavesAFreshMenuWithoutCreditingGems) {
    writeSetting(GameKeys::My_Gems, 7);
    pauseFromMenu();
    tapNode(pause->getQuitItem());
    step();
    // The base and a newly made menu remain: pause, game and the old menu are gone.
    EXPECT_EQ(stackSize(), 2u);
    EXPECT_NE(running(), menuScene);
    EXPECT_NE(gametest::firstChildOf<MiniGameMainPage>(running()), nullptr);
    EXPECT_EQ(storedInt("My_Gems"), 7);
    EXPECT_EQ(getCoin, 0) << "no gem flight on the fresh menu";
}

TEST_F(PauseTest, QuitInUnlockModeOnlyPopsBackToTheSceneThatStartedTheGame) {
    // Set before the pause scene exists. Without a menu the stack is base, game and pause, so
    // quitting has to remove two scenes.
    isMiniGamePractice = false;
    pauseGame();
    tapNode(pause->getQuitItem());
    step();
    EXPECT_EQ(stackSize(), 1u);
    EXPECT_EQ(running(), base);
}

TEST_F(PauseTest, RestartWithoutAGameOfThatIdResumesTheGame) {
    // No game is made for id 7, so restart has nothing to put in place of the current one and goes
    // back to it.
    globle_GameId = 7;
    pauseFromMenu();
    tapNode(pause->getRestartItem());
    step();
    EXPECT_EQ(running(), gameScene);
    EXPECT_EQ(stackSize(), 3u);
    EXPECT_EQ(effects(), std::vector<std::string>{"button.wav"});
}

TEST_F(PauseTest, RestartReplacesTheGameWithANewOneAndKeepsTheMenuBelow) {
    // Tries the factory first, because a restart can be checked only if it can build game 1.
    if (!createMiniGameScene(1)) GTEST_SKIP() << "the jump ladder game is not part of this build";
    pauseFromMenu();
    writeSetting(GameKeys::My_Gems, 3);
    tapNode(pause->getRestartItem());
    step();
    // The depth is the same as after closing, so the scene pointer is what tells a new game from a
    // resumed one.
    EXPECT_EQ(stackSize(), 3u);
    EXPECT_NE(running(), gameScene);
    EXPECT_EQ(globle_GameId, 1);
    EXPECT_EQ(storedInt("My_Gems"), 3);
}

TEST_F(PauseTest, TheBackKeyAsksForTheExitConfirmationAndStaysPaused) {
    pauseFromMenu();
    engine::EventDispatcher::instance().dispatchKey(engine::KeyCode::Back, true);
    step();
    EXPECT_EQ(gametest::hostCallsOf(*bridge, "showExitConfirmDlg").size(), 1u);
    EXPECT_EQ(stackSize(), 4u);
    // The count has not moved since the pause began, so the key did not wake the game.
    EXPECT_EQ(game->frames, framesBefore + 1);
}

}  // namespace
