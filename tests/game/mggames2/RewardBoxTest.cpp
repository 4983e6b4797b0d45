// The reward box pop-up: the prize box, the opening, the prize's key and the done button.
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "engine/services/SettingsStore.h"
#include "game/minigames/framework/MiniGamePropInfo.h"
#include "game/minigames/games/rewardbox/MiniGameBoxScene.h"
#include "tests/game/support/MiniGameTestSupport.h"

using minigametest::MgGames2Test;

// Opens the prize scene on a stack of known depth, since the result shows in how many scenes the
// done button removes. SetUp places the prize record in the shared service and two scenes on the
// stack, and open pushes the box scene as the third. A tapped box goes through kMoving and
// kShowing to kDoneEnabled, and DoneProcess acts only in the last of these. A win then leaves one
// scene and a loss leaves two.
class RewardBoxTest : public MgGames2Test {
protected:
    void SetUp() override {
        // The base fixture is set up first, because the shared service and the director are used
        // right after it.
        MgGames2Test::SetUp();
        MiniGamePropInfo* prize = MiniGamePropInfo::create();
        prize->setPicName("MiniGames/UICommon/congrat.png");
        prize->setKeyName("PROP_MAGNET_OWNED");
        MiniGameSharedService::getGameInstance()->setPropInfoNode(prize);
        // Two scenes underneath, so that a won box can return past the screen that offered it.
        run(engine::Scene::create());
        engine::Director::instance().pushScene(engine::Scene::create());
        step(1);
    }
    void TearDown() override {
        // The service outlives a single test, so the record is cleared before the base fixture is
        // taken down.
        MiniGameSharedService::getGameInstance()->setPropInfoNode(nullptr);
        MgGames2Test::TearDown();
    }

    MiniGameBoxScene* open(int boxes) {
        engine::Scene* scene = MiniGameBoxScene::scene(boxes);
        // A null scene must not reach the director, so it is handed back for the caller's
        // assertion to report.
        if (!scene) return nullptr;
        engine::Director::instance().pushScene(scene);
        step(30);  // the panel has grown
        return gametest::firstChildOf<MiniGameBoxScene>(scene);
    }

    MiniGameBoxScene* box = nullptr;
};

TEST_F(RewardBoxTest, AWonBoxShowsThePrizeSetsItsKeyAndReturnsTwoScenes) {
    box = open(1);
    ASSERT_NE(box, nullptr);
    // Box tags start at 10, so a single box can only be the winning one.
    EXPECT_EQ(box->prizeBoxTag, 10);
    ASSERT_EQ(box->boxItems.size(), 1u);
    tapNode(box->boxItems[0]);
    EXPECT_EQ(box->openState, MiniGameBoxScene::kMoving);
    EXPECT_TRUE(box->isWon);
    EXPECT_EQ(box->boxMenu, nullptr) << "the other boxes are gone";
    step(60);
    EXPECT_EQ(box->openState, MiniGameBoxScene::kShowing);
    EXPECT_TRUE(gametest::showsPicture(box->verdictSprite, "congrat.png"));
    EXPECT_NE(box->prizeSprite, nullptr);
    // A new store reads the file again, so the key is seen only if the scene has really written it
    // out.
    EXPECT_TRUE(engine::SettingsStore(settingsPath).getBoolForKey("PROP_MAGNET_OWNED", false)) << "written and flushed";

    ASSERT_NE(box->doneItem, nullptr);
    box->DoneProcess(box->doneItem);
    EXPECT_EQ(engine::Director::instance().getSceneStackSize(), 3u) << "done waits for its delay";
    step(120);
    EXPECT_EQ(box->openState, MiniGameBoxScene::kDoneEnabled);
    box->DoneProcess(box->doneItem);
    // The second call stands for a double tap; the two scenes of a win must be removed once.
    box->DoneProcess(box->doneItem);
    EXPECT_EQ(engine::Director::instance().getSceneStackSize(), 1u);
}

TEST_F(RewardBoxTest, ALostBoxSaysSorryWritesNothingAndReturnsOneScene) {
    box = open(3);
    ASSERT_NE(box, nullptr);
    EXPECT_GE(box->prizeBoxTag, 10);
    EXPECT_LE(box->prizeBoxTag, 12);
    ASSERT_EQ(box->boxItems.size(), 3u);
    engine::MenuItemImage* other = nullptr;
    // Any box but the winning one will do; with tags 10 to 12 and the prize at 11 the loop ends on
    // 12.
    for (auto* item : box->boxItems)
        if (item->getTag() != box->prizeBoxTag) other = item;
    ASSERT_NE(other, nullptr);
    tapNode(other);
    // 60 frames bring the verdict and 120 more pass the delay of the done button.
    step(60 + 120);
    EXPECT_FALSE(box->isWon);
    EXPECT_TRUE(gametest::showsPicture(box->verdictSprite, "sorry.png"));
    EXPECT_EQ(box->prizeSprite, nullptr);
    EXPECT_FALSE(engine::SettingsStore(settingsPath).getBoolForKey("PROP_MAGNET_OWNED", false));
    box->DoneProcess(box->doneItem);
    EXPECT_EQ(engine::Director::instance().getSceneStackSize(), 2u);
}

TEST_F(RewardBoxTest, AWinWithoutAPrizeRecordGivesNothingAndTheLastSceneIsNeverPopped) {
    MiniGameSharedService::getGameInstance()->setPropInfoNode(nullptr);
    // Popping the spare scene and replacing the other leaves the box scene alone on the stack, so
    // there is nothing beneath it to return to.
    engine::Director::instance().popScene();
    step(1);
    engine::Scene* scene = MiniGameBoxScene::scene(1);
    ASSERT_NE(scene, nullptr);
    engine::Director::instance().replaceScene(scene);
    step(30);
    box = gametest::firstChildOf<MiniGameBoxScene>(scene);
    ASSERT_NE(box, nullptr);
    tapNode(box->boxItems[0]);
    step(200);
    EXPECT_TRUE(box->isWon);
    // The box still counts as won, but without a record there is no picture to show.
    EXPECT_EQ(box->prizeSprite, nullptr);
    box->DoneProcess(box->doneItem);
    step(1);
    EXPECT_EQ(engine::Director::instance().getSceneStackSize(), 1u);
    EXPECT_EQ(engine::Director::instance().getRunningScene(), scene);
}
