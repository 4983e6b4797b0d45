// The card memory game: the deal, pairs and mismatches, taps while cards turn, the end and
// the banded reward.
#include <map>
#include <set>

#include "game/minigames/games/cardmemory/MiniGameCardItem.h"
#include "game/minigames/games/cardmemory/MiniGameCardMemoryLayer.h"
#include "game/minigames/framework/MiniGameGameOver.h"
#include "game/minigames/framework/MiniGameResult.h"
#include "tests/game/support/MiniGameTestSupport.h"

using minigametest::MgGames2Test;

// startGame() brings the game to the point where cards take taps, and pairs() reads the hidden
// deal so that tests can choose a match or a mismatch on purpose. After each tap the tests step
// enough frames for the card to finish turning, since taps on a turning card do nothing.
class CardMemoryTest : public MgGames2Test {
protected:
    MiniGameCardMemoryLayer* startGame() {
        engine::Scene* scene = MiniGameCardMemoryLayer::scene();
        run(scene);
        if (!scene) return nullptr;
        game = gametest::firstChildOf<MiniGameCardMemoryLayer>(scene);
        // gameState 0 is the running game. EXPECT is used because ASSERT cannot stand in a
        // function that returns a value.
        EXPECT_TRUE(stepUntil([&] { return game->gameState == 0; }, 400));
        return game;
    }

    // Cards by picture id, two each.
    std::map<int, std::vector<MiniGameCardItem*>> pairs() const {
        std::map<int, std::vector<MiniGameCardItem*>> byPicture;
        // The game keeps ownership of the cards, so the map holds plain pointers that are good
        // only while the game lives.
        for (auto& card : game->cardItems) byPicture[card->cardPicType].push_back(card.get());
        return byPicture;
    }

    MiniGameCardMemoryLayer* game = nullptr;
};

TEST_F(CardMemoryTest, TheDealHoldsEightDifferentKindsTwice) {
    ASSERT_NE(startGame(), nullptr);
    const auto byPicture = pairs();
    ASSERT_EQ(byPicture.size(), 8u);
    std::set<int> kinds;
    for (const auto& [picture, cards] : byPicture) {
        EXPECT_EQ(cards.size(), 2u);
        EXPECT_GE(picture, 0);
        EXPECT_LE(picture, 17);
        // Picture ids come in twos, so 6 and 7 are both kind 3. Eight different kinds means that
        // no two pairs in a deal are variants of each other.
        kinds.insert(picture / 2);
    }
    EXPECT_EQ(kinds.size(), 8u);
}

TEST_F(CardMemoryTest, AMismatchCostsAPointAndTurnsBothBack) {
    ASSERT_NE(startGame(), nullptr);
    const auto byPicture = pairs();
    // The three cards come from different keys of the map, so no two of them match.
    MiniGameCardItem* a = byPicture.begin()->second[0];
    MiniGameCardItem* b = std::next(byPicture.begin())->second[0];
    MiniGameCardItem* c = std::next(byPicture.begin(), 2)->second[0];
    tapNode(a);
    tapNode(a);
    EXPECT_EQ(game->secondCard, nullptr) << "a turning card ignores taps";
    step(70);
    EXPECT_EQ(a->cardState, MiniGameCardItem::kFaceUp);
    EXPECT_EQ(MiniGameCardMemoryLayer::score, 60) << "the first card never costs";
    tapNode(b);
    step(70);
    EXPECT_EQ(MiniGameCardMemoryLayer::score, 59);
    EXPECT_EQ(a->cardState, MiniGameCardItem::kTurning);
    tapNode(c);
    EXPECT_EQ(c->cardState, MiniGameCardItem::kFaceDown) << "a third card waits for the pair to turn back";
    // After these frames both cards lie face down again, and the tap on the third card that was
    // ignored before is now accepted as a new first card.
    step(40);
    EXPECT_EQ(a->cardState, MiniGameCardItem::kFaceDown);
    EXPECT_EQ(b->cardState, MiniGameCardItem::kFaceDown);
    tapNode(c);
    EXPECT_EQ(game->firstCard, c);
    EXPECT_EQ(c->cardState, MiniGameCardItem::kTurning);
}

TEST_F(CardMemoryTest, AllPairsWithoutAMistakeEndAtSixtyAndStoreIt) {
    ASSERT_NE(startGame(), nullptr);
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    for (const auto& [picture, cards] : pairs()) {
        tapNode(cards[0]);
        step(70);
        tapNode(cards[1]);
        step(70);
        // A matched card stays face up, where a mismatched one would be turning back by now.
        EXPECT_EQ(cards[1]->cardState, MiniGameCardItem::kFaceUp);
    }
    step(1);
    EXPECT_EQ(game->gameState, 1);
    EXPECT_EQ(popUpsIn<MiniGameGameOver>(scene), 1);
    game->ToResult();
    EXPECT_EQ(storedInt(MiniGameCardMemoryLayer::kHighScoreKey), 60);
}

TEST_F(CardMemoryTest, AScoreOfZeroEndsTheGame) {
    ASSERT_NE(startGame(), nullptr);
    // The score is a static member, set here only after the game has started. The end is noticed
    // in the next frame.
    MiniGameCardMemoryLayer::score = 0;
    step(1);
    EXPECT_EQ(game->gameState, 1);
}

TEST(CardMemoryReward, RisesOverTheSixteenPointsBelowFull) {
    struct Case {
        int score, coins;
    };
    // With a full score of 80 the reward rises from 0 at 64 to 50 at 80, rounded down: 65 gives 50
    // * 1 / 16 = 3 and 72 gives 50 * 8 / 16 = 25. Scores outside that band stay at 0 or 50.
    for (const Case& c : {Case{0, 0}, Case{64, 0}, Case{65, 3}, Case{72, 25}, Case{80, 50}, Case{81, 50}})
        EXPECT_EQ(MiniGameCardMemoryLayer::coinsForScore(80, c.score), c.coins) << c.score;
}
