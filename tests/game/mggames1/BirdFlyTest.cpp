// The bird fly game: waiting and start, holding to climb, the sky items and their effects,
// the time limit that only ends the touch, and landing.
#include <gtest/gtest.h>

#include "engine/input/EventDispatcher.h"
#include "engine/services/SettingsStore.h"
#include "game/minigames/framework/MiniGameUtil.h"
#include "game/minigames/games/birdfly/Bird.h"
#include "game/minigames/games/birdfly/BirdFlyElement.h"
#include "game/minigames/games/birdfly/BirdFlyGameLayer.h"
#include "game/minigames/games/birdfly/MiniGameBirdFlyScene.h"
#include "tests/game/support/MiniGameTestSupport.h"

namespace {

class BirdFlyTest : public minigametest::MgGamesTest {
protected:
    void SetUp() override {
        MgGamesTest::SetUp();
        globle_GameId = 3;
        scene = MiniGameBirdFlyScene::scene();
        run(scene);
        game = gametest::firstChildOf<MiniGameBirdFlyScene>(scene);
        ASSERT_NE(game, nullptr);
        world = game->gameLayer;
        bird = world->bird;
    }
    void start() {
        tapAt(engine::Vec2(kW / 2, kH / 2));
        // The overlay hands the tap on in its own step, after the game's.
        step(2);
        ASSERT_EQ(game->gameState, 0);
    }
    void press() { engine::EventDispatcher::instance().dispatchTouchesBegan({gametest::touchAt(5, kW / 2, kH / 2, kH)}); }
    void release() { engine::EventDispatcher::instance().dispatchTouchesEnded({gametest::touchAt(5, kW / 2, kH / 2, kH)}); }
    // An item of `type` right on the bird.
    BirdFlyElement* itemOnBird(int type, const char* picture) {
        BirdFlyElement* item = BirdFlyElement::create();
        item->bodySprite = engine::Sprite::create(MiniGameUtil::getBirdFlyPath(picture));
        item->addChild(item->bodySprite);
        item->elementType = type;
        world->addChild(item, 1);
        item->scheduleUpdate();
        item->setPosition(bird->getPosition() + engine::Vec2(bird->xSpeed, 0));
        return item;
    }

    engine::Scene* scene = nullptr;
    MiniGameBirdFlyScene* game = nullptr;
    BirdFlyGameLayer* world = nullptr;
    Bird* bird = nullptr;
};

TEST_F(BirdFlyTest, GlidesWhileWaitingAndCountsTheDistanceFromTheScrolledOffset) {
    EXPECT_EQ(game->gameState, -1);
    const float x0 = bird->getPositionX();
    step(10);
    EXPECT_FLOAT_EQ(bird->getPositionX(), x0 + 40);
    EXPECT_FLOAT_EQ(bird->getPositionY(), 0.5f * kH);
    EXPECT_EQ(game->frameCount, 0);
    // The camera keeps the bird at a quarter of the width (placed before the bird's own step
    // of the frame); the landscape moves at a quarter.
    EXPECT_FLOAT_EQ(bird->getPositionX() + world->getPositionX(), kW / 4 + 4);
    EXPECT_FLOAT_EQ(game->middleLayer->getPositionX(), world->getPositionX() * 0.25f);

    start();
    EXPECT_EQ(bird->flyState, Bird::kFlying);
    EXPECT_FLOAT_EQ(bird->xSpeed, 7);
    // The tap that started the game is not a hold.
    EXPECT_FALSE(world->isTouching);
    EXPECT_GE(game->score, 16);
    EXPECT_LE(game->score, 17);
}

TEST_F(BirdFlyTest, AHeldFingerClimbsFiveUnitsAFrameAndTheTopLineReleasesIt) {
    start();
    press();
    ASSERT_TRUE(world->isTouching);
    step(1);
    const float y = bird->getPositionY();
    step(4);
    EXPECT_FLOAT_EQ(bird->getPositionY(), y + 20);
    bird->setPositionY(kH - 200);
    step(1);
    EXPECT_FALSE(world->isTouching);
    release();
    EXPECT_FALSE(world->isTouching);
}

TEST_F(BirdFlyTest, HeartsAndBalloonsChangeTheTimeAndABlackCloudStrikesTheBird) {
    start();
    const int limit = game->timeLimitFrames;
    engine::RefPtr<BirdFlyElement> heart(itemOnBird(BirdFlyElement::kHeart, "xin.png"));
    step(1);
    EXPECT_EQ(game->timeLimitFrames, limit + 180);
    EXPECT_EQ(heart->getParent(), nullptr);
    EXPECT_EQ(effectCount("WhackBoo_time.mp3"), 1);

    engine::RefPtr<BirdFlyElement> black(itemOnBird(BirdFlyElement::kBlackBalloon, "qiqiu2.png"));
    step(1);
    EXPECT_EQ(game->timeLimitFrames, limit);
    EXPECT_FLOAT_EQ(bird->ySpeed, 18);

    engine::RefPtr<BirdFlyElement> cloud(itemOnBird(BirdFlyElement::kBlackCloud, "wuyun.png"));
    step(1);
    EXPECT_FLOAT_EQ(bird->xSpeed, 0);
    EXPECT_FALSE(world->touchEnabled);
    EXPECT_EQ(cloud->getParent(), world);
    EXPECT_EQ(effectCount("WhackBoo_boom.mp3"), 1);
    // Struck, the bird drops until it lands; a finger no longer lifts it.
    press();
    EXPECT_FALSE(world->isTouching);
    int frames = 0;
    while (game->gameState == 0 && frames < 300) {
        step(1);
        ++frames;
    }
    EXPECT_GE(game->gameState, 1);
    EXPECT_EQ(bird->flyState, Bird::kGrounded);
}

TEST_F(BirdFlyTest, TheTimeLimitOnlyEndsTheTouchAndLandingEndsTheGame) {
    engine::SettingsStore::instance().setIntegerForKey(MiniGameBirdFlyScene::kHighScoreKey, 3);
    start();
    press();
    game->timeLimitFrames = game->frameCount + 30;
    step(29);
    EXPECT_TRUE(world->isTouching);
    step(1);
    int frames = 0;
    ASSERT_EQ(game->gameState, 0);
    EXPECT_FALSE(world->touchEnabled);
    EXPECT_FALSE(world->isTouching);
    frames = 0;
    const int overlays = overlaysIn(scene);
    while (game->gameState < 2 && frames < 600) {
        step(1);
        ++frames;
    }
    ASSERT_EQ(game->gameState, 2);
    EXPECT_EQ(overlaysIn(scene), overlays + 1);
    EXPECT_GT(game->score, 3);
    game->ToResult();
    EXPECT_EQ(storedInt(MiniGameBirdFlyScene::kHighScoreKey), game->score);
}

TEST_F(BirdFlyTest, OnlyHeartsComeInTheFirstStretchAndBalloonsStartLowAndRise) {
    start();
    // Flying level keeps the bird in the early stretch: hearts only.
    std::vector<BirdFlyElement*> seen;
    for (int i = 0; i < 300; ++i) {
        bird->setPositionY(0.5f * kH);
        bird->ySpeed = 1;
        step(1);
        for (BirdFlyElement* item : gametest::childrenOf<BirdFlyElement>(world)) seen.push_back(item);
    }
    ASSERT_FALSE(seen.empty());
    for (BirdFlyElement* item : gametest::childrenOf<BirdFlyElement>(world)) EXPECT_EQ(item->elementType, BirdFlyElement::kHeart);

    // Past the white-balloon distance a group may hold balloons, which start at most 0.2 H up.
    world->nextCreateX = bird->getPositionX() - 1;
    world->whiteBalloonDistance = world->blackBalloonDistance = world->blackCloudDistance = -1;
    step(1);
    for (BirdFlyElement* item : gametest::childrenOf<BirdFlyElement>(world)) {
        if (item->elementType == BirdFlyElement::kWhiteBalloon || item->elementType == BirdFlyElement::kBlackBalloon) {
            EXPECT_GE(item->getPositionY(), 0);
            EXPECT_LE(item->getPositionY(), 0.2f * kH + 6);
            EXPECT_TRUE(item->ySpeed == 2 || item->ySpeed == 4 || item->ySpeed == 6);
        }
    }
}

}  // namespace
