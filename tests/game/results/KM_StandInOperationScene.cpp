// The test operation: two tools, then the same ending as every real operation.
#include "tests/game/results/KM_StandInOperationScene.h"

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "game/app/AppGlobals.h"
#include "game/app/GameRefArray.h"
#include "game/dialogs/ToolItemInfoClass.h"
#include "game/dialogs/UI_CheerfulBalloon.h"
#include "game/dialogs/UI_Congratulations.h"
#include "game/dialogs/UI_DialogFrame.h"
#include "game/dialogs/UI_GameToolsResultDialog.h"
#include "game/hall/KM_DisplayScene.h"
#include "game/ui/TQBgLayer.h"

namespace {
// Plays a whole operation in miniature, with each stage started by the delegate call that ends the
// one before. Using the last tool opens the balloons, their end opens the congratulations dialog,
// its OK button brings back the tools book, and the book's report replaces the scene. The layer is
// the delegate of all three, so it has to stay in the running scene until that last step.
constexpr const char* kToolPictures[KM_StandInOperationScene::kToolCount] = {"ui_js_25.png", "ui_js_26.png"};
}

engine::Scene* KM_StandInOperationScene::scene() {
    engine::Scene* result = engine::Scene::create();
    if (!result) return nullptr;
    // A missing background or layer is skipped, so the caller still gets a scene.
    if (TQBgLayer* background = TQBgLayer::layerWithFile("ui_face.jpg")) result->addChild(background, -1);
    if (KM_StandInOperationScene* layer = create()) result->addChild(layer, 0);
    return result;
}

KM_StandInOperationScene* KM_StandInOperationScene::create() {
    return engine::createAutoreleased<KM_StandInOperationScene>();
}

bool KM_StandInOperationScene::init() {
    if (!TQIAPScene::init()) return false;
    const float W = kSizeDevice.width;
    const float H = kSizeDevice.height;

    tools = GameRefArray::create();
    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(0, 0);
    addChild(menu, 1);
    for (int i = 0; i < kToolCount; ++i) {
        ToolItemInfoClass* record = ToolItemInfoClass::create();
        record->setFileNameStr(kToolPictures[i]);
        record->setWinCoins(kToolCoins[i]);
        // The records go in before the book is given the array below, in the same order as the
        // buttons, so one index serves both.
        tools->addObject(record);

        engine::MenuItemImage* button = engine::MenuItemImage::create(
            kToolPictures[i], kToolPictures[i], [this, i](engine::Ref*) { useTool(i); });
        if (button) {
            button->setPosition(W * (i == 0 ? 0.3f : 0.7f), H * 0.5f);
            menu->addChild(button);
            toolButtons[i] = button;
        }
    }
    toolsBook = UI_GameToolsResultDialog::AddToolsResultDialogToParentNode(this, engine::Vec2(W - 60, H - 80), tools.get());
    if (toolsBook) toolsBook->setGameToolsResultDialogDelegate(this);
    return true;
}

engine::MenuItem* KM_StandInOperationScene::getToolButton(int index) const {
    return index >= 0 && index < kToolCount ? toolButtons[index] : nullptr;
}

void KM_StandInOperationScene::useTool(int index) {
    // A used tool is refused, so usedCount counts different tools and cannot pass 2, and the
    // ending opens once.
    if (index < 0 || index >= kToolCount || toolUsed[index]) return;
    toolUsed[index] = true;
    // Hidden and not removed, because this runs inside the button's own callback and toolButtons
    // keeps the pointer.
    if (toolButtons[index]) toolButtons[index]->setVisible(false);
    if (toolsBook) toolsBook->setHavedUsedToolItemIndex(index);
    // The first tool makes the count 1 and returns here; the second makes it 2 and goes on to the
    // ending.
    if (++usedCount < kToolCount) return;

    if (toolsBook) toolsBook->closeResultDialog();
    UI_CheerfulBalloon* balloons = UI_CheerfulBalloon::create();
    if (balloons) balloons->setCheerfulBalloonDelegate(this);
    UI_DialogFrame::openOnRunningScene(balloons, 160);
}

void KM_StandInOperationScene::CheerfulBalloonActionEnd() {
    // The false form shows only the done button, so the ending continues through
    // okCongratulationsAlert.
    UI_Congratulations* done = UI_Congratulations::create(false);
    if (done) done->setCongratulationsDelegate(this);
    UI_DialogFrame::openOnRunningScene(done, 150);
}

void KM_StandInOperationScene::okCongratulationsAlert() {
    if (toolsBook) toolsBook->showDialog(true);
}

void KM_StandInOperationScene::closeCongratulationsAlert() {}

void KM_StandInOperationScene::onAllToolsHavedUsed() {
    if (leaving) return;
    // Set before the scene is replaced, so a repeated report cannot build a second result scene.
    leaving = true;
    engine::Director::instance().replaceScene(KM_DisplayScene::scene(nullptr, nullptr, nullptr));
}
