// The find differences game: right and wrong taps, the growing grid, new pairs, the tap box
// and the clock.
#include "engine/scene/Sprite.h"
#include "game/minigames/games/finddiff/MiniGameFindDiffScene.h"
#include "game/minigames/games/finddiff/Picture.h"
#include "game/minigames/framework/MiniGameGameOver.h"
#include "game/minigames/framework/MiniGameResult.h"
#include "tests/game/support/MiniGameTestSupport.h"

using minigametest::MgGames2Test;

// Plays the game through taps and counted frames, then reads the scene's fields to see what
// followed. startGame has to come first, because it stores the game pointer that cellAt, tapOdd
// and tapEven read. An answered tap starts a fade during which further taps are ignored, so the
// tests step 40 frames before the next one. The scene's frameCount drives the clock; gameState is
// 0 during play and 1 once time is up.
class FindDiffTest : public MgGames2Test {
protected:
    MiniGameFindDiffScene* startGame() {
        engine::Scene* scene = MiniGameFindDiffScene::scene();
        run(scene);
        if (!scene) return nullptr;
        game = gametest::firstChildOf<MiniGameFindDiffScene>(scene);
        EXPECT_TRUE(stepUntil([&] { return game->gameState == 0; }, 400));
        return game;
    }

    engine::Vec2 cellAt(int index) const { return game->pictures[index]->cellSprite->getPosition(); }
    void tapOdd() { tapAt(cellAt(game->oddIndex)); }
    // Cell 0 is tapped unless it is the odd one, then cell 1, so the tap is wrong wherever the odd
    // picture lies.
    void tapEven() { tapAt(cellAt(game->oddIndex == 0 ? 1 : 0)); }

    MiniGameFindDiffScene* game = nullptr;
};

TEST_F(FindDiffTest, RightTapsScoreAndGrowTheGridWrongOnesCostTime) {
    ASSERT_NE(startGame(), nullptr);
    ASSERT_EQ(game->pictures.size(), 4u);
    int lastPair = game->lastPairId;
    tapEven();
    EXPECT_EQ(game->score, 0);
    EXPECT_EQ(effectCount("touchCorrect.mp3"), 1) << "the package's names are swapped";
    EXPECT_TRUE(game->isShowingResult);
    tapOdd();
    EXPECT_EQ(game->score, 0) << "taps wait while a grid fades";
    step(40);
    EXPECT_FALSE(game->isShowingResult);
    EXPECT_EQ(game->pictures.size(), 4u);
    // A wrong tap also brings a new pair, though the grid keeps its size.
    EXPECT_NE(game->lastPairId, lastPair);

    struct Step {
        int found, rows, columns;
    };
    // The found values are running totals, so the loop plays just the missing taps: from 3 to 6 it
    // taps three times and the score goes from 6 to 12.
    for (const Step& s : {Step{1, 2, 2}, Step{2, 2, 2}, Step{3, 2, 3}, Step{6, 3, 3}, Step{9, 3, 4}, Step{12, 4, 4}, Step{13, 4, 4}}) {
        while (game->foundCount < s.found) {
            lastPair = game->lastPairId;
            tapOdd();
            step(40);
            ASSERT_NE(game->lastPairId, lastPair);
        }
        EXPECT_EQ(game->score, 2 * s.found);
        EXPECT_EQ(game->rowCount, s.rows);
        EXPECT_EQ(game->columnCount, s.columns);
        EXPECT_EQ(game->pictures.size(), static_cast<size_t>(s.rows * s.columns));
        EXPECT_LT(game->oddIndex, s.rows * s.columns);
    }
    EXPECT_EQ(effectCount("touchWrong.mp3"), 13);
}

TEST_F(FindDiffTest, TheTapBoxIsInclusiveAndGapsDoNothing) {
    ASSERT_NE(startGame(), nullptr);
    const engine::Vec2 odd = cellAt(game->oddIndex);
    const engine::Size cell = game->cellSize;
    // Between the columns (the gap is 20) nothing is hit and the next tap still counts.
    tapAt(engine::Vec2(320, odd.y));
    EXPECT_FALSE(game->isShowingResult);
    // Half a width and half a height from the centre is the exact corner of the box, so this tap
    // counts only if both edges belong to it.
    tapAt(engine::Vec2(odd.x + cell.width / 2, odd.y - cell.height / 2));
    EXPECT_TRUE(game->isShowingResult);
    EXPECT_EQ(game->score, 2);
}

TEST_F(FindDiffTest, TheClockRunsOutAtFrame2700) {
    ASSERT_NE(startGame(), nullptr);
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    step(2699 - game->frameCount);
    EXPECT_EQ(game->gameState, 0);
    // This tap lands at frame 2699, so its fade is still running when the next frame ends play and
    // has to clear it.
    tapOdd();
    step(1);
    EXPECT_EQ(game->gameState, 1);
    EXPECT_FALSE(game->isShowingResult);
    EXPECT_EQ(popUpsIn<MiniGameGameOver>(scene), 1);
    step(60);
    EXPECT_EQ(game->foundCount, 1);
    game->ToResult();
    EXPECT_EQ(storedInt(MiniGameFindDiffScene::kHighScoreKey), 2);
    game->score = 2;
    game->highScore = 2;
    game->ToResult();
    EXPECT_EQ(storedInt(MiniGameFindDiffScene::kHighScoreKey), 2);
}
