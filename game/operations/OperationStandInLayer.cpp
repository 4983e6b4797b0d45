// The treatment scenes' shared stand-in layer: its background and its button back to the hall.
#include "game/operations/OperationStandInLayer.h"

#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/services/AudioEngine.h"
#include "game/app/AppGlobals.h"
#include "game/hall/KM_HallScene.h"
#include "game/ui/TQBgLayer.h"

using namespace engine;

// Puts a cover picture at the bottom of a scene and builds a layer whose one button, in the top
// left corner, plays a click and replaces the running scene with a new hall.
void OperationStandInLayer::addBackground(Scene* scene, const char* backgroundFile) {
    if (TQBgLayer* background = TQBgLayer::layerWithFile(backgroundFile)) scene->addChild(background, 0);
}

bool OperationStandInLayer::init() {
    if (!TQIAPScene::init()) return false;
    backButton = MenuItemImage::create("ui_tsjm_button_1.png", "ui_tsjm_button_2.png", this,
                                       menu_selector(OperationStandInLayer::backToHall));
    if (backButton) {
        const Size size = backButton->getContentSize();
        // Half the button's size is the offset from each edge, so a button of 100 by 60 sits at
        // (50, height - 30), flush with the corner.
        backButton->setPosition(size.width / 2, kSizeDevice.height - size.height / 2);
        Menu* menu = Menu::create(backButton, nullptr);
        menu->setAnchorPoint(Vec2(0, 0));
        // With the menu at the origin, the button's position counts from the layer's own corner.
        menu->setPosition(0, 0);
        addChild(menu, 10);
    }
    return true;
}

void OperationStandInLayer::backToHall(Ref*) {
    AudioEngine::instance().playEffect("sub_button.mp3");
    Director::instance().replaceScene(KM_HallScene::scene());
}
