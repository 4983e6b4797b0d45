// The door-and-patient chooser.
#include "game/hall/SelectLevelAndPeopleLayer.h"

#include "engine/actions/Actions.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/MenuItemLabel.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameSharedService.h"
#include "game/hall/KM_HallScene.h"
#include "game/ui/TQPopLayer.h"

using namespace engine;

namespace {

constexpr int kChoiceCount = 4;

// Callers test the result for null before they use it.
LabelTTF* textLabel(const std::string& text) {
    return LabelTTF::create(text, SelectLevelAndPeopleLayer::kFontName, SelectLevelAndPeopleLayer::kFontSize, Size(),
                            TextHAlignment::Center, TextVAlignment::Top);
}

// Four text items "<format> 1" to "<format> 4" tagged 1 to 4, in a column (first on top).
Menu* choiceMenu(const char* format, SelectLevelAndPeopleLayer* target, SEL_MenuHandler handler) {
    // Starts empty and is filled one by one, so a label or item that fails costs only its own row.
    Menu* menu = Menu::create();
    for (int i = 1; i <= kChoiceCount; ++i) {
        // The format needs exactly one %d: "Level %d" with i = 2 gives "Level 2".
        LabelTTF* label = textLabel(engine::format(format, i));
        MenuItemLabel* item = label ? MenuItemLabel::create(label, target, handler) : nullptr;
        if (!item) continue;
        // The tag is the choice itself, which the handlers read back as the index. It follows i
        // and not the row, so if item 2 were missing the others would still report 1, 3 and 4.
        item->setTag(i);
        menu->addChild(item);
    }
    // Has to come after the loop, since it arranges the items the menu holds at that moment.
    menu->alignItemsVerticallyWithPadding(20);
    return menu;
}

}  // namespace

Scene* SelectLevelAndPeopleLayer::scene() {
    Scene* scene = Scene::create();
    if (SelectLevelAndPeopleLayer* layer = create()) scene->addChild(layer, 0);
    return scene;
}

SelectLevelAndPeopleLayer* SelectLevelAndPeopleLayer::create() {
    return createAutoreleased<SelectLevelAndPeopleLayer>();
}

SelectLevelAndPeopleLayer::~SelectLevelAndPeopleLayer() = default;

void SelectLevelAndPeopleLayer::onEnter() { Node::onEnter(); }

bool SelectLevelAndPeopleLayer::init() {
    if (!Layer::init()) return false;
    windowSize = Director::instance().getWinSize();
    const float W = windowSize.width, H = windowSize.height;

    popLayer = TQUI::TQPopLayer::create();
    // The modal layer is the one part init cannot do without. A missing panel, button or label is
    // worked around below.
    if (!popLayer) {
        logError("SelectLevelAndPeopleLayer: the modal layer could not be made");
        return false;
    }
    popLayer->setIsSelfDismiss(false);
    addChild(popLayer);

    panel = Sprite::create("ui_tck_1.png");
    if (!panel) {
        // The lists still work on an empty panel.
        logWarning("SelectLevelAndPeopleLayer: panel picture missing, using an empty one");
        panel = Sprite::create();
    }
    panel->setPosition(W / 2, H / 2);
    addChild(panel);
    // Starts at nothing and grows to full size in 0.2 s. The lists, labels and buttons are
    // children of the panel and grow with it.
    panel->setScale(0);
    panel->runAction(ScaleTo::create(0.2f, 1.0f));
    // The middle of the panel in its own coordinates, from which the controls are offset. A 600 x
    // 800 panel gives (300, 400) and puts the close button at (548, 724). An empty panel has no
    // size, so c is (0, 0) and the offsets alone place the controls.
    const Vec2 c(panel->getContentSize().width / 2, panel->getContentSize().height / 2);

    closeItem = MenuItemImage::create("ui_tsjm_button_1.png", "ui_tsjm_button_2.png", this,
                                      menu_selector(SelectLevelAndPeopleLayer::menuCloseCallback));
    // Without its pictures the item is null and no menu is added; the lists and the done button do
    // not depend on it.
    if (Menu* menu = Menu::create(closeItem, nullptr); menu && closeItem) {
        menu->setPosition(c + Vec2(248, 324));
        panel->addChild(menu);
    }

    // Both lists use the tags 1 to 4, so a tag alone does not tell a door from a patient. The
    // separate handlers do.
    doorMenu = choiceMenu("Level %d", this, menu_selector(SelectLevelAndPeopleLayer::menuSelectLevelCallback));
    doorMenu->setPosition(c + Vec2(-120, 100));
    panel->addChild(doorMenu);
    peopleMenu = choiceMenu("People %d", this, menu_selector(SelectLevelAndPeopleLayer::menuSelectPeopleCallback));
    peopleMenu->setPosition(c + Vec2(100, 100));
    panel->addChild(peopleMenu);

    GameSharedService* shared = GameSharedService::getGameInstance();
    // Starting from the current values means that pressing done without a choice hands those same
    // values on.
    doorIndex = shared->getCurrentDoorIndex();
    doorLabel = textLabel(engine::format("level index: %d", doorIndex));
    if (doorLabel) {
        doorLabel->setPosition(c + Vec2(-30, -80));
        panel->addChild(doorLabel);
    }
    peopleIndex = shared->getPeopleIndex();
    peopleLabel = textLabel(engine::format("people index: %d", peopleIndex));
    if (peopleLabel) {
        peopleLabel->setPosition(c + Vec2(-30, -140));
        panel->addChild(peopleLabel);
    }

    doneItem = MenuItemImage::create("ui_wc_1.png", "ui_wc_2.png", this,
                                     menu_selector(SelectLevelAndPeopleLayer::menuDoneCallback));
    if (Menu* menu = Menu::create(doneItem, nullptr); menu && doneItem) {
        menu->setPosition(c + Vec2(-10, -240));
        panel->addChild(menu);
    }
    return true;
}

// Changes only this layer's own copy and the label: tapping "Level 3" sets doorIndex to 3 and
// shows "level index: 3". The shared service learns of it in menuDoneCallback, so the player can
// change the choice freely until then.
void SelectLevelAndPeopleLayer::menuSelectLevelCallback(Ref* sender) {
    Node* item = dynamic_cast<Node*>(sender);
    if (!item) return;
    doorIndex = item->getTag();
    if (doorLabel) doorLabel->setString(engine::format("level index: %d", doorIndex));
}

void SelectLevelAndPeopleLayer::menuSelectPeopleCallback(Ref* sender) {
    Node* item = dynamic_cast<Node*>(sender);
    if (!item) return;
    peopleIndex = item->getTag();
    if (peopleLabel) peopleLabel->setString(engine::format("people index: %d", peopleIndex));
}

// Shares the finished flag with menuCloseCallback, so whichever runs first wins and a second tap
// on either button does nothing.
void SelectLevelAndPeopleLayer::menuDoneCallback(Ref*) {
    if (finished) return;
    finished = true;
    GameSharedService* shared = GameSharedService::getGameInstance();
    // Both choices are stored before the hall scene is created, so they are already in place while
    // it is being built.
    shared->setNewDoorIndex(doorIndex);
    shared->setNewPeopleIndex(peopleIndex);
    Director::instance().replaceScene(KM_HallScene::scene());
}

// Leaves without writing to the shared service, so choices made in the lists are dropped along
// with the layer.
void SelectLevelAndPeopleLayer::menuCloseCallback(Ref*) {
    if (finished) return;
    finished = true;
    // The parent may hold the last reference to this layer. Without this one, the removal could
    // destroy the object while its own method is still running.
    RefPtr<SelectLevelAndPeopleLayer> keep(this);
    removeFromParentAndCleanup(true);
}
