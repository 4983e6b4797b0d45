// The breakout game: the walls and colours, ball bounces and losses, the paddle drag, bricks
// and their pick-ups, the rocket, and the end of the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/input/EventDispatcher.h"
#include "engine/services/SettingsStore.h"
#include "game/minigames/framework/MiniGameResultLayer.h"
#include "game/minigames/games/breakout/BreakOutActors.h"
#include "game/minigames/games/breakout/MiniGameBreakOutScene.h"
#include "tests/game/support/MiniGameTestSupport.h"

namespace {

// Each test starts with the game scene already running and with `game` and `ball` found in it.
// Tests then place actors by hand, set speeds, step a few frames and read the fields back, so the
// expected values follow from the numbers in the test. A fatal failure in SetUp keeps the test
// body from running on null pointers.
class BreakOutTest : public minigametest::MgGamesTest {
protected:
    void SetUp() override {
        MgGamesTest::SetUp();
        globle_GameId = 4;
        scene = MiniGameBreakOutScene::scene();
        run(scene);
        game = gametest::firstChildOf<MiniGameBreakOutScene>(scene);
        ASSERT_NE(game, nullptr);
        ball = dynamic_cast<Ball*>(game->getChildByTag(MiniGameBreakOutScene::kFirstBallTag));
        ASSERT_NE(ball, nullptr);
    }
    std::vector<Brick*> bricks() { return gametest::childrenOf<Brick>(game); }
    // Sends a whole press, one move and a release without stepping a frame. The paddle tests read
    // the position straight afterwards, so the paddle has to move in the touch handling itself.
    void drag(float fromX, float toX, float y) {
        auto& dispatcher = engine::EventDispatcher::instance();
        dispatcher.dispatchTouchesBegan({gametest::touchAt(3, fromX, y, kH)});
        dispatcher.dispatchTouchesMoved({gametest::touchAt(3, toX, y, kH)});
        dispatcher.dispatchTouchesEnded({gametest::touchAt(3, toX, y, kH)});
    }
    // Every brick away, so that only the one under test is met.
    void clearWall() {
        // bricks() returns a separate vector, so removing nodes from the game does not disturb the
        // loop.
        for (Brick* brick : bricks()) brick->removeFromParentAndCleanup(true);
        // The count says one brick although none is left. A count of zero ends the game, which
        // would spoil the ball and paddle checks that follow.
        game->brickCount = 1;
    }

    engine::Scene* scene = nullptr;
    MiniGameBreakOutScene* game = nullptr;
    Ball* ball = nullptr;
};

TEST_F(BreakOutTest, TheWallIsOneOfThreeLayoutsInFiveShuffledColours) {
    const int expected[] = {114, 114, 109};
    // The layout index is used to index the array on the next line, so a negative one must stop
    // the test here.
    ASSERT_GE(game->layoutIndex, 0);
    EXPECT_EQ(game->brickCount, expected[game->layoutIndex]);
    EXPECT_EQ(static_cast<int>(bricks().size()), game->brickCount);
    // Collecting the ids in a set ignores their shuffled order. With five ids expected, a missing
    // colour makes the comparison fail.
    std::set<int> colours(std::begin(game->slotColorIds), std::end(game->slotColorIds));
    EXPECT_EQ(colours, (std::set<int>{1, 2, 3, 4, 5}));
    // Layout 2's last row has colours but no bricks.
    EXPECT_FALSE(MiniGameBreakOutScene::isExistBrick(2, 15, 4));
    // Cells name a colour slot, not a colour. The expected id is therefore looked up in
    // slotColorIds, which differs from game to game.
    EXPECT_EQ(game->getColorMatrixId(2, 15, 4), game->slotColorIds[2]);
    EXPECT_TRUE(MiniGameBreakOutScene::isExistBrick(0, 0, 0));
    // Layouts run from 0 to 2, so 3 is out of range and must answer that there is no brick.
    EXPECT_FALSE(MiniGameBreakOutScene::isExistBrick(3, 0, 0));
    EXPECT_EQ(game->getColorMatrixId(1, 2, 4), game->slotColorIds[4]);
    // Row 0 sits one brick height below the top line.
    float highest = 0;
    for (Brick* brick : bricks()) highest = std::max(highest, brick->getPositionY());
    EXPECT_FLOAT_EQ(highest, game->topY - game->brickSize.height);
    // The ball starts upward at 8 units a frame.
    EXPECT_GT(ball->ySpeed, 0);
    // Only the length of the velocity is fixed, so the test does not depend on the starting angle.
    EXPECT_NEAR(std::hypot(ball->xSpeed, ball->ySpeed), 8, 1e-4);
}

TEST_F(BreakOutTest, TheBallBouncesOffTheFieldAndIsLostBelowTheFloorWhichEndsTheGame) {
    clearWall();
    // Frame one would carry the ball from 15 to 7 units below the top line, so it is set back to
    // half its height and turned down. Sideways it goes from 20 to 12 units off the left line, and
    // frame two would bring it to 4, so only then does it meet the side.
    ball->setPosition(game->leftX + 20, game->topY - 15);
    ball->xSpeed = -8;
    ball->ySpeed = 8;
    step(1);
    EXPECT_FLOAT_EQ(ball->ySpeed, -8);
    EXPECT_FLOAT_EQ(ball->getPositionY(), game->topY - game->ballSize.height / 2);
    step(1);
    EXPECT_FLOAT_EQ(ball->xSpeed, 8);
    EXPECT_FLOAT_EQ(ball->getPositionX(), game->leftX + game->ballSize.width / 2);

    // Away from the paddle, down through the floor.
    game->plate->setPositionX(game->rightX - game->plateSize.width / 2);
    // The ball starts 4 units above the floor line and moves 8 down, ending 4 below it after a
    // single frame.
    ball->setPosition(game->leftX + 40, game->wallSize.height + 4);
    ball->xSpeed = 0;
    ball->ySpeed = -8;
    step(1);
    EXPECT_TRUE(ball->isDead);
    EXPECT_FALSE(ball->isVisible());
    EXPECT_EQ(game->ballCount, 0);
    // Counted after the ball is lost but before the next frame, so the pop-up that comes with
    // state 2 shows up as exactly one more overlay.
    const int overlays = overlaysIn(scene);
    EXPECT_EQ(game->gameState, 1);
    step(1);
    EXPECT_EQ(game->gameState, 2);
    EXPECT_EQ(overlaysIn(scene), overlays + 1);

    // In unlock mode the unlock result overlay follows.
    isMiniGamePractice = false;
    game->score = 7;
    game->ToResult();
    EXPECT_EQ(storedInt(MiniGameBreakOutScene::kHighScoreKey), 7);
    ASSERT_EQ(overlaysIn(scene), overlays + 2);
    // The newest overlay is the last child of the scene, and the result layer sits inside it as a
    // child.
    EXPECT_NE(gametest::firstChildOf<MiniGameResultLayer>(scene->getChildren().back()), nullptr);
}

TEST_F(BreakOutTest, ThePaddleFollowsTheDragWithinTheFieldAndLosesBallsThatHitItsSide) {
    const float startX = game->plate->getPositionX();
    drag(100, 150, 50);
    // The paddle moves by the distance dragged and does not jump to the finger: a drag from 100 to
    // 150 adds 50 to wherever it stood.
    EXPECT_FLOAT_EQ(game->plate->getPositionX(), startX + 50);
    // A drag of two screen widths would take the paddle far outside, so it must stop with its edge
    // on the field's side. The next drag checks the same on the left.
    drag(100, 100 + 2 * kW, 50);
    EXPECT_FLOAT_EQ(game->plate->getPositionX(), game->rightX - game->plateSize.width / 2);
    drag(kW, -2 * kW, 50);
    EXPECT_FLOAT_EQ(game->plate->getPositionX(), game->leftX + game->plateSize.width / 2);

    // On the top edge the ball bounces, against the side it is lost.
    clearWall();
    const engine::Vec2 paddle = game->plate->getPosition();
    // The ball's lower edge starts 2 units above the paddle's top. At 4 units a frame it meets the
    // paddle within the two frames stepped, and a speed of exactly 4 afterwards means it was
    // turned once.
    ball->setPosition(paddle.x, paddle.y + game->plateSize.height / 2 + game->ballSize.height / 2 + 2);
    ball->xSpeed = 0;
    ball->ySpeed = -4;
    step(2);
    EXPECT_FLOAT_EQ(ball->ySpeed, 4);
    EXPECT_FALSE(ball->isDead);
    // The ball's centre is 4 units outside the paddle's side and almost level with its middle, so
    // the two overlap sideways. The ball is lost even though it is rising.
    ball->setPosition(paddle.x + game->plateSize.width / 2 + 4, paddle.y + 2);
    ball->ySpeed = 1;
    step(1);
    EXPECT_TRUE(ball->isDead);
}

TEST_F(BreakOutTest, ABallDestroysTheBrickItTouchesAndHighBricksNeverDrop) {
    std::vector<Brick*> wall = bricks();
    Brick* high = *std::max_element(wall.begin(), wall.end(), [](Brick* a, Brick* b) { return a->getPositionY() < b->getPositionY(); });
    // The hit removes the brick from the game. This reference keeps it alive so that its parent
    // can still be read afterwards.
    engine::RefPtr<Brick> held(high);
    for (Brick* brick : wall)
        if (brick != high) brick->removeFromParentAndCleanup(true);
    game->brickCount = 1;
    // The ball's upper edge already reaches 2 units into the brick from below, so the slow speed
    // of 0.5 is enough for a hit in the first frame.
    ball->setPosition(high->getPositionX(), high->getPositionY() - game->brickSize.height / 2 - game->ballSize.height / 2 + 2);
    ball->xSpeed = 0;
    ball->ySpeed = 0.5f;
    step(1);
    EXPECT_EQ(high->getParent(), nullptr);
    EXPECT_EQ(game->score, 1);
    EXPECT_FLOAT_EQ(ball->ySpeed, -0.5f);
    EXPECT_FALSE(game->ballProp->isFalling);
    EXPECT_FALSE(game->rocketProp->isFalling);
    // Three of each kind are still in stock, so the destroyed brick used up no pick-up.
    EXPECT_EQ(game->ballPropStock + game->rocketPropStock, 6);
    // The last brick gone: over in this frame, the pop-up in the next.
    EXPECT_EQ(game->gameState, 1);
    step(1);
    EXPECT_EQ(game->gameState, 2);
}

TEST_F(BreakOutTest, LowBricksDropAtMostThreePickUpsOfEachKind) {
    int drops = 0;
    // The loop goes on long after the stock has run out, so the total shows both that all six
    // pick-ups come and that no seventh does.
    for (int i = 0; i < 400; ++i) {
        Brick* brick = engine::createAutoreleasedWith<Brick>([](Brick& b) { return b.init(); });
        game->addChild(brick, 1);
        // Ten units below propLineY, on the side of the line where bricks may drop something.
        brick->setPosition(kW / 2, game->propLineY - 10);
        const int stockBefore = game->ballPropStock + game->rocketPropStock;
        brick->CreateProp();
        // A drop lowers one of the two stocks, so the fall in their sum counts the drops of either
        // kind.
        drops += stockBefore - (game->ballPropStock + game->rocketPropStock);
        // Caught at once, so the next drop can come.
        game->ballProp->isFalling = false;
        game->rocketProp->isFalling = false;
        brick->removeFromParentAndCleanup(true);
    }
    EXPECT_EQ(drops, 6);
    EXPECT_EQ(game->ballPropStock, 0);
    EXPECT_EQ(game->rocketPropStock, 0);
}

TEST_F(BreakOutTest, ACaughtRocketRidesThePaddleAndATouchHighEnoughLaunchesIt) {
    PropElement* pickUp = game->rocketProp;
    pickUp->setVisible(true);
    pickUp->isFalling = true;
    pickUp->speed = 3;
    // The pick-up is set falling by hand, with its centre 2 units above the paddle's top. At speed
    // 3 it is caught in the next frame.
    pickUp->setPosition(game->plate->getPositionX(), game->plate->getPositionY() + game->plateSize.height / 2 + 2);
    // The ball away from everything.
    ball->setPosition(kW / 2, 200);
    // A ball at rest is neither lost nor able to break bricks, so the bricks that vanish later can
    // be put down to the rocket.
    ball->xSpeed = ball->ySpeed = 0;
    step(1);
    auto* rocket = dynamic_cast<PropElement*>(game->getChildByTag(MiniGameBreakOutScene::kRocketTag));
    ASSERT_NE(rocket, nullptr);
    EXPECT_TRUE(game->rocketReady);
    EXPECT_EQ(rocket->rocketState, 1);
    EXPECT_FALSE(pickUp->isVisible());

    // This touch is too low to launch, so the rocket stays in state 1. It catches up with the
    // moved paddle in the next frame, not during the drag.
    drag(200, 260, 0.2f * kH);
    EXPECT_EQ(rocket->rocketState, 1);
    step(1);
    EXPECT_FLOAT_EQ(rocket->getPositionX(), game->plate->getPositionX());
    gametest::tap(kW / 2, 0.5f * kH, kH);
    EXPECT_EQ(rocket->rocketState, 2);
    const int bricksBefore = game->brickCount;
    int frames = 0;
    // The limit of 400 frames turns a rocket that never finishes into a failed check instead of an
    // endless loop.
    while (game->rocketReady && frames < 400) {
        step(1);
        ++frames;
    }
    EXPECT_FALSE(game->rocketReady);
    EXPECT_EQ(game->getChildByTag(MiniGameBreakOutScene::kRocketTag), nullptr);
    EXPECT_LT(game->brickCount, bricksBefore);
    // The ball stands still, so each brick the rocket destroyed must have given exactly one point.
    EXPECT_EQ(game->score, bricksBefore - game->brickCount);
}

}  // namespace
