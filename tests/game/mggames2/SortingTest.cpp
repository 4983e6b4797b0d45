// The sorting game: swipes judged by the front picture's kind, the boxes that open as the
// score grows, the queue's runs, the clock and the end.
#include "game/minigames/games/sorting/MiniGameSortingScene.h"
#include "game/minigames/games/sorting/SortActor.h"
#include "game/minigames/framework/MiniGameGameOver.h"
#include "game/minigames/framework/MiniGameResult.h"
#include "tests/game/support/MiniGameTestSupport.h"

using minigametest::MgGames2Test;

// Sorts the picture at the front of actorQueue by swiping it left or right and checks the score,
// the boxes and the queue. rightSide works out the correct direction from the scene's own
// boxKinds, so the tests hold for whatever kinds were drawn. A swipe sets isMoving, and its
// animation is over after 16 frames, which is why the tests step that far before judging or
// swiping again. Play runs while gameState is 0.
class SortingTest : public MgGames2Test {
protected:
    MiniGameSortingScene* startGame() {
        engine::Scene* scene = MiniGameSortingScene::scene();
        run(scene);
        if (!scene) return nullptr;
        game = gametest::firstChildOf<MiniGameSortingScene>(scene);
        EXPECT_TRUE(stepUntil([&] { return game->gameState == 0; }, 400));
        return game;
    }

    // The side (+1 right, -1 left) that the front picture belongs to.
    int rightSide() const {
        const int kind = game->actorQueue.front()->kindId;
        // Indexes 1 and 2 are on the right, 0 and 3 on the left. Index 2 counts only once its box
        // is open, that is from three boxes on.
        if (kind == game->boxKinds[1] || (game->boxCount >= 3 && kind == game->boxKinds[2])) return 1;
        return -1;
    }

    // The swipe is level and 100 units long, well over the 64 that a swipe needs; only its
    // starting height is left to the caller.
    void swipeFront(int side, float startY = 0.2f * kH) {
        swipe(engine::Vec2(320, startY), engine::Vec2(320 + side * 100.0f, startY));
    }

    MiniGameSortingScene* game = nullptr;
};

TEST_F(SortingTest, ARightSwipeSortsAndAWrongOneBlinks) {
    ASSERT_NE(startGame(), nullptr);
    ASSERT_EQ(game->actorQueue.size(), 4u);
    // Checks the six pairs of the four kinds, since two boxes of one kind would make the correct
    // side ambiguous.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < i; ++j) EXPECT_NE(game->boxKinds[i], game->boxKinds[j]);

    // Kept only to compare addresses; after a correct sort the picture may be gone and must not be
    // read through this pointer.
    SortActor* front = game->actorQueue.front().get();
    swipeFront(-rightSide());
    EXPECT_EQ(effectCount("slWrong.mp3"), 1);
    step(16);
    EXPECT_FALSE(game->isMoving);
    EXPECT_EQ(game->score, 0);
    EXPECT_EQ(game->actorQueue.front().get(), front) << "a wrong picture stays at the front";

    swipeFront(rightSide());
    step(1);
    EXPECT_EQ(game->actorQueue.size(), 5u) << "a fifth picture joins while the sort plays out";
    step(15);
    EXPECT_EQ(game->score, 1);
    EXPECT_EQ(game->actorQueue.size(), 4u);
    EXPECT_NE(game->actorQueue.front().get(), front);
    // Any of three sounds may accompany a correct sort, so their counts are added and the total
    // must be one.
    EXPECT_EQ(effectCount("slRight1.mp3") + effectCount("slRight2.mp3") + effectCount("slRight3.mp3"), 1);
}

TEST_F(SortingTest, OnlyALongSwipeFromTheLowerPartActs) {
    ASSERT_NE(startGame(), nullptr);
    const int side = rightSide();
    swipeFront(side, 0.5f * kH);
    step(20);
    EXPECT_FALSE(game->isMoving);
    EXPECT_EQ(game->score, 0);

    // The touch is sent in parts here because the distance matters: 60 units stay below the limit,
    // 70 pass it, and the move acts before the finger is lifted.
    auto& dispatcher = engine::EventDispatcher::instance();
    dispatcher.dispatchTouchesBegan({gametest::touchAt(1, 320, 100, kH)});
    dispatcher.dispatchTouchesMoved({gametest::touchAt(1, 320 + side * 60.0f, 100, kH)});
    EXPECT_FALSE(game->isMoving) << "64 units is the least a swipe needs";
    dispatcher.dispatchTouchesMoved({gametest::touchAt(1, 320 + side * 70.0f, 100, kH)});
    EXPECT_TRUE(game->isMoving);
    // Ends the touch so that finger 1 is not left down in the dispatcher.
    dispatcher.dispatchTouchesEnded({gametest::touchAt(1, 320 + side * 70.0f, 100, kH)});
}

TEST_F(SortingTest, TheThirdAndFourthBoxesOpenAtSixAndTwelve) {
    ASSERT_NE(startGame(), nullptr);
    engine::Node* box2 = game->actorLayer->getChildByTag(102);
    engine::Node* box3 = game->actorLayer->getChildByTag(103);
    ASSERT_TRUE(box2 && box3);
    EXPECT_FALSE(box2->isVisible());
    for (int sorted = 1; sorted <= 12; ++sorted) {
        swipeFront(rightSide());
        step(16);
        ASSERT_EQ(game->score, sorted);
        EXPECT_EQ(box2->isVisible(), sorted >= 6);
        EXPECT_EQ(box3->isVisible(), sorted >= 12);
        // The count follows the score: 5 gives two boxes, 6 gives three, 11 still three and 12
        // gives four.
        EXPECT_EQ(game->boxCount, sorted >= 12 ? 4 : (sorted >= 6 ? 3 : 2));
    }
}

TEST_F(SortingTest, NoKindComesFourTimesInARow) {
    ASSERT_NE(startGame(), nullptr);
    int run = 0, last = 0;
    for (int i = 0; i < 300; ++i) {
        // Each call appends one picture at the back, so reading the back after it sees every new
        // kind in order.
        game->SortInitOneActor(4);
        const int kind = game->actorQueue.back()->kindId;
        // For kinds 2, 2, 2, 5 the run goes 1, 2, 3, 1; a fourth 2 would make it 4 and fail.
        run = kind == last ? run + 1 : 1;
        last = kind;
        ASSERT_LE(run, 3);
    }
}

TEST_F(SortingTest, TheClockEndsPlayAtFrame2700) {
    ASSERT_NE(startGame(), nullptr);
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    EXPECT_EQ(popUpsIn<MiniGameGameOver>(scene), 0);
    // Subtracting the frames already played stops exactly one frame before the end, however long
    // the start took.
    step(2699 - game->frameCount);
    EXPECT_EQ(game->gameState, 0);
    step(1);
    EXPECT_EQ(game->gameState, 1);
    EXPECT_EQ(popUpsIn<MiniGameGameOver>(scene), 1);

    game->score = 7;
    game->ToResult();
    EXPECT_EQ(storedInt(MiniGameSortingScene::kHighScoreKey), 7);
    EXPECT_EQ(popUpsIn<MiniGameResult>(scene), 1);
}
