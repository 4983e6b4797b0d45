// The age-number menu trial scene.
#include "game/devscenes/HelloWorld.h"

#include <cstdlib>
#include <vector>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemLabel.h"
#include "engine/scene/Scene.h"
#include "game/app/QXAD.h"

namespace {

// Each text serves twice: it is the label shown and, read as a number, the tag of its menu item.
const char* const kAgeTexts[] = {"01", "03", "06", "12", "18", "22", "26", "29", "30"};

}  // namespace

engine::Scene* HelloWorld::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (HelloWorld* layer = HelloWorld::create()) scene->addChild(layer, 0);
    return scene;
}

HelloWorld::~HelloWorld() = default;

bool HelloWorld::init() {
    // Nothing is built on a layer whose base could not be set up; the false result makes creation
    // fail, and createScene then returns an empty scene.
    if (!Layer::init()) return false;
    QXAD::showAD(false);

    const engine::Size visible = engine::Director::instance().getVisibleSize();
    std::vector<engine::MenuItem*> items;
    for (const char* text : kAgeTexts) {
        engine::LabelTTF* label = engine::LabelTTF::create(text, "", 32, engine::Size(), engine::TextHAlignment::Left,
                                                           engine::TextVAlignment::Top);
        // The lambda calls the virtual handler through this, so an override in a derived class
        // receives the presses. The raw pointer relies on the item living under this layer, by way
        // of the menu.
        engine::MenuItemLabel* item =
            engine::MenuItemLabel::create(label, [this](engine::Ref* sender) { menuSelectAgeCallback(sender); });
        if (!item) continue;  // the label's failure is logged where it happened
        // All items share one handler, so the tag is what tells them apart. The leading zero is
        // dropped: "06" gives 6 and "30" gives 30.
        item->setTag(std::atoi(text));
        items.push_back(item);
    }
    engine::Menu* menu = engine::Menu::createWithArray(items);
    // Spacing is worked out once all items are in the menu, so a skipped item closes up the row
    // instead of leaving a gap.
    menu->alignItemsHorizontallyWithPadding(20);
    // Centred, 40 units below the top of the visible height: a 960 by 640 area gives (480, 600).
    menu->setPosition(engine::Vec2(visible.width / 2, visible.height - 40));
    addChild(menu, 0);

    scheduleUpdate();

    engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
    // Returning true claims the touch, so its later events also belong to this listener, which
    // sets no handlers for them.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void HelloWorld::update(float) {}

void HelloWorld::menuSelectAgeCallback(engine::Ref*) {}

void HelloWorld::menuCloseCallback(engine::Ref*) { engine::Director::instance().end(); }

void HelloWorld::menuConditionCallback(engine::Ref*) {}

void HelloWorld::testFunc(engine::Node*) {}

void HelloWorld::createPrincess(int) {}
