// The jump ladder game: the starting ladder, jumps and scoring, the bomb, the clock, the end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/scene/MenuItemImage.h"
#include "engine/services/SettingsStore.h"
#include "game/minigames/framework/MiniGameResult.h"
#include "game/minigames/games/jumpladder/LadderProp.h"
#include "game/minigames/games/jumpladder/MiniGameJumpLadderScene.h"
#include "tests/game/support/MiniGameTestSupport.h"

namespace {

// Every save replaces the file by a rename, so an unchanged inode means nothing was written.
ino_t fileIdentity(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

class JumpLadderTest : public minigametest::MgGamesTest {
protected:
    // A running game past its count-down.
    void startGame() {
        scene = MiniGameJumpLadderScene::scene();
        run(scene);
        game = gametest::firstChildOf<MiniGameJumpLadderScene>(scene);
        ASSERT_NE(game, nullptr);
        ASSERT_EQ(game->getGameState(), -1);
        step(gametest::framesIn(5));
        ASSERT_EQ(game->getGameState(), 0);
    }
    // A press on a jump button, and the 0.2 s until the landing.
    void jump(int steps) {
        tapNode(steps == 1 ? game->getOneGridItem() : game->getTwoGridItem());
        step(14);
    }
    int typeAt(int index) const { return game->getPropArray().at(index)->getPropType(); }

    engine::Scene* scene = nullptr;
    MiniGameJumpLadderScene* game = nullptr;
};

TEST_F(JumpLadderTest, StartsOnAPlainCloudBelowFourPropCloudsAndABomb) {
    scene = MiniGameJumpLadderScene::scene();
    run(scene);
    game = gametest::firstChildOf<MiniGameJumpLadderScene>(scene);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->getPropArray().size(), 6u);
    EXPECT_EQ(typeAt(0), LadderProp::kPlainCloud);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_GE(typeAt(i), 1) << i;
        EXPECT_LE(typeAt(i), 10) << i;
    }
    EXPECT_EQ(typeAt(5), LadderProp::kBombCloud);
    // The ladder climbs one step (124, 88) per cloud; the child stands on the first one.
    const engine::Vec2 d = game->getPropArray()[3]->getPosition() - game->getPropArray()[2]->getPosition();
    EXPECT_FLOAT_EQ(d.x, 124);
    EXPECT_FLOAT_EQ(d.y, 88);
    EXPECT_EQ(game->getPlayerSprite()->getPosition(), game->getPropArray()[0]->getPosition());
    EXPECT_EQ(game->getButtonLayer()->getParent(), scene);
    EXPECT_EQ(game->getMiddleLayer()->getParent(), scene);

    // The count-down takes the taps: the child does not jump.
    tapNode(game->getOneGridItem());
    step(20);
    EXPECT_EQ(game->getScore(), 0);
    EXPECT_EQ(game->getCurrentPropIndex(), 0);
    EXPECT_EQ(game->getFrameCount(), 0);
}

TEST_F(JumpLadderTest, TwoCloudJumpsPassTheBombAndTheLadderRunsDownUnderTheChild) {
    startGame();
    jump(2);
    EXPECT_EQ(game->getScore(), 2);
    EXPECT_EQ(effectCount("touchWrong.mp3"), 1);
    const engine::Vec2 childAt = game->getPlayerSprite()->getPosition();
    EXPECT_EQ(childAt, game->getPropArray()[2]->getPosition());

    jump(2);
    EXPECT_EQ(game->getScore(), 4);
    jump(2);  // from the fifth cloud over the bomb
    EXPECT_EQ(game->getScore(), 6);
    EXPECT_FALSE(game->getIsBombHit());
    // The child keeps its place on the screen; the cloud under it came down to it.
    EXPECT_EQ(game->getPlayerSprite()->getPosition(), childAt);
    const auto& clouds = game->getPropArray();
    const engine::Vec2 under = clouds.at(game->getCurrentPropIndex())->getPosition();
    EXPECT_NEAR(under.x, childAt.x, 0.01);
    EXPECT_NEAR(under.y, childAt.y, 0.01);
}

TEST_F(JumpLadderTest, LandingOnTheBombEndsThePlayAfterEighteenFramesAndStoresTheBest) {
    startGame();
    for (int i = 0; i < 4; ++i) jump(1);
    EXPECT_EQ(game->getScore(), 4);
    tapNode(game->getOneGridItem());
    int frames = 0;
    while (!game->getIsBombHit() && frames < 30) {
        step(1);
        ++frames;
    }
    ASSERT_TRUE(game->getIsBombHit());
    EXPECT_EQ(effectCount("WhackBoo_boom.mp3"), 1);
    EXPECT_EQ(game->getScore(), 4);
    const int overlaysBefore = overlaysIn(scene);
    // The landing frame counts as the first of the eighteen.
    step(16);
    EXPECT_EQ(game->getGameState(), 0);
    step(1);
    EXPECT_EQ(game->getGameState(), 1);
    EXPECT_EQ(overlaysIn(scene), overlaysBefore + 1);

    game->ToResult();
    EXPECT_EQ(game->getHighScore(), 4);
    EXPECT_EQ(storedInt(MiniGameJumpLadderScene::kHighScoreKey), 4);
    // The practice result overlay goes over the game.
    ASSERT_EQ(overlaysIn(scene), overlaysBefore + 2);
    engine::Node* result = scene->getChildren().back();
    EXPECT_NE(gametest::firstChildOf<MiniGameResult>(result), nullptr);
}

TEST_F(JumpLadderTest, TimeOutShowsThePopUpOnceAndAnEqualScoreIsNotStoredAgain) {
    engine::SettingsStore::instance().setIntegerForKey(MiniGameJumpLadderScene::kHighScoreKey, 7);
    startGame();
    const int playedBefore = game->getFrameCount();
    const int overlaysBefore = overlaysIn(scene);
    step(MiniGameJumpLadderScene::kTimeLimitFrames - playedBefore - 1);
    EXPECT_EQ(game->getGameState(), 0);
    step(1);
    EXPECT_EQ(game->getGameState(), 1);
    EXPECT_EQ(game->getFrameCount(), MiniGameJumpLadderScene::kTimeLimitFrames);
    step(30);
    EXPECT_EQ(overlaysIn(scene), overlaysBefore + 1);

    // The scene switch may have flushed the 7; what matters is that the result writes nothing.
    engine::SettingsStore::instance().waitForBackgroundFlush();
    const ino_t fileBefore = fileIdentity(settingsPath);
    game->ToResult();
    engine::SettingsStore::instance().waitForBackgroundFlush();
    EXPECT_EQ(game->getHighScore(), 7);
    EXPECT_EQ(engine::SettingsStore::instance().getIntegerForKey(MiniGameJumpLadderScene::kHighScoreKey, 0), 7);
    EXPECT_EQ(fileIdentity(settingsPath), fileBefore) << "the settings file was written again";
}

TEST_F(JumpLadderTest, BombsComeOnlyAfterTwoPropCloudsAndNeverLongerThanChanceAllows) {
    MiniGameJumpLadderScene* layer = MiniGameJumpLadderScene::create();
    ASSERT_NE(layer, nullptr);
    int sinceBomb = 0, longestRun = 0, bombs = 0;
    for (int i = 0; i < 400; ++i) {
        layer->addPropActor();
        const bool bomb = layer->getPropArray().back()->getPropType() == LadderProp::kBombCloud;
        if (bomb) {
            EXPECT_GE(sinceBomb, 2) << "cloud " << i;
            ++bombs;
            sinceBomb = 0;
        } else {
            ++sinceBomb;
            longestRun = std::max(longestRun, sinceBomb);
        }
        EXPECT_EQ(layer->getPropCountSinceBomb(), sinceBomb);
    }
    EXPECT_GT(bombs, 40);
    EXPECT_LT(longestRun, 40);
}

}  // namespace
