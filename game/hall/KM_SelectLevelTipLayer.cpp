// The door tip scene: layout by door, the delayed start into the door's first scene, and the
// way back to the hall.
#include "game/hall/KM_SelectLevelTipLayer.h"

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/services/AudioEngine.h"
#include "game/app/AppGlobals.h"
#include "game/app/QXFacades.h"
#include "game/dialogs/UI_DialogFrame.h"
#include "game/dialogs/UI_LevelTipDialog.h"
#include "game/hall/KM_HallScene.h"
#include "game/operations/eye_face/KM_EyeOperationReadyScene.h"
#include "game/operations/eye_face/KM_FacialSurgeryScene.h"
#include "game/operations/mouth/KM_MouthOperationReadyScene.h"
#include "game/operations/nose/KM_NoseOperationReadyScene.h"
#include "game/ui/TQBgLayer.h"

using namespace engine;

namespace {

// Sizes both picture tables and sets the upper bound in isDoor. A further door needs a larger
// count, a picture in each table and a case in firstSceneOfDoor, which does not use this constant.
constexpr int kDoorCount = 4;
constexpr float kStartDelay = 0.6f;
constexpr int kLevelTipZOrder = 150;

// Tip and title pictures of doors 1 to 4.
const char* const kTipPictures[kDoorCount] = {"ui_tsjm_2.png", "ui_tsjm_4.png", "ui_tsjm_6.png",
                                              "ui_tsjm_8.png"};
// Both tables are indexed by door - 1, so door 3 reads index 2: tip "ui_tsjm_6.png" and title
// "ui_tsjm_5.png".
const char* const kTitlePictures[kDoorCount] = {"ui_tsjm_1.png", "ui_tsjm_3.png", "ui_tsjm_5.png",
                                                "ui_tsjm_7.png"};

// Must hold before a table is indexed: door 0 would give index -1 and door 5 index 4, both outside
// the arrays.
bool isDoor(int door) { return door >= 1 && door <= kDoorCount; }

// With the menu at the origin, an item's position counts directly in the coordinates of the layer
// that gets the menu. The null ends the argument list, so callers check the item before they pass
// it.
Menu* menuAtOrigin(MenuItem* item) {
    Menu* menu = Menu::create(item, nullptr);
    menu->setAnchorPoint(Vec2(0, 0));
    menu->setPosition(0, 0);
    return menu;
}

}  // namespace

// The button and dialog layers are siblings of the main layer, not its children, so init can only
// create them and this factory has to place them. Drawing order is background 0, main layer 1,
// buttons 2, dialogs 5.
Scene* KM_SelectLevelTipLayer::scene(int door) {
    Scene* scene = Scene::create();
    if (TQBgLayer* background = TQBgLayer::layerWithFile("ui_tsjm_bg.jpg")) scene->addChild(background, 0);
    KM_SelectLevelTipLayer* layer = KM_SelectLevelTipLayer::create(door);
    // The caller still gets a scene here, with at most the background in it, so a returned scene
    // does not prove that the layer was built.
    if (!layer) {
        logError("tip scene: the layer for door %d could not be built", door);
        return scene;
    }
    scene->addChild(layer, 1);
    scene->addChild(layer->pendingBackLayer, 2);
    scene->addChild(layer->pendingStartLayer, 2);
    scene->addChild(layer->pendingDialogLayer, 5);
    layer->pendingBackLayer = nullptr;
    layer->pendingStartLayer = nullptr;
    layer->pendingDialogLayer = nullptr;
    return scene;
}

KM_SelectLevelTipLayer* KM_SelectLevelTipLayer::create(int door) {
    return createAutoreleased<KM_SelectLevelTipLayer>(door);
}

bool KM_SelectLevelTipLayer::init(int doorNumber) {
    if (!TQIAPScene::init()) return false;
    QXAD::showAD(false);

    door = doorNumber;
    // loadCB runs once, about 0.1 s later, instead of inside init.
    scheduleOnce(schedule_selector(KM_SelectLevelTipLayer::loadCB), 0.1f);

    // These come before the buttons because the start and back menus are added to them further
    // down, while no scene holds the layers yet.
    pendingBackLayer = Layer::create();
    pendingStartLayer = Layer::create();
    pendingDialogLayer = Layer::create();
    backLayer = pendingBackLayer;
    startLayer = pendingStartLayer;
    dialogLayer = pendingDialogLayer;

    const float W = kSizeDevice.width, H = kSizeDevice.height;
    // A wrong door is no failure: init goes on, skips the tip and title, and still returns true.
    if (!isDoor(door)) logWarning("tip scene: door %d is outside 1..4; no door is shown", door);

    if (isDoor(door)) {
        tipSprite = Sprite::create(kTipPictures[door - 1]);
        if (tipSprite) {
            tipSprite->setPosition(0.5f * W, 0.42f * H);
            addChild(tipSprite, 0);
        }
    }
    topBarSprite = Sprite::create("ui_tsjm_top.png");
    if (topBarSprite) {
        // The anchor is the middle of the top edge, so placing it at H hangs the bar from the top
        // of the screen.
        topBarSprite->setAnchorPoint(Vec2(0.5f, 1));
        topBarSprite->setPosition(0.5f * W, H);
        const float width = topBarSprite->getContentSize().width;
        // Stretches only the width: a 640 wide picture on a 960 wide screen gets scale 1.5 and
        // keeps its height. The test avoids a division by zero.
        if (width > 0) topBarSprite->setScaleX(W / width);
        addChild(topBarSprite, 1);
    }
    if (isDoor(door)) {
        titleSprite = Sprite::create(kTitlePictures[door - 1]);
        if (titleSprite) {
            // A provisional place. The final height depends on the start button, which does not
            // exist yet.
            titleSprite->setPosition(0.5f * W, 0.5f * H);
            addChild(titleSprite, 2);
        }
    }

    startButton = MenuItemImage::create("ui_tsjm_button_3.png", "ui_tsjm_button_3.png", this,
                                        menu_selector(KM_SelectLevelTipLayer::clickStart));
    if (startButton) {
        const Size size = startButton->getContentSize();
        // Half the button's size in from the right and top edges: a 100 x 80 button on a 640 x 960
        // screen goes to (590, 920).
        startButton->setPosition(W - size.width / 2, H - size.height / 2);
        startLayer->addChild(menuAtOrigin(startButton));
    }
    backButton = MenuItemImage::create("ui_tsjm_button_1.png", "ui_tsjm_button_2.png", this,
                                       menu_selector(KM_SelectLevelTipLayer::goBack));
    if (backButton) {
        const Size size = backButton->getContentSize();
        backButton->setPosition(size.width / 2, H - size.height / 2);
        backLayer->addChild(menuAtOrigin(backButton));
    }

    // The title sits on the buttons' row.
    if (titleSprite) {
        // With an 80 high start button and H = 960 the title lands at y = 920, level with that
        // button. Without the button s is 0 and the title is placed at H itself.
        const float s = startButton ? startButton->getContentSize().height : 0;
        titleSprite->setPosition(0.5f * W, H - s / 2);
    }
    return true;
}

void KM_SelectLevelTipLayer::onEnter() { TQIAPScene::onEnter(); }

void KM_SelectLevelTipLayer::loadCB(float) { QXSpread::loadChartBoost(false); }

// Disabling the button keeps further taps from asking for another start during the pause. The
// leaving flag stays false until goStart has a scene, so goBack can still win in the meantime.
void KM_SelectLevelTipLayer::clickStart(Ref*) {
    if (leaving) return;
    if (startButton) startButton->setEnabled(false);
    scheduleOnce(schedule_selector(KM_SelectLevelTipLayer::goStart), kStartDelay);
}

void KM_SelectLevelTipLayer::goStart(float) {
    if (leaving) return;
    Scene* next = firstSceneOfDoor(door);
    if (!next) return;  // logged; back stays usable
    // Set only once the next scene exists. Setting it before the null check would make goBack
    // return early and leave the player stuck here.
    leaving = true;
    if (backButton) backButton->setEnabled(false);
    Director::instance().replaceScene(next);
}

void KM_SelectLevelTipLayer::goBack(Ref*) {
    if (leaving) return;
    leaving = true;
    // A start still pending must not fire on the scene being replaced.
    unschedule(schedule_selector(KM_SelectLevelTipLayer::goStart));
    AudioEngine::instance().playEffect("sub_button.mp3");
    Director::instance().replaceScene(KM_HallScene::scene());
}

// The z-order counts only inside dialogLayer. The dialog covers the buttons because that layer
// itself sits at 5 in the scene, above their 2.
void KM_SelectLevelTipLayer::showAlert() {
    if (!dialogLayer) return;
    UI_DialogFrame::open(dialogLayer, UI_LevelTipDialog::create(), kLevelTipZOrder);
}

// The scene is built by this call, so goStart creates it only after the pause, and going back
// during the pause never builds it.
Scene* KM_SelectLevelTipLayer::firstSceneOfDoor(int door) {
    switch (door) {
        case 1: return KM_NoseOperationReadyScene::scene();
        case 2: return KM_EyeOperationReadyScene::scene();
        case 3: return KM_MouthOperationReadyScene::scene();
        case 4: return KM_FacialSurgeryScene::scene();
        default:
            logWarning("tip scene: door %d is outside 1..4; nothing to open", door);
            return nullptr;
    }
}
