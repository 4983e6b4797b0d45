// The scene base: the back key asks for the exit confirmation; the shared buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameUiTestSupport.h"
#include "engine/actions/Action.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "game/minigames/framework/MiniGameMainPage.h"
#include "game/minigames/framework/MiniGameSharedService.h"
#include "game/ui/TQIAPScene.h"

namespace {

using gameuitest::GameUiTest;

// Puts the scene base on stage and checks that its back key and its shared buttons end up as
// recorded host calls or as a pushed mini-game menu. The fixture writes the pictures first,
// because a button without its picture is not built. Tests that look at several actions clear the
// recorded calls in between, so each check sees its own calls only. The prop record and the
// practice flag are global state shared with the menu.
class SceneBaseTest : public GameUiTest {
protected:
    void SetUp() override {
        GameUiTest::SetUp();
        addPicture("common/privacy.png", 40, 40);
        addPicture("common/ui_gift.png", 50, 50);
        addPicture("ui_battery_icon.png", 30, 30);
        addPicture("MiniGames/UICommon/bg.png", 320, 568);
        addPicture("MiniGames/UICommon/guanbi1.png", 40, 40);
        addPicture("MiniGames/UICommon/guanbi2.png", 40, 40);
        addPicture("MiniGames/UICommon/bar1.png", 320, 50);
        base = TQIAPScene::create();
        scene->addChild(base);
        step();
    }
    TQIAPScene* base = nullptr;
};

TEST_F(SceneBaseTest, BackKeyAsksOnlyForTheExitConfirmation) {
    EXPECT_TRUE(base->isKeypadEnabled());
    auto& dispatcher = engine::EventDispatcher::instance();
    dispatcher.dispatchKey(engine::KeyCode::Back, true);
    // Press and release are both sent, and the single recorded call shows that one full key stroke
    // asks once.
    dispatcher.dispatchKey(engine::KeyCode::Back, false);
    EXPECT_EQ(hostMethods(), std::vector<std::string>{"showExitConfirmDlg"});
    EXPECT_EQ(bridge->recordedCalls()[0].classPath, "com/plexa2d/morvane/template/QXJni");
    // This is the JNI signature of a method without arguments that returns nothing.
    EXPECT_EQ(bridge->recordedCalls()[0].signature, "()V");
    step();
    // The key only asks the host; the scene stack stays as it was until something else acts.
    EXPECT_EQ(engine::Director::instance().getRunningScene(), scene);
    EXPECT_EQ(engine::Director::instance().getSceneStackSize(), 1u);

    bridge->clearRecordedCalls();
    for (auto code : {engine::KeyCode::Backspace, engine::KeyCode::Menu, engine::KeyCode::Enter}) {
        dispatcher.dispatchKey(code, true);
        dispatcher.dispatchKey(code, false);
    }
    EXPECT_TRUE(hostMethods().empty());
}

TEST_F(SceneBaseTest, BackKeyIsHeardOnlyOnStage) {
    // Once off the stage the layer must no longer be called for keys.
    base->removeFromParent();
    engine::EventDispatcher::instance().dispatchKey(engine::KeyCode::Back, true);
    EXPECT_TRUE(hostMethods().empty());
}

TEST_F(SceneBaseTest, PrivacyAndBatteryButtonsReachTheHost) {
    engine::MenuItemImage* privacy = base->addPrivacyPolicyButton(base);
    ASSERT_NE(privacy, nullptr);
    auto* menu = dynamic_cast<engine::Menu*>(privacy->getParent());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getParent(), base);
    // With the menu at the origin of the base, an item's position can be given directly in scene
    // coordinates, as the tap below relies on.
    EXPECT_EQ(menu->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(menu->getLocalZOrder(), 0);
    EXPECT_NE(privacy->getPictureFile().find("common/privacy.png"), std::string::npos);
    // Through the touch path: the item placed at (100, 1000).
    privacy->setPosition(100, 1000);
    tap(100, 1000);
    EXPECT_EQ(hostMethods(), std::vector<std::string>{"showPrivacyPolicy"});

    bridge->clearRecordedCalls();
    engine::MenuItemImage* battery = base->addBatteryButton(base);
    ASSERT_NE(battery, nullptr);
    // Activates the item directly, since the touch path has been covered by the privacy button.
    battery->activate();
    EXPECT_EQ(hostMethods(), std::vector<std::string>{"showChargingBoostAlert"});
}

TEST_F(SceneBaseTest, GiftButtonPulsesForever) {
    engine::MenuItemImage* gift = base->addMiniGameButton(base);
    ASSERT_NE(gift, nullptr);
    EXPECT_FLOAT_EQ(gift->getScaleX(), 0.1f);
    step(6);  // 0.1 s: at the top of the first beat
    EXPECT_NEAR(gift->getScaleX(), 1.2f, 0.02f);
    step(18);  // 0.4 s: the beat is over, resting at 1.0
    EXPECT_NEAR(gift->getScaleX(), 1.0f, 0.02f);
    // This brings the total to 6 + 18 + 126 = 150 frames, or 2.5 s, which is 2.4 s after the first
    // peak. The wider tolerance allows for timing that has drifted over that many frames.
    step(60 * 2 + 6);  // into the second cycle
    EXPECT_NEAR(gift->getScaleX(), 1.2f, 0.05f);
    // The whole pulse is one repeating action, so beats do not pile up on the item.
    EXPECT_EQ(gift->getNumberOfRunningActions(), 1u);
}

TEST_F(SceneBaseTest, MissingPictureGivesNoButton) {
    std::filesystem::remove(root / "package" / "common" / "ui_gift.png");
    // Empties the texture cache, so that a texture loaded earlier cannot stand in for the deleted
    // file.
    engine::TextureCache::instance().removeAllTextures();
    size_t children = base->getChildrenCount();
    EXPECT_EQ(base->addMiniGameButton(base), nullptr);
    // A failed button must not leave an empty menu behind in the parent.
    EXPECT_EQ(base->getChildrenCount(), children);
    EXPECT_EQ(base->addPrivacyPolicyButton(nullptr), nullptr);
}

TEST_F(SceneBaseTest, GiftButtonPushesTheMenuWithThePropRecordClearedAndClosingReturns) {
    // A record is set first; without it the null check after the activation would prove nothing.
    MiniGameSharedService::getGameInstance()->setPropInfoNode(MiniGamePropInfo::create());
    engine::MenuItemImage* gift = base->addMiniGameButton(base);
    ASSERT_NE(gift, nullptr);
    gift->activate();
    EXPECT_EQ(MiniGameSharedService::getGameInstance()->getPropInfoNode(), nullptr);
    step();
    engine::Director& director = engine::Director::instance();
    EXPECT_EQ(director.getSceneStackSize(), 2u);
    engine::Scene* menuScene = director.getRunningScene();
    ASSERT_NE(menuScene, scene);
    EXPECT_TRUE(isMiniGamePractice);

    // The back key on the menu asks for the exit confirmation too, and the menu stays.
    engine::EventDispatcher::instance().dispatchKey(engine::KeyCode::Back, true);
    EXPECT_EQ(hostMethods().back(), "showExitConfirmDlg");
    EXPECT_EQ(director.getSceneStackSize(), 2u);

    // Its close button pops it 0.6 s later; the pushing scene runs again with its base in place.
    tap(640 - 20, 1136 - 20);
    // 40 frames are about 0.67 s, just past the delay of 0.6 s.
    step(40);
    EXPECT_EQ(director.getSceneStackSize(), 1u);
    EXPECT_EQ(director.getRunningScene(), scene);
    EXPECT_TRUE(base->isRunning());
}

TEST_F(SceneBaseTest, MenuWithKeepFlagLeavesThePropRecord) {
    MiniGamePropInfo* record = MiniGamePropInfo::create();
    MiniGameSharedService::getGameInstance()->setPropInfoNode(record);
    // The second argument keeps the record, unlike opening the menu through the gift button, which
    // clears it. The scene is built but not run, so the reference here is what holds it.
    engine::RefPtr<engine::Scene> menu = MiniGameMainPage::scene(4, true);
    EXPECT_EQ(MiniGameSharedService::getGameInstance()->getPropInfoNode(), record);
    EXPECT_EQ(record->getBoxNum(), 1);
    // The service is a shared instance, so the record is taken out again at the end of the test.
    MiniGameSharedService::getGameInstance()->setPropInfoNode(nullptr);
    EXPECT_EQ(globle_GameId, -1);
}

}  // namespace
