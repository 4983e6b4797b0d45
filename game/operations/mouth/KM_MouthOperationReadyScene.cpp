// The mouth preparation scene: background and the way back to the hall.
#include "game/operations/mouth/KM_MouthOperationReadyScene.h"

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/services/AudioEngine.h"
#include "game/app/AppGlobals.h"
#include "game/hall/KM_HallScene.h"
#include "game/ui/TQBgLayer.h"

using namespace engine;

Scene* KM_MouthOperationReadyScene::scene() {
    Scene* scene = Scene::create();
    if (TQBgLayer* background = TQBgLayer::layerWithFile("ui_nose.jpg")) scene->addChild(background, 0);
    if (KM_MouthOperationReadyScene* layer = KM_MouthOperationReadyScene::create())
        scene->addChild(layer, 1);
    else
        logError("KM_MouthOperationReadyScene: the scene layer could not be built");
    return scene;
}

KM_MouthOperationReadyScene* KM_MouthOperationReadyScene::create() { return createAutoreleased<KM_MouthOperationReadyScene>(); }

bool KM_MouthOperationReadyScene::init() {
    if (!TQIAPScene::init()) return false;
    backButton = MenuItemImage::create("ui_tsjm_button_1.png", "ui_tsjm_button_2.png", this,
                                       menu_selector(KM_MouthOperationReadyScene::backToHall));
    if (backButton) {
        const Size size = backButton->getContentSize();
        backButton->setPosition(size.width / 2, kSizeDevice.height - size.height / 2);
        Menu* menu = Menu::create(backButton, nullptr);
        menu->setAnchorPoint(Vec2(0, 0));
        menu->setPosition(0, 0);
        addChild(menu, 10);
    }
    return true;
}

void KM_MouthOperationReadyScene::backToHall(Ref*) {
    AudioEngine::instance().playEffect("sub_button.mp3");
    Director::instance().replaceScene(KM_HallScene::scene());
}
