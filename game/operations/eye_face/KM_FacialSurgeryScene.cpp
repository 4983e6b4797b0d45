// The face operation scene: background and the way back to the hall.
#include "game/operations/eye_face/KM_FacialSurgeryScene.h"

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/services/AudioEngine.h"
#include "game/app/AppGlobals.h"
#include "game/hall/KM_HallScene.h"
#include "game/ui/TQBgLayer.h"

using namespace engine;

Scene* KM_FacialSurgeryScene::scene() {
    Scene* scene = Scene::create();
    if (TQBgLayer* background = TQBgLayer::layerWithFile("ui_face.jpg")) scene->addChild(background, 0);
    if (KM_FacialSurgeryScene* layer = KM_FacialSurgeryScene::create())
        scene->addChild(layer, 1);
    else
        logError("KM_FacialSurgeryScene: the scene layer could not be built");
    return scene;
}

KM_FacialSurgeryScene* KM_FacialSurgeryScene::create() { return createAutoreleased<KM_FacialSurgeryScene>(); }

bool KM_FacialSurgeryScene::init() {
    if (!TQIAPScene::init()) return false;
    backButton = MenuItemImage::create("ui_tsjm_button_1.png", "ui_tsjm_button_2.png", this,
                                       menu_selector(KM_FacialSurgeryScene::backToHall));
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

void KM_FacialSurgeryScene::backToHall(Ref*) {
    AudioEngine::instance().playEffect("sub_button.mp3");
    Director::instance().replaceScene(KM_HallScene::scene());
}
