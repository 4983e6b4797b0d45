// The title scene: start opens the hall, the mini-game button pushes the mini-game menu
// (which pops back), the music switch, its layout and its host calls.
#include "engine/services/AudioEngine.h"
#include "game/hall/KM_HallScene.h"
#include "game/hall/KM_StartScene.h"
#include "game/minigames/framework/MiniGameMainPage.h"
#include "game/ui/TQ3355kSprite.h"
#include "game/ui/TQAddShortcutSprite.h"
#include "game/ui/TQBgLayer.h"
#include "game/ui/TQMoreAppsSprite.h"
#include "tests/game/hall/HallTestSupport.h"

using namespace engine;
using namespace halltest;

namespace {

// Each test starts from openTitle, which makes the title the first scene, so the scene stack holds
// one entry before a button is pressed.
class StartSceneTest : public HallTest {
protected:
    // The layer is looked up in the shown scene because scene() returns the scene around it, not
    // the layer itself. The result is null if that scene has no direct child of this type. One
    // frame has already run on return, so later step counts start after it.
    KM_StartScene* openTitle() {
        runFirst(KM_StartScene::scene());
        return shownLayer<KM_StartScene>();
    }
};

// Compares only the end of the path, so the folder does not matter: "x/ui_music_1.png" is 16
// characters, the name 14, and the comparison starts at 2. The length test must come first,
// because the subtraction is unsigned and would wrap for a shorter path. A null node counts as an
// empty path.
bool showsPicture(Node* node, const std::string& name) {
    const std::string file = node ? node->getPictureFile() : std::string();
    return file.size() >= name.size() && file.compare(file.size() - name.size(), name.size(), name) == 0;
}

TEST_F(StartSceneTest, StartReplacesTheTitleWithTheHallAtOnce) {
    KM_StartScene* title = openTitle();
    ASSERT_NE(title, nullptr);
    step(50);  // the start button has come to rest
    tapNode(title->getStartItem());
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"sub_button.mp3"});
    step();
    // Asks the running scene itself, not shownLayer, which would also accept a hall that a
    // transition is still bringing in. That is what proves "at once".
    EXPECT_NE(layerOf<KM_HallScene>(Director::instance().getRunningScene()), nullptr);
    // A stack of one shows that the title was replaced, not covered by a pushed scene.
    EXPECT_EQ(Director::instance().getSceneStackSize(), 1u);
}

TEST_F(StartSceneTest, StartWorksWhileTheButtonIsStillSlidingIn) {
    KM_StartScene* title = openTitle();
    step(30);  // 0.5 s: on its way
    MenuItemImage* start = title->getStartItem();
    // The two bounds are the button's start, 1.5 * 640 = 960, and its resting place, 0.73 * 640 =
    // 467.2. Being strictly between them proves the tap below hits a moving button.
    EXPECT_LT(start->getPositionX(), 1.5f * 640);
    EXPECT_GT(start->getPositionX(), 0.73f * 640);
    tapNode(start);
    step();
    EXPECT_NE(layerOf<KM_HallScene>(Director::instance().getRunningScene()), nullptr);
}

TEST_F(StartSceneTest, MiniGameButtonPushesTheMenuAndClosingItReturnsToTheTitle) {
    KM_StartScene* title = openTitle();
    // Building the title has already recorded a showAD(false), so the list is cleared to leave
    // only what the button press causes.
    bridge->clearRecordedCalls();
    tapNode(title->getMiniItem());
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"sub_button.mp3"});
    // The menu, built first, hides the banner.
    EXPECT_EQ(hostCalls(), (std::vector<std::string>{"showAD(false)", "logFlurryEvent(MiniGamesFromStart)",
                                                     "logFlurryTimedEvent(MiniGames)"}));
    step();
    EXPECT_EQ(Director::instance().getSceneStackSize(), 2u);
    MiniGameMainPage* menu = shownLayer<MiniGameMainPage>();
    ASSERT_NE(menu, nullptr);
    // The title has stopped running but stays on the stack beneath the menu, so the pointer can
    // still be used after the menu closes.
    EXPECT_FALSE(title->isRunning());

    menu->closeMainPage(nullptr);
    // At 60 frames a second 0.6 s is 36 frames, which leaves four to spare.
    step(40);  // the menu leaves 0.6 s after the close
    EXPECT_EQ(Director::instance().getSceneStackSize(), 1u);
    // Comparing pointers proves that the same title came back, not a newly built one.
    EXPECT_EQ(shownLayer<KM_StartScene>(), title);
    EXPECT_TRUE(title->isRunning());
}

TEST_F(StartSceneTest, MusicSwitchStopsAndRestartsTheMusicAndSurvivesANewTitle) {
    KM_StartScene* title = openTitle();
    GameSharedService* shared = GameSharedService::getGameInstance();
    // The rest of the test depends on starting with music on, since toMusic only flips the current
    // state.
    ASSERT_TRUE(shared->getIsPlayMusic());
    EXPECT_TRUE(showsPicture(title->getMusicItem(), "ui_music_1.png"));

    title->toMusic(nullptr);
    EXPECT_FALSE(shared->getIsPlayMusic());
    EXPECT_EQ(audio->callsOf("stopMusic").size(), 1u);
    EXPECT_TRUE(showsPicture(title->getMusicItem(), "ui_music_3.png"));
    // The normal and the pressed picture change together: 1 and 2 while music is on, 3 and 4 while
    // it is off.
    EXPECT_TRUE(showsPicture(title->getMusicItem()->getSelectedImage(), "ui_music_4.png"));

    // Off to the hall and back: the new title shows the "off" pictures.
    title->toStart(nullptr);
    step();
    // The first title was replaced by the hall, so its pointer must not be used from here on; it
    // is fetched again below.
    Director::instance().replaceScene(KM_StartScene::scene());
    step();
    title = shownLayer<KM_StartScene>();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(showsPicture(title->getMusicItem(), "ui_music_3.png"));
    // The audio record has not been cleared since set-up, so this covers the first title, the hall
    // and the new title: none of them started the music.
    EXPECT_TRUE(audio->callsOf("playMusic").empty());

    title->toMusic(nullptr);
    EXPECT_TRUE(shared->getIsPlayMusic());
    std::vector<AudioCall> plays = audio->callsOf("playMusic");
    // An assertion that stops the test, because the next lines read plays[0].
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_NE(plays[0].path.find("game.mp3"), std::string::npos);
    EXPECT_TRUE(plays[0].loop);
    EXPECT_TRUE(showsPicture(title->getMusicItem(), "ui_music_1.png"));
    EXPECT_TRUE(showsPicture(title->getMusicItem()->getSelectedImage(), "ui_music_2.png"));
    // One sound for each of the three presses: music off, start, music on.
    EXPECT_EQ(effectsPlayed().size(), 3u);
}

TEST_F(StartSceneTest, HidesTheBannerWhenBuilt) {
    openTitle();
    // The whole list is compared, so any further host call made while the title is built would
    // fail here too.
    EXPECT_EQ(hostCalls(), std::vector<std::string>{"showAD(false)"});
}

class StartSceneTallTest : public StartSceneTest {
protected:
    // Replaces the base set-up instead of adding to it, so the world is opened once, at 640 x
    // 1137.78, a 9:16 window.
    void SetUp() override { setUpWorld(640, 1137.78f); }
};

TEST_F(StartSceneTallTest, TitleGrowsInAndTheStartButtonComesToRest) {
    KM_StartScene* title = openTitle();
    ASSERT_NE(title, nullptr);
    Sprite* name = title->getTitleSprite();
    EXPECT_FLOAT_EQ(name->getScale(), 0.01f);
    EXPECT_EQ(name->getOpacity(), 0);
    MenuItemImage* start = title->getStartItem();
    // 960 is 1.5 * 640, so the button waits beyond the right edge.
    EXPECT_FLOAT_EQ(start->getPositionX(), 960);

    step(18);  // 0.3 s: the start button has not moved yet
    EXPECT_FLOAT_EQ(start->getPositionX(), 960);
    step(32);  // 0.83 s
    // The resting place is a share of the window: 0.73 * 640 = 467.2 and 0.28 * 1137.78 = 318.58.
    EXPECT_NEAR(start->getPositionX(), 467.2f, 0.01f);
    EXPECT_NEAR(start->getPositionY(), 318.58f, 0.01f);
    EXPECT_GT(name->getOpacity(), 0);
    EXPECT_LT(name->getScale(), 1.0f);
    step(12);  // 1.03 s
    EXPECT_EQ(name->getOpacity(), 255);
    EXPECT_FLOAT_EQ(name->getScale(), 1.0f);
    // The top edge is tested through the bounding box, which already includes scale and anchor;
    // 1024 is 0.9 * 1137.78.
    Rect box = name->getBoundingBox();
    EXPECT_NEAR(box.origin.y + box.size.height, 1024, 0.01f);
    EXPECT_NEAR(box.origin.x + box.size.width / 2, 320, 0.01f);
}

TEST_F(StartSceneTallTest, ButtonsSitInTheirCornersAndLayersInTheirOrder) {
    KM_StartScene* title = openTitle();
    ASSERT_NE(title, nullptr);
    const float W = 640, H = 1137.78f;

    Rect mini = title->getMiniItem()->getBoundingBox();
    EXPECT_NEAR(mini.origin.x, 0, 0.01f);
    EXPECT_NEAR(mini.origin.y, 0, 0.01f);

    MenuItemImage* music = title->getMusicItem();
    const Size m = music->getContentSize();
    // The distance from the corner is 0.7 of the button's own size, so the expected place follows
    // the picture if its size changes.
    EXPECT_NEAR(music->getPositionX(), W - 0.7f * m.width, 0.01f);
    EXPECT_NEAR(music->getPositionY(), H - 0.7f * m.height, 0.01f);

    ASSERT_NE(title->getMoreAppsSprite(), nullptr);
    EXPECT_FALSE(title->getMoreAppsSprite()->isVisible());
    ASSERT_NE(title->getPartnerSprite(), nullptr);
    const float partnerW = title->getPartnerSprite()->getContentSize().width;
    EXPECT_NEAR(title->getPartnerSprite()->getPositionX(), W - partnerW / 2, 0.01f);
    // The partner sprite is level with the middle of the mini-game button, so its height depends
    // on that button's picture.
    EXPECT_NEAR(title->getPartnerSprite()->getPositionY(), mini.size.height / 2, 0.01f);
    ASSERT_NE(title->getShortcutSprite(), nullptr);
    EXPECT_NEAR(title->getShortcutSprite()->getPositionX(),
                title->getPartnerSprite()->getPositionX() - 140, 0.01f);
    EXPECT_NEAR(title->getShortcutSprite()->getPositionY(),
                title->getPartnerSprite()->getPositionY(), 0.01f);

    // The privacy item may be null, and its place is checked only when it exists.
    if (MenuItem* privacy = title->getPrivacyItem()) {
        Rect box = privacy->getBoundingBox();
        EXPECT_NEAR(box.origin.x, 0, 0.01f);
        EXPECT_NEAR(box.origin.y + box.size.height, H, 0.01f);
    }

    // Background, main layer, mini-game, music, start, title (the title drawn last).
    Scene* scene = Director::instance().getRunningScene();
    const std::vector<Node*>& children = scene->getChildren();
    ASSERT_EQ(children.size(), 6u);
    EXPECT_NE(dynamic_cast<TQBgLayer*>(children[0]), nullptr);
    EXPECT_EQ(children[0], title->getBgLayer());
    // The title object is itself one of the scene's children; its other layers are its siblings,
    // not its children.
    EXPECT_EQ(children[1], title);
    EXPECT_EQ(children[2], title->getMiniGameLayer());
    EXPECT_EQ(children[3], title->getMusicLayer());
    EXPECT_EQ(children[4], title->getStartLayer());
    EXPECT_EQ(children[5], title->getTitleLayer());
}

}  // namespace
