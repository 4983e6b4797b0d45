// The whack game: wave composition by stage, taps on the targets, the clock of play and the
// end with its high score.
#include <array>

#include "game/minigames/framework/MiniGameGameOver.h"
#include "game/minigames/framework/MiniGameResult.h"
#include "game/minigames/framework/MiniGameSharedService.h"
#include "game/minigames/games/whack/MiniGameWhackBooLayer.h"
#include "game/minigames/games/whack/MiniGameWhackItem.h"
#include "tests/game/support/MiniGameTestSupport.h"

using minigametest::MgGames2Test;

namespace {

using Wave = std::array<int, 5>;

// Checks the game from two sides: the wave composer called by hand with chosen seconds, and real
// play stepped frame by frame. For the composer, waveOf turns the scene's selectStates into a
// count per kind, which the test compares with limits for each stage. For play, startGame must run
// first and risenTarget then waits for a target that can be hit. The score is a static member of
// the layer, so it is read through the class and not through the game pointer.
Wave waveOf(const MiniGameWhackBooLayer& game) {
    Wave counts{};
    // Kind 255 marks an empty slot and would also lie outside the five counters.
    for (const auto& slot : game.selectStates)
        if (slot->kind != 255) ++counts[slot->kind];
    return counts;
}

}  // namespace

class WhackTest : public MgGames2Test {
protected:
    MiniGameWhackBooLayer* startGame() {
        engine::Scene* scene = MiniGameWhackBooLayer::scene();
        run(scene);
        if (!scene) return nullptr;
        game = gametest::firstChildOf<MiniGameWhackBooLayer>(scene);
        EXPECT_TRUE(stepUntil([&] { return game->gameState == 0; }, 400));
        return game;
    }

    // The first target that is up and tappable, waiting at most `limit` frames.
    MiniGameWhackItem* risenTarget(int limit = 200) {
        MiniGameWhackItem* found = nullptr;
        // The scan does not stop at a match, so if several targets are up in the same frame the
        // last one in cardItems is returned. It is null when the limit runs out.
        stepUntil([&] {
            for (auto& item : game->cardItems)
                if (item->itemState == MiniGameWhackItem::kUpAndStill) found = item.get();
            return found != nullptr;
        }, limit);
        return found;
    }

    MiniGameWhackBooLayer* game = nullptr;
};

// Plays the composer through a whole game many times over and checks what each stage may give.
TEST_F(WhackTest, WavesKeepToTheirStagesAndQuotas) {
    game = MiniGameWhackBooLayer::create();
    ASSERT_NE(game, nullptr);
    // The layer is not added to a scene, so this reference is what keeps it alive for the whole
    // test.
    engine::RefPtr<MiniGameWhackBooLayer> keep(game);
    for (int round = 0; round < 40; ++round) {
        // Each round starts again from the first stage, otherwise the quotas of the previous game
        // would carry over.
        game->currentStep = game->nextStep = 1;
        game->resetStepNum();
        std::array<int, 8> stageClocks{}, stageDoubles{}, stageShields{};
        std::array<int, 8> doubleQuota{}, shieldQuota{};
        for (int wave = 0; wave < 48; ++wave) {
            // Integer division gives 0, 1, 2, 3, 4, 6 and so on up to 56 for wave 47, so some
            // seconds are passed over as they are between real waves.
            const int e = wave * 6 / 5;  // a wave every 1.2 s
            game->elapsedSeconds = e;
            game->composeWave();
            const Wave w = waveOf(*game);
            const int total = w[0] + w[1] + w[2] + w[3] + w[4];
            ASSERT_GE(total, 1);
            ASSERT_LE(total, 4) << "wave at " << e << " s";
            if (e < 26) {
                EXPECT_EQ(w[kBombType], 0) << "bomb at " << e << " s";
            }
            const bool clockStage = (e >= 16 && e <= 25) || (e >= 36 && e <= 45);
            if (!clockStage) {
                EXPECT_EQ(w[kClockType], 0) << "clock at " << e << " s";
            }
            // Seconds 0 and 56 lie outside the stages being counted and go to entry 0, which the
            // limits below do not look at.
            const int stage = e >= 1 && e <= 55 ? game->nextStep : 0;
            stageClocks[stage] += w[kClockType];
            stageDoubles[stage] += w[kDoubleCoinType];
            stageShields[stage] += w[kShieldCoinType];
            // Every wave overwrites the entry, so the value compared at the end is the one held at
            // the stage's last wave.
            doubleQuota[stage] = game->doubleCoinQuota;
            shieldQuota[stage] = game->shieldQuota;
            if (e == 0) {
                EXPECT_EQ(game->stepWaveCount, 0);
                EXPECT_EQ(game->bombQuota, -1);
            }
            if (e == 1) {
                EXPECT_EQ(game->stepWaveCount, 1);
                EXPECT_GE(game->doubleCoinQuota, 3);
                EXPECT_LE(game->doubleCoinQuota, 5);
            }
        }
        for (int stage : {4, 6}) EXPECT_LE(stageClocks[stage], 1) << "stage " << stage;
        // A quota can be negative, as bombQuota is at second 0; that has to mean none allowed, so
        // the limit is raised to zero.
        for (int stage : {2, 3, 4}) EXPECT_LE(stageDoubles[stage], std::max(0, doubleQuota[stage])) << "stage " << stage;
        for (int stage : {3, 4}) EXPECT_LE(stageShields[stage], std::max(0, shieldQuota[stage])) << "stage " << stage;
    }
}

TEST_F(WhackTest, TapsScoreByKindAndTheShieldTakesTwo) {
    ASSERT_NE(startGame(), nullptr);
    MiniGameWhackItem* target = risenTarget();
    ASSERT_NE(target, nullptr);
    // The kind is forced after the target has risen, so the result does not depend on what the
    // wave happened to contain.
    target->initCardPicType(kShieldCoinType);
    tapNode(target);
    EXPECT_EQ(MiniGameWhackBooLayer::score, 0);
    EXPECT_EQ(effectCount("WhackBoo_baohu.mp3"), 1);
    EXPECT_FALSE(target->hasShield);
    // Losing the shield changes the target to the ordinary coin picture, while it stays up for the
    // second tap.
    EXPECT_TRUE(gametest::showsPicture(target->getNormalImage(), "coins1.png"));
    tapNode(target);
    EXPECT_EQ(MiniGameWhackBooLayer::score, 100) << "the score changes at the tap";
    EXPECT_EQ(effectCount("WhackBoo_normal.mp3"), 1);
    EXPECT_EQ(target->itemState, MiniGameWhackItem::kMoving);
    tapNode(target);
    EXPECT_EQ(MiniGameWhackBooLayer::score, 100) << "a target already hit ignores taps";
    // The hit cancels the sink: the target goes back to rest hidden, at its place.
    step(60);
    EXPECT_EQ(target->itemState, MiniGameWhackItem::kHidden);
    EXPECT_FALSE(target->isVisible());
    EXPECT_EQ(target->getPosition(), target->initPosition);

    struct Case {
        int kind;
        int points;
        // Change to the frame count: -300 gives five seconds back to the player and 300 takes five
        // away.
        int frames;
        const char* sound;
    };
    for (const Case& c : {Case{kPlainCoinType, 40, 0, "WhackBoo_normal.mp3"}, Case{kDoubleCoinType, 200, 0, "WhackBoo_coin.mp3"},
                          Case{kClockType, 5, -300, "WhackBoo_time.mp3"}, Case{kBombType, -5, 300, "WhackBoo_boom.mp3"}}) {
        // Each case needs a fresh target, because one that was hit ignores further taps.
        MiniGameWhackItem* next = risenTarget();
        ASSERT_NE(next, nullptr);
        next->initCardPicType(c.kind);
        const int scoreBefore = MiniGameWhackBooLayer::score, framesBefore = game->frameCount, sounds = effectCount(c.sound);
        // Calling the handler directly, with no step in between, keeps the frame difference down
        // to the effect of the hit.
        game->selectCardItemMenuCallFunc(next);
        EXPECT_EQ(MiniGameWhackBooLayer::score - scoreBefore, c.points) << c.kind;
        EXPECT_EQ(game->frameCount - framesBefore, c.frames) << c.kind;
        EXPECT_EQ(effectCount(c.sound), sounds + 1) << c.kind;
    }
}

TEST_F(WhackTest, AnUntappedTargetWaitsTwoSecondsThenSinks) {
    ASSERT_NE(startGame(), nullptr);
    MiniGameWhackItem* target = risenTarget();
    ASSERT_NE(target, nullptr);
    // The waiting times below are claimed only for play before second 21.
    ASSERT_LT(game->elapsedSeconds, 21);
    // Clocks and bombs stay up for 90 frames, the other kinds for 120. The kind is read now
    // because it is reset once the target has sunk.
    const bool quick = target->kind == kClockType || target->kind == kBombType;
    int upFrames = 0;
    // The cap of 400 ends the loop if the target never sinks, and the comparison below then fails.
    while (target->itemState == MiniGameWhackItem::kUpAndStill && upFrames < 400) {
        step(1);
        ++upFrames;
    }
    EXPECT_NEAR(upFrames, quick ? 90 : 120, 2);
    step(20);
    EXPECT_EQ(target->itemState, MiniGameWhackItem::kHidden);
    EXPECT_EQ(target->kind, MiniGameWhackItem::kNoKind);
}

TEST_F(WhackTest, PlayEndsWhenTheClockShowsZeroAndKeepsTheBestScore) {
    ASSERT_NE(startGame(), nullptr);
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    for (auto& item : game->cardItems) item->setEnabled(false);  // nothing is tapped
    // Frame 2640 is still play and 2641 ends it, so this game stops earlier than the ones that run
    // to 2700.
    step(2640 - game->frameCount);
    EXPECT_EQ(game->gameState, 0);
    step(1);
    EXPECT_EQ(game->gameState, 1);
    EXPECT_EQ(game->frameCount, 2641);
    EXPECT_EQ(popUpsIn<MiniGameGameOver>(scene), 1);
    const int frames = game->frameCount;
    step(120);
    EXPECT_EQ(game->frameCount, frames) << "the timers act only during play";

    MiniGameWhackBooLayer::score = -5;
    game->ToResult();
    // -5 does not beat the starting best of 0, while 4000 in the next call does and is stored.
    EXPECT_EQ(storedInt(MiniGameWhackBooLayer::kHighScoreKey), 0) << "a negative score is never the best";
    MiniGameWhackBooLayer::score = 4000;
    game->ToResult();
    EXPECT_EQ(storedInt(MiniGameWhackBooLayer::kHighScoreKey), 4000);
    EXPECT_EQ(game->highScore, 4000);
    EXPECT_EQ(miniGameCoinsForScore(MiniGameWhackBooLayer::kRewardGameId, 4000), 10);
}
