// The jump game: the bounce in place and the launch, tilt steering and wrapping, platforms,
// clouds, the fall that ends the game, and the platform patterns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/input/Accelerometer.h"
#include "engine/services/SettingsStore.h"
#include "game/minigames/games/jump/GameElement.h"
#include "game/minigames/games/jump/JumpGameLayer.h"
#include "game/minigames/games/jump/Jumper.h"
#include "game/minigames/games/jump/MiniGameJumpScene.h"
#include "tests/game/support/MiniGameTestSupport.h"

namespace {

// The jumper starts out bouncing in place in jumpState 0. A tap or goStart() asks for the launch,
// which happens only at the lowest point, so tests that need free flight step until jumpState is 2
// before they move anything. `world` holds the jumper, the platforms and the clouds, and tests
// place these by hand around the jumper.
class JumpTest : public minigametest::MgGamesTest {
protected:
    void SetUp() override {
        MgGamesTest::SetUp();
        globle_GameId = 2;
        scene = MiniGameJumpScene::scene();
        run(scene);
        game = gametest::firstChildOf<MiniGameJumpScene>(scene);
        ASSERT_NE(game, nullptr);
        world = game->gameLayer;
        jumper = world->jumper;
    }
    // Only the sideways axis is set. The tests read the resulting speed after stepping a frame.
    void tilt(double x) { engine::Accelerometer::instance().deliver(engine::Acceleration{x, 0, 0, 0}); }
    // Returns a separate list, so callers may remove the items from the world while walking
    // through it.
    std::vector<GameElement*> items(int type) {
        std::vector<GameElement*> found;
        for (GameElement* item : gametest::childrenOf<GameElement>(world))
            if (item->elementType == type) found.push_back(item);
        return found;
    }

    engine::Scene* scene = nullptr;
    MiniGameJumpScene* game = nullptr;
    JumpGameLayer* world = nullptr;
    Jumper* jumper = nullptr;
};

TEST_F(JumpTest, BouncesInPlaceUntilTheTapThenLaunchesAtTheLowestPoint) {
    EXPECT_EQ(game->gameState, 0);
    const float startY = jumper->getPositionY();
    EXPECT_FLOAT_EQ(startY, 0.08f * kH);
    // One bounce lasts 64 frames, reaches 248 units up and comes back exactly.
    step(63);
    EXPECT_FLOAT_EQ(jumper->getPositionY(), startY);
    EXPECT_EQ(game->score, static_cast<int>(startY + 248));
    EXPECT_EQ(jumper->jumpState, 0);
    step(1);
    EXPECT_FLOAT_EQ(jumper->ySpeed, 16);
    EXPECT_EQ(effectCount("WhackBoo_normal.mp3"), 1);

    // The tap overlay takes the first touch and hands it to the game.
    tapAt(engine::Vec2(kW / 2, kH / 2));
    step(1);
    // State 1 means the launch has been asked for but waits for the lowest point.
    EXPECT_EQ(jumper->jumpState, 1);
    int frames = 0;
    // A bounce takes 64 frames, so the lowest point must come up within 70 wherever in the bounce
    // the tap fell.
    while (jumper->jumpState != 2 && frames < 70) {
        step(1);
        ++frames;
    }
    ASSERT_EQ(jumper->jumpState, 2);
    EXPECT_FLOAT_EQ(jumper->ySpeed, 36);
    EXPECT_FLOAT_EQ(jumper->getPositionY(), startY);
    // bounceSpeed is the upward speed that a touched platform gives, as the platform test checks.
    EXPECT_FLOAT_EQ(jumper->bounceSpeed, 18);
}

TEST_F(JumpTest, TiltSteersAtMostFifteenUnitsAFrameAndTheJumperWrapsAtTheSides) {
    tilt(0.3);
    step(1);
    // The tilt is multiplied by 25, so 0.3 gives 7.5. A tilt of 2.0 would give 50 and is held at
    // 15.
    EXPECT_FLOAT_EQ(jumper->xSpeed, 7.5f);
    tilt(2.0);
    step(1);
    EXPECT_FLOAT_EQ(jumper->xSpeed, 15);
    // At 15 units a frame the jumper passes the right side and is put at exactly 0, without the
    // overshoot. Going left from 5 it ends at exactly kW.
    jumper->setPositionX(kW - 5);
    step(1);
    EXPECT_FLOAT_EQ(jumper->getPositionX(), 0);
    tilt(-0.9);
    jumper->setPositionX(5);
    step(1);
    EXPECT_FLOAT_EQ(jumper->xSpeed, -15);
    EXPECT_FLOAT_EQ(jumper->getPositionX(), kW);
}

TEST_F(JumpTest, APlatformTouchedThrowsTheJumperUpAndIsUsedUp) {
    game->goStart();
    while (jumper->jumpState != 2) step(1);
    // Falling onto a platform right below.
    jumper->ySpeed = -4;
    // The length of a fall is measured from apexY. It is set just above the jumper so that this
    // counts as a short fall that has only begun.
    jumper->apexY = jumper->getPositionY() + 10;
    GameElement* platform = items(GameElement::kPlatform).front();
    platform->setPosition(jumper->getPositionX(), jumper->getPositionY() - 12);
    // Touching a platform removes it from the world, so the test holds a reference to look at it
    // afterwards.
    engine::RefPtr<GameElement> held(platform);
    step(1);
    EXPECT_EQ(platform->getParent(), nullptr);
    EXPECT_FLOAT_EQ(jumper->ySpeed, 18);
    // A jumper rising faster keeps its speed.
    GameElement* next = items(GameElement::kPlatform).front();
    jumper->ySpeed = 30;
    // This platform is within reach, but its push of 18 is less than the jumper's speed. Only the
    // usual 0.5 comes off, giving 29.5.
    next->setPosition(jumper->getPositionX(), jumper->getPositionY() + 20);
    step(1);
    EXPECT_FLOAT_EQ(jumper->ySpeed, 29.5f);
}

TEST_F(JumpTest, PlatformsFarBelowGoAndCloudsFarBelowAreMovedAbove) {
    game->goStart();
    while (jumper->jumpState != 2) step(1);
    GameElement* platform = items(GameElement::kPlatform).front();
    engine::RefPtr<GameElement> held(platform);
    // Platforms are dropped once they are more than 0.8 of a screen height below the jumper. The
    // extra 40 units put this one clearly past that limit.
    platform->setPosition(kW / 2, jumper->getPositionY() - 0.8f * kH - 40);
    GameElement* cloud = items(GameElement::kCloud).front();
    // Clouds have a nearer limit of 0.6 of a screen height, and they are used again instead of
    // being removed.
    const float below = jumper->getPositionY() - 0.6f * kH - 40;
    cloud->setPosition(kW / 2, below);
    step(1);
    EXPECT_EQ(platform->getParent(), nullptr);
    // Moving up by 1.2 screen heights takes the cloud from about 0.6 below the jumper to about 0.6
    // above, plus a varying extra of up to half the width. Its x is chosen anew in the middle part
    // of the screen.
    EXPECT_GE(cloud->getPositionY(), below + 1.2f * kH);
    EXPECT_LE(cloud->getPositionY(), below + 1.2f * kH + 0.5f * kW + 1);
    EXPECT_GE(cloud->getPositionX(), 0.3f * kW);
    EXPECT_LE(cloud->getPositionX(), 0.7f * kW);
}

TEST_F(JumpTest, AFallOfMoreThanAScreenEndsTheGameAndAnEqualScoreIsStoredAgain) {
    game->goStart();
    while (jumper->jumpState != 2) step(1);
    // No platform left to catch the jumper.
    for (GameElement* platform : items(GameElement::kPlatform)) platform->removeFromParentAndCleanup(true);
    // New patterns are laid at nextMatrixY. Putting it out of reach keeps fresh platforms from
    // stopping the fall.
    world->nextMatrixY = 1e9f;
    int frames = 0;
    while (game->gameState == 0 && frames < 600) {
        step(1);
        ++frames;
    }
    // The game layer steps after the jumper: the pop-up comes in the same frame.
    ASSERT_EQ(game->gameState, 2);
    EXPECT_GT(std::fabs(jumper->apexY - jumper->getPositionY()), kH);
    const int overlays = overlaysIn(scene);
    // Further frames must not add a second pop-up.
    step(5);
    EXPECT_EQ(overlaysIn(scene), overlays);
    const int reached = game->score;
    // The launch at 36 alone rises 35.5 + 35 + ... + 0.5 = 1278. The score also contains the
    // height the jumper started from, so it must be larger.
    EXPECT_GT(reached, 1278);

    engine::SettingsStore::instance().setIntegerForKey(MiniGameJumpScene::kHighScoreKey, reached);
    game->highScore = reached;
    game->ToResult();
    EXPECT_EQ(storedInt(MiniGameJumpScene::kHighScoreKey), reached);
}

TEST_F(JumpTest, PatternsLayOutTheirCellsAndLeaveAGapThatGrowsWithHeight) {
    // The first argument is the pattern, and a cell reads 1 where a platform stands and 0 where it
    // is empty.
    EXPECT_EQ(JumpGameLayer::getMatrixInfo(3, 0, 0), 1);
    EXPECT_EQ(JumpGameLayer::getMatrixInfo(3, 0, 1), 0);
    EXPECT_EQ(JumpGameLayer::getMatrixInfo(3, 1, 1), 1);
    EXPECT_EQ(JumpGameLayer::getMatrixInfo(19, 6, 0), 0);
    EXPECT_EQ(JumpGameLayer::getMatrixInfo(99, 0, 0), 0);
    EXPECT_EQ(JumpGameLayer::getMatrixInfo(0, 14, 0), 0);

    const size_t before = world->getChildrenCount();
    const float platformWidth = items(GameElement::kPlatform).front()->bodySprite->getContentSize().width;
    const float platformHeight = items(GameElement::kPlatform).front()->bodySprite->getContentSize().height;
    // Far above everything placed so far, so the new platforms can be told from the old ones by
    // their height alone.
    world->nextMatrixY = 20000;
    world->InitOneMatrix(17);
    // Pattern 17: 13 rows of one platform each, starting at x = w / 2.
    ASSERT_EQ(world->getChildrenCount(), before + 13);
    // Thirteen rows have twelve steps between them, each one platform height plus 200.
    const float lastY = 20000 + 12 * (platformHeight + 200);
    // nextMatrixY already lies above the finished pattern. Taking off the last row and its height
    // leaves the space before the next pattern.
    const float gap = world->nextMatrixY - lastY - platformHeight;
    EXPECT_TRUE(gap == 200 || gap == 220 || gap == 240) << gap;
    float lowestX = 1e9f;
    for (GameElement* platform : items(GameElement::kPlatform))
        if (platform->getPositionY() >= 20000) lowestX = std::min(lowestX, platform->getPositionX());
    EXPECT_FLOAT_EQ(lowestX, platformWidth / 2);
}

}  // namespace
