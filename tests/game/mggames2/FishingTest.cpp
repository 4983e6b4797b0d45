// The fishing game: the swing, the drop and the reel, catches of fish and shells, the reel
// sound and the clock.
#include <cmath>

#include "engine/scene/Sprite.h"
#include "game/minigames/framework/MiniGameCommomBgLayer.h"
#include "game/minigames/games/fishing/FishTag.h"
#include "game/minigames/games/fishing/MiniGameFishingScene.h"
#include "game/minigames/games/fishing/ShellTag.h"
#include "game/minigames/framework/MiniGameGameOver.h"
#include "game/minigames/framework/MiniGameResult.h"
#include "tests/game/support/MiniGameTestSupport.h"

using minigametest::MgGames2Test;

// Drives the hook and the catches partly by stepping frames and partly by setting the scene's
// fields, so that chance plays little part. hookState goes from swinging to kDropping to kReeling
// and back to the swing saved in resumeSwingState. An actor that meets the dropping hook sets
// isHooked, which blocks a second catch until the first is thrown into the boat. Tests move the
// other fish far below the screen first, since a stray one on the line would change the outcome.
class FishingTest : public MgGames2Test {
protected:
    MiniGameFishingScene* startGame() {
        engine::Scene* scene = MiniGameFishingScene::scene();
        run(scene);
        if (!scene) return nullptr;
        game = gametest::firstChildOf<MiniGameFishingScene>(scene);
        // The game does not take input at once; gameState becomes 0 when play starts, and 400
        // frames is the longest wait allowed.
        EXPECT_TRUE(stepUntil([&] { return game->gameState == 0; }, 400));
        return game;
    }

    // The list is built anew from the scene's children at each call, so it reflects fish that were
    // removed or added since the last one.
    std::vector<FishTag*> fish() const { return gametest::childrenOf<FishTag>(game); }
    void tapScreen() { tapAt(engine::Vec2(100, 100)); }

    // Puts `actor` on the hook's way: at the hook, swimming nowhere.
    void putOnHook(FishTag* actor) {
        // With any speed left the fish would swim off the hook before the next frame compares
        // their positions.
        actor->speedX = 0;
        actor->setPosition(game->fishHook->getPosition());
    }

    MiniGameFishingScene* game = nullptr;
};

TEST_F(FishingTest, TheHookSwingsDropsAndComesBackEmpty) {
    ASSERT_NE(startGame(), nullptr);
    EXPECT_EQ(fish().size(), 5u);
    for (FishTag* f : fish()) f->setPositionY(-1000);  // out of the hook's way
    game->swingAngle = 30;
    // The swing direction is set by hand because the tap has to save it and the empty reel has to
    // restore it.
    game->hookState = MiniGameFishingScene::kSwingDown;
    tapScreen();
    EXPECT_EQ(game->hookState, MiniGameFishingScene::kDropping);
    EXPECT_EQ(game->resumeSwingState, MiniGameFishingScene::kSwingDown);
    const float scale = game->lineScale;
    step(10);
    // The line grows by one pixelScale per frame, so ten frames add ten of them to the scale read
    // after the tap.
    EXPECT_FLOAT_EQ(game->lineScale, scale + 10 * game->pixelScale);
    EXPECT_FLOAT_EQ(game->swingAngle, 30) << "the angle holds during a drop";
    tapScreen();
    EXPECT_EQ(game->resumeSwingState, MiniGameFishingScene::kSwingDown) << "a tap during a drop does nothing";
    // With no fish in the way the hook turns back by itself, so the wait ends without a catch.
    ASSERT_TRUE(stepUntil([&] { return game->hookState == MiniGameFishingScene::kReeling; }, 1000));
    EXPECT_LT(game->fishHook->getPositionX(), 0) << "at 30 degrees the hook leaves on the left";
    ASSERT_TRUE(stepUntil([&] { return game->hookState != MiniGameFishingScene::kReeling; }, 1000));
    EXPECT_EQ(game->hookState, MiniGameFishingScene::kSwingDown);
    EXPECT_GT(game->fishHook->getPositionY(), game->hookRestY);
    EXPECT_FALSE(game->isHooked);
}

TEST_F(FishingTest, BigFishReelInAtHalfSpeedAndScoreFiveInTheBoat) {
    ASSERT_NE(startGame(), nullptr);
    for (FishTag* f : fish()) f->setPositionY(-1000);
    FishTag* big = fish().front();
    big->fishKind = 9;
    big->setScaleX(-1);
    // Setting the state directly skips the tap and the swing, so the hook is already able to catch
    // on the next frame.
    game->hookState = MiniGameFishingScene::kDropping;
    putOnHook(big);
    step(1);
    EXPECT_EQ(big->fishState, FishTag::kHooked);
    EXPECT_TRUE(game->isHooked);
    EXPECT_EQ(game->hookState, MiniGameFishingScene::kReeling);
    // Kind 9 comes up at half a pixelScale per frame, against a whole one for the kind 2 fish in
    // the next test.
    EXPECT_FLOAT_EQ(game->reelSpeed, 0.5f * game->pixelScale);
    EXPECT_FLOAT_EQ(big->getScaleX(), 1) << "a hooked fish is no longer mirrored";
    EXPECT_EQ(effectCount("lagan.mp3"), 1);
    ASSERT_TRUE(stepUntil([&] { return big->fishState == FishTag::kThrown; }, 2000));
    EXPECT_FALSE(game->isHooked);
    // The game removes the fish once it has scored. This reference keeps the object alive so that
    // the wait below can still ask for its parent.
    engine::RefPtr<FishTag> keep(big);
    ASSERT_TRUE(stepUntil([&] { return big->getParent() == nullptr; }, 200));
    EXPECT_EQ(game->score, 5);
    EXPECT_EQ(fish().size(), 5u) << "a new fish takes its place";
    EXPECT_EQ(effectCount("WhackBoo_normal.mp3"), 1);
}

TEST_F(FishingTest, ASpecialFishAddsFiveSecondsWhenHooked) {
    ASSERT_NE(startGame(), nullptr);
    for (FishTag* f : fish()) f->setPositionY(-1000);
    FishTag* special = fish().front();
    special->isSpecial = true;
    special->fishKind = 2;
    game->hookState = MiniGameFishingScene::kDropping;
    putOnHook(special);
    const int frames = game->frameCount;
    step(1);
    // One frame passes and 300 are taken back: from 350 the count goes to 51, which leaves five
    // more seconds before the end at 2700.
    EXPECT_EQ(game->frameCount, frames + 1 - 300);
    EXPECT_FLOAT_EQ(game->reelSpeed, 1.0f * game->pixelScale);
    FishTag* other = fish().back();
    other->speedX = 0;
    // The reeling hook has to move on first; the other fish is then placed at its new position, so
    // only the existing catch can keep it free.
    step(1);
    other->setPosition(game->fishHook->getPosition());
    step(1);
    EXPECT_EQ(other->fishState, FishTag::kSwimming) << "one catch at a time";
}

TEST_F(FishingTest, AYoungShellCannotBeHooked) {
    ASSERT_NE(startGame(), nullptr);
    for (FishTag* f : fish()) f->setPositionY(-1000);
    ASSERT_TRUE(stepUntil([&] { return game->shellCount == 1; }, 600));
    ShellTag* shell = gametest::firstChildOf<ShellTag>(game);
    ASSERT_NE(shell, nullptr);
    game->hookState = MiniGameFishingScene::kDropping;
    game->fishHook->setPosition(shell->getPosition());
    // Calling update directly leaves the hook where it was put; a whole game step would move it as
    // well.
    shell->update(0);
    EXPECT_EQ(shell->shellState, ShellTag::kLying);
    // At 95 frames the shell is old enough to be caught, with the hook and its state the same as
    // in the refused attempt.
    shell->shellFrames = 95;
    game->fishHook->setPosition(shell->getPosition());
    shell->update(0);
    EXPECT_EQ(shell->shellState, ShellTag::kHooked);
}

TEST_F(FishingTest, APauseRestartsTheReelSound) {
    ASSERT_NE(startGame(), nullptr);
    game->playSoundLagan();
    game->isHooked = true;
    ASSERT_NE(game->hudLayer, nullptr);
    // The flag is handled over two frames: after the first the sound count is still 1, and the
    // second plays it again and clears the flag.
    game->hudLayer->pausePressed = true;
    step(1);
    EXPECT_EQ(effectCount("lagan.mp3"), 1);
    step(1);
    EXPECT_EQ(effectCount("lagan.mp3"), 2);
    EXPECT_FALSE(game->hudLayer->pausePressed);
}

TEST_F(FishingTest, TheClockEndsPlayAndTheBestScoreIsKept) {
    ASSERT_NE(startGame(), nullptr);
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    // Starting two frames short shows that 2699 still belongs to play and 2700 ends it.
    game->frameCount = 2698;
    step(1);
    EXPECT_EQ(game->gameState, 0);
    step(1);
    EXPECT_EQ(game->gameState, 1);
    EXPECT_EQ(popUpsIn<MiniGameGameOver>(scene), 1);
    game->score = 37;
    game->ToResult();
    EXPECT_EQ(storedInt(MiniGameFishingScene::kHighScoreKey), 37);
}
