// The unlock tips: the video or the mini-game way (never both), the tables that choose the
// mini-game, what a completed video or a won mini-game unlocks, and closing without unlock.
#include <string>
#include <vector>

#include "PromoTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "game/app/GameSettingsKeys.h"
#include "game/dialogs/UI_GoToMiniGameTipLayer.h"
#include "game/dialogs/UI_GoToUnlockToolTipLayer.h"
#include "game/minigames/framework/MiniGameSharedService.h"

namespace {

using promotest::PromoTest;

// Opens the two kinds of unlock tip with a chosen answer to whether a video is ready, then plays
// the video or mini-game way to its end. This struct stands in for the tips' owner and records the
// callbacks, by count for stages and by target node for tools. The mini-game itself is not played:
// endMiniGame() sets the shared outcome and pops the pushed scene, after which the tip acts on it.
// Outcome, game number, practice flag and target score are globals, so the order of setting,
// tapping and stepping matters.
struct Owner : UI_GoToMiniGameTipLayerDelegate, UI_GoToUnlockToolTipLayerDelegate {
    void onGoToMiniGameTipUnlocked() override { ++stageUnlocks; }
    void onGoToUnlockToolTipUnlocked(engine::Node* target) override { toolTargets.push_back(target); }
    int stageUnlocks = 0;
    std::vector<engine::Node*> toolTargets;
};

class UnlockTipsTest : public PromoTest {
protected:
    // The host's answer is set before the tip is created, so that the tip can choose its way by
    // it. Returns null when the stage is refused, and then nothing is added to the scene.
    UI_GoToMiniGameTipLayer* openStageTip(int stage, bool videoReady) {
        answerVideoReady(videoReady);
        stageTip = UI_GoToMiniGameTipLayer::create(0, stage);
        if (!stageTip) return nullptr;
        stageTip->setGoToMiniGameTipDelegate(&owner);
        scene->addChild(stageTip.get(), 50);
        stepSeconds(1.3f);  // the board waits 1 s, then grows
        return stageTip.get();
    }
    // The shared `target` is the node the owner should get back on an unlock. Returns null when
    // the tool is refused.
    UI_GoToUnlockToolTipLayer* openToolTip(UnlockToolType kind, int tool, bool videoReady) {
        answerVideoReady(videoReady);
        toolTip = UI_GoToUnlockToolTipLayer::create(target, kind, tool);
        if (!toolTip) return nullptr;
        toolTip->setGoToUnlockToolTipLayerDelegate(&owner);
        scene->addChild(toolTip.get(), 50);
        stepSeconds(0.3f);
        return toolTip.get();
    }
    // The mini-game screen pushed by a tip ends with `outcome` and pops back.
    void endMiniGame(int outcome) {
        ASSERT_EQ(engine::Director::instance().getSceneStackSize(), 2u);
        miniGameUnlockState = outcome;
        engine::Director::instance().popScene();
        step(2);
    }
    // The test scene is the first on the stack, so a second one can only have been pushed by a
    // tip.
    static bool pushedMiniGame() { return engine::Director::instance().getSceneStackSize() == 2; }
    // The tips are released first, while the director and services they use are still there; the
    // base class closes the world afterwards.
    void TearDown() override {
        stageTip = nullptr;
        toolTip = nullptr;
        PromoTest::TearDown();
    }

    Owner owner;
    engine::RefPtr<engine::Node> target = engine::Node::create();
    // Holding a reference keeps a tip alive after it has removed itself from the scene, so the
    // tests can still ask it for its parent.
    engine::RefPtr<UI_GoToMiniGameTipLayer> stageTip;
    engine::RefPtr<UI_GoToUnlockToolTipLayer> toolTip;
};

// Runs the same stage once with a video ready and once without. The one way must not set off the
// other, and quitting the mini-game must leave the tip open for another try.
TEST_F(UnlockTipsTest, StageTipOffersTheVideoWhenReadyElseTheMiniGame) {
    for (bool videoReady : {true, false}) {
        SCOPED_TRACE(videoReady);
        bridge->clearRecordedCalls();
        UI_GoToMiniGameTipLayer* tip = openStageTip(4, videoReady);
        ASSERT_NE(tip, nullptr);
        EXPECT_TRUE(gametest::showsPicture(tip->getPicture(), videoReady ? "unlock/h1.png" : "unlock/ui_wz_1.png"));
        EXPECT_TRUE(tip->isBgShown());

        tapNode(tip->getActionItem());
        step();
        EXPECT_EQ(hostCalls("loadRewardedVideo"), videoReady ? 1u : 0u);
        EXPECT_EQ(pushedMiniGame(), !videoReady);
        EXPECT_EQ(tip->isVideoStarted(), videoReady);
        if (videoReady) {
            EXPECT_EQ(events(), (std::vector<std::string>{"timed RewardedVideo", "RewardedVideoToUnlockTools"}));
            EXPECT_EQ(effectCount("sub_button.mp3"), 0) << "the video button is silent";
            tip->removeFromParent();
        } else {
            endMiniGame(1);
            EXPECT_NE(tip->getBoard(), nullptr) << "quitting unlocks nothing";
            EXPECT_EQ(miniGameUnlockState, 1) << "and the outcome is left as it is";
        }
    }
}

// Both taps come before the host has answered, so the second must not send another request. The
// answer in between closes the first request, which lets the second kind of tip be tested in the
// same way.
TEST_F(UnlockTipsTest, ADoubleTapOnTheVideoButtonAsksForOneVideoUntilTheHostAnswers) {
    UI_GoToMiniGameTipLayer* stage = openStageTip(4, true);
    ASSERT_NE(stage, nullptr);
    bridge->clearRecordedCalls();
    tapNode(stage->getActionItem());
    tapNode(stage->getActionItem());
    step();
    EXPECT_EQ(hostCalls("loadRewardedVideo"), 1u);
    GameSharedService::getGameInstance()->_onVideoCompleted(0);  // the host answers
    step();
    UI_GoToUnlockToolTipLayer* tool = openToolTip(kUnlockToolTypeMain, 4, true);
    ASSERT_NE(tool, nullptr);
    bridge->clearRecordedCalls();
    tapNode(tool->getActionItem());
    tapNode(tool->getActionItem());
    step();
    EXPECT_EQ(hostCalls("loadRewardedVideo"), 1u);
}

// With patient 2 and stage 5 the key is LEVEL_3_MINI_2, as levels count from stage 3. The key is
// stored as soon as the video completes, but the owner hears of it after the padlock animation.
TEST_F(UnlockTipsTest, CompletedVideoOpensThePadlockWritesTheStageKeyAndTellsTheOwner) {
    GameSharedService* shared = GameSharedService::getGameInstance();
    shared->setPeopleIndex(2);
    UI_GoToMiniGameTipLayer* tip = openStageTip(5, true);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(shared->getUnlockStateOnVideoCompleted(), kUnlockSceneOnVideoCompleted);
    tapNode(tip->getActionItem());

    shared->_onVideoCompleted(0);  // what the host's video-completed call ends in
    EXPECT_EQ(tip->getBoard(), nullptr);
    EXPECT_TRUE(gametest::showsPicture(tip->getLock(), "unlock/ui_suo2.png"));
    EXPECT_TRUE(storedBool("LEVEL_3_MINI_2"));
    EXPECT_TRUE(tip->bMiniGameLevelUnlocked(2, 3));
    EXPECT_EQ(owner.stageUnlocks, 0) << "the padlock opens first";

    stepSeconds(0.7f);
    EXPECT_EQ(owner.stageUnlocks, 1);
    EXPECT_EQ(tip->getParent(), nullptr);
    // The fixture's reference is dropped before the shared state is checked, so the removed tip
    // can be destroyed. `tip` must not be used after this.
    stageTip = nullptr;
    EXPECT_EQ(shared->getUnlockStateOnVideoCompleted(), kUnlockToolOnVideoCompleted);
}

// Stages 3 to 6 map to levels 1 to 4 and to the games in the table. The settings for the game are
// checked before the next frame, so they must have been made by the tap itself.
TEST_F(UnlockTipsTest, StageMiniGameFollowsTheStageTableAndAWinPlaysTheUnlock) {
    const int gameOfStage[] = {4, 2, 4, 2};
    GameSharedService* shared = GameSharedService::getGameInstance();
    for (int stage = 3; stage <= 6; ++stage) {
        SCOPED_TRACE(stage);
        owner.stageUnlocks = 0;
        UI_GoToMiniGameTipLayer* tip = openStageTip(stage, false);
        ASSERT_NE(tip, nullptr);
        tapNode(tip->getActionItem());
        EXPECT_EQ(globle_GameId, gameOfStage[stage - 3]);
        EXPECT_FALSE(isMiniGamePractice);
        EXPECT_EQ(targetScore, 10);
        EXPECT_EQ(shared->getMiniGameLevelIndex(), stage - 2);
        EXPECT_EQ(shared->getUnlockStateOnPlayMiniGames(), kUnlockSceneOnPlayMiniGames);
        step();

        endMiniGame(2);
        EXPECT_EQ(tip->getBoard(), nullptr);
        // A win is used up: the outcome goes back to 0, so the same win cannot unlock a second
        // time.
        EXPECT_EQ(miniGameUnlockState, 0);
        EXPECT_FALSE(storedBool(GameKeys::levelMiniKey(stage - 2, 1))) << "the mini-game writes the key itself";
        stepSeconds(0.7f);
        EXPECT_EQ(owner.stageUnlocks, 1);
        EXPECT_EQ(tip->getParent(), nullptr);
    }
    EXPECT_EQ(effectCount("sub_button.mp3"), 4);
}

// Patient 4 has no place in the level table. The tap must report this in the log and still push
// the game, without stopping half-way.
TEST_F(UnlockTipsTest, PatientOutOfRangeOnlyLogsAndTheMiniGameStillStarts) {
    GameSharedService::getGameInstance()->setPeopleIndex(4);
    UI_GoToMiniGameTipLayer* tip = openStageTip(3, false);
    ASSERT_NE(tip, nullptr);
    // The capture has to exist before the tap, or the line would go unrecorded.
    engine::LogCapture log;
    tapNode(tip->getActionItem());
    step();
    bool logged = false;
    for (const std::string& line : log.lines()) logged |= line.find("clickUnLockStageByPlayCallback") != std::string::npos;
    EXPECT_TRUE(logged);
    EXPECT_TRUE(pushedMiniGame());
}

// Creates the tip itself, since openStageTip() would wait until the board had already appeared.
// The touch at (40, 40) hits no button in particular; its only job is to cut the waiting time
// short.
TEST_F(UnlockTipsTest, ATouchDuringTheFirstSecondShowsTheBoardAtOnce) {
    answerVideoReady(false);
    stageTip = UI_GoToMiniGameTipLayer::create(0, 3);
    scene->addChild(stageTip.get(), 50);
    stepSeconds(0.3f);
    EXPECT_FLOAT_EQ(stageTip->getBoard()->getScale(), 0.0f);
    tap(40, 40);
    EXPECT_TRUE(stageTip->isBgShown());
    stepSeconds(0.15f);
    EXPECT_FLOAT_EQ(stageTip->getBoard()->getScale(), 1.0f);
    // Runs past the moment at which the original one-second wait would have ended, when a leftover
    // entry animation would shrink or regrow the board.
    stepSeconds(1.5f);
    EXPECT_FLOAT_EQ(stageTip->getBoard()->getScale(), 1.0f) << "the cut entry does not resume";
}

// Stages run from 3 to 6 and tools from 1 to 6, so values on both sides are tried. A refused stage
// tip must also leave the shared video state on tools, or a later tool video would be taken for a
// stage unlock.
TEST_F(UnlockTipsTest, TipsRefuseStagesAndToolsWithoutAMiniGame) {
    for (int stage : {0, 2, 7}) EXPECT_EQ(UI_GoToMiniGameTipLayer::create(0, stage), nullptr) << stage;
    for (int tool : {0, 7}) EXPECT_EQ(UI_GoToUnlockToolTipLayer::create(target, kUnlockToolTypeMain, tool), nullptr);
    EXPECT_EQ(GameSharedService::getGameInstance()->getUnlockStateOnVideoCompleted(), kUnlockToolOnVideoCompleted);
}

// The kind decides the pictures and the state passed to the mini-game; the tool number decides the
// game. Most tools use the game of their own number, but tool 3 shares game 1 with tool 1.
TEST_F(UnlockTipsTest, ToolTipKindsChooseThePicturesAndWhatTheMiniGameIsTold) {
    struct Case {
        UnlockToolType kind;
        int tool;
        const char* videoPicture;
        const char* playPicture;
        int gameId;
        UnlockStateOnPlayMiniGames playState;
    };
    const Case cases[] = {
        {kUnlockToolTypeMain, 1, "unlock/h3.png", "unlock/h2.png", 1, kUnlockToolOnPlayMiniGames},
        {kUnlockToolTypeAlt, 2, "unlock/h4.png", "unlock/h5.png", 2, kUnlockToolOnPlayMiniGamesAlt},
        {kUnlockToolTypeMain, 3, "unlock/h3.png", "unlock/h2.png", 1, kUnlockToolOnPlayMiniGames},
        {kUnlockToolTypeAlt, 4, "unlock/h4.png", "unlock/h5.png", 4, kUnlockToolOnPlayMiniGamesAlt},
        {kUnlockToolTypeMain, 5, "unlock/h3.png", "unlock/h2.png", 5, kUnlockToolOnPlayMiniGames},
        {kUnlockToolTypeAlt, 6, "unlock/h4.png", "unlock/h5.png", 6, kUnlockToolOnPlayMiniGamesAlt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        UI_GoToUnlockToolTipLayer* tip = openToolTip(c.kind, c.tool, true);
        ASSERT_NE(tip, nullptr);
        EXPECT_TRUE(gametest::showsPicture(tip->getPicture(), c.videoPicture));
        tip->removeFromParent();

        tip = openToolTip(c.kind, c.tool, false);
        ASSERT_NE(tip, nullptr);
        EXPECT_TRUE(gametest::showsPicture(tip->getPicture(), c.playPicture));
        if (c.gameId > 4) {
            // Games 5 and 6 do not exist: refused with a log line, nothing pushed or changed.
            globle_GameId = 1;
            isMiniGamePractice = true;
            engine::LogCapture log;
            tapNode(tip->getActionItem());
            step();
            EXPECT_FALSE(pushedMiniGame());
            EXPECT_EQ(globle_GameId, 1);
            EXPECT_TRUE(isMiniGamePractice);
            EXPECT_EQ(log.lines().size(), 1u);
            tip->removeFromParent();
            continue;
        }
        tapNode(tip->getActionItem());
        EXPECT_EQ(globle_GameId, c.gameId);
        EXPECT_FALSE(isMiniGamePractice);
        EXPECT_EQ(targetScore, 10);
        EXPECT_EQ(GameSharedService::getGameInstance()->getUnlockStateOnPlayMiniGames(), c.playState);
        step();
        endMiniGame(1);
        EXPECT_NE(tip->getBoard(), nullptr) << "quitting unlocks nothing";
        tip->removeFromParent();
    }
}

// Both ways must end alike: the board goes at once, the tip shrinks, and then the owner gets the
// target node once.
TEST_F(UnlockTipsTest, ToolUnlockByVideoOrWinShrinksTheTipAndTellsTheOwnerOnce) {
    for (bool byVideo : {true, false}) {
        SCOPED_TRACE(byVideo);
        owner.toolTargets.clear();
        UI_GoToUnlockToolTipLayer* tip = openToolTip(kUnlockToolTypeMain, 4, byVideo);
        ASSERT_NE(tip, nullptr);
        tapNode(tip->getActionItem());
        if (byVideo) {
            EXPECT_EQ(GameSharedService::getGameInstance()->getUnlockStateOnVideoCompleted(),
                      kUnlockToolOnVideoCompleted);
            GameSharedService::getGameInstance()->_onVideoCompleted(0);
        } else {
            step();
            endMiniGame(50);
            EXPECT_EQ(miniGameUnlockState, 0);
        }
        // From here the unlock has begun. The extra notification arrives while the tip is still
        // shrinking and must not lead to a second callback.
        EXPECT_EQ(tip->getBoard(), nullptr);
        engine::NotificationCenter::instance().postNotification(
            GameNotifications::NOTIFICATION_VIDEO_COMPLETED_UNLOCK_TOOL);  // a second unlock step
        EXPECT_TRUE(owner.toolTargets.empty()) << "the tip shrinks first";
        stepSeconds(0.4f);
        EXPECT_EQ(owner.toolTargets, std::vector<engine::Node*>{target.get()});
        EXPECT_EQ(tip->getParent(), nullptr);
    }
    // This is the key a stage tip would write for stage 4 and patient 1; a tool tip for tool 4
    // must leave it alone.
    EXPECT_FALSE(storedBool("LEVEL_2_MINI_1")) << "the tool tip records nothing";
}

// The stage tip is closed after its video was requested, the tool tip before any choice was made.
// Two sounds are expected, one per close button, because the video button makes none.
TEST_F(UnlockTipsTest, CloseButtonsRemoveTheTipsAndTellNobody) {
    UI_GoToMiniGameTipLayer* stage = openStageTip(3, true);
    tapNode(stage->getActionItem());
    tapNode(stage->getCloseItem());
    UI_GoToUnlockToolTipLayer* tool = openToolTip(kUnlockToolTypeAlt, 2, false);
    tapNode(tool->getCloseItem());
    stepSeconds(1.0f);
    EXPECT_EQ(stage->getParent(), nullptr);
    EXPECT_EQ(tool->getParent(), nullptr);
    EXPECT_EQ(effectCount("sub_button.mp3"), 2);
    EXPECT_EQ(owner.stageUnlocks, 0);
    EXPECT_TRUE(owner.toolTargets.empty());
    EXPECT_FALSE(storedBool("LEVEL_1_MINI_1"));
    EXPECT_FALSE(pushedMiniGame());
}

}  // namespace
