// The mini-game menu's scene: for now a background and a close button that pops it.
#include "game/minigames/framework/MiniGameMainPage.h"

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/AppGlobals.h"
#include "game/app/QXJniCalls.h"
#include "game/minigames/framework/MiniGameSharedService.h"

engine::Scene* MiniGameMainPage::scene(int, bool keepProp) {
    if (!keepProp) MiniGameSharedService::getGameInstance()->setPropInfoNode(nullptr);
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    MiniGameMainPage* page = MiniGameMainPage::create();
    if (page) scene->addChild(page);
    return scene;
}

bool MiniGameMainPage::init() {
    if (!engine::Layer::init()) return false;
    setKeypadEnabled(true);
    isMiniGamePractice = true;
    engine::logDebug("MiniGameMainPage: the game list is not built yet; showing the close button only");

    const float W = kMiniGameSizeDevice.width;
    const float H = kMiniGameSizeDevice.height;
    if (engine::Sprite* background = engine::Sprite::create("MiniGames/UICommon/bg.png")) {
        background->setPosition(W / 2, H / 2);
        addChild(background, 0);
    }
    engine::MenuItemImage* close = engine::MenuItemImage::create(
        "MiniGames/UICommon/guanbi1.png", "MiniGames/UICommon/guanbi2.png", this,
        menu_selector(MiniGameMainPage::closeMainPage));
    if (close) {
        close->setPosition(W - close->getContentSize().width / 2, H - close->getContentSize().height / 2);
        engine::Menu* menu = engine::Menu::create(close, nullptr);
        if (menu) {
            menu->setPosition(0, 0);
            addChild(menu, 1, kCloseMenuTag);
        }
    }
    return true;
}

void MiniGameMainPage::closeMainPage(engine::Ref*) {
    engine::Director::instance().popScene();
}

void MiniGameMainPage::onKeyPressed(engine::KeyCode code, engine::Event*) {
    if (code == engine::KeyCode::Back) showExitConfirmDlgJNI();
}
