// The close button and title of the skeleton trial scenes.
#include "game/devscenes/DevSceneChrome.h"

#include <utility>

#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"

void addCloseButtonAndTitle(engine::Layer* layer, std::function<void(engine::Ref*)> onClose) {
    engine::Director& director = engine::Director::instance();
    const engine::Size visible = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();

    // The callback is moved into the item, so onClose must not be used after this call.
    engine::MenuItemImage* closeItem =
        engine::MenuItemImage::create("CloseNormal.png", "CloseSelected.png", std::move(onClose));
    if (closeItem) {
        const engine::Size size = closeItem->getContentSize();
        // Half the button's size in from the right and bottom edges puts its centre where the
        // picture touches both. With a zero origin, a width of 960 and a 40 by 40 button, that is
        // (940, 20).
        closeItem->setPosition(
            engine::Vec2(origin.x + visible.width - size.width / 2, origin.y + size.height / 2));
        engine::Menu* menu = engine::Menu::createWithItem(closeItem);
        // With the menu at the layer's origin, the item's position can be read as layer
        // coordinates.
        menu->setPosition(engine::Vec2());
        layer->addChild(menu, 1);
    }

    engine::Label* title = engine::Label::createWithTTF("Hello World", "fonts/Marker Felt.ttf", 24);
    if (title) {
        // The centre sits one title height below the top edge: at a height of 640 and a 30-high
        // title, y is 610. A missing font leaves the close button in place.
        title->setPosition(engine::Vec2(origin.x + visible.width / 2,
                                        origin.y + visible.height - title->getContentSize().height));
        layer->addChild(title, 1);
    }
}
