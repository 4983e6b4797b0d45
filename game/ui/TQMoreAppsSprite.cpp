// The more-apps button: its pulse and its tap.
#include "game/ui/TQMoreAppsSprite.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/services/AudioEngine.h"
#include "game/app/QXFacades.h"

using namespace engine;

TQMoreAppsSprite* TQMoreAppsSprite::create() { return createAutoreleased<TQMoreAppsSprite>(); }

// Even without its pictures the node counts as initialised, so create still gives callers a node;
// the other methods check moreItem for that case.
bool TQMoreAppsSprite::init() {
    if (!Node::init()) return false;
    moreItem = MenuItemImage::create("common/ui_btnn_1.png", "common/ui_btnn_2.png", this,
                                     menu_selector(TQMoreAppsSprite::toMore));
    if (!moreItem) return true;  // logged by the engine; an empty node stands in its place
    moreItem->setPosition(0, 0);
    Menu* menu = Menu::create(moreItem, nullptr);
    menu->setAnchorPoint(Vec2(0, 0));
    menu->setPosition(0, 0);
    addChild(menu);
    // One round takes 2.4 seconds: four scale steps of 0.1 each, then a rest of 2. The scales are
    // absolute and end at 1.0, so repeating the round does not make the button drift in size.
    moreItem->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.1f, 1.2f), ScaleTo::create(0.1f, 1.0f), ScaleTo::create(0.1f, 0.8f),
                         ScaleTo::create(0.1f, 1.0f), DelayTime::create(2.0f), nullptr)));
    return true;
}

const Size& TQMoreAppsSprite::getContentSize() {
    return moreItem ? moreItem->getContentSize() : Node::getContentSize();
}

void TQMoreAppsSprite::toMore(Ref*) {
    AudioEngine::instance().playEffect("sub_button.mp3");
    QXSpread::showMoreApp();
}

// Asks for the host's current answer at each call, and hides the button again when there is
// nothing to show.
void TQMoreAppsSprite::setMoreAppsMenu(float) {
    if (moreItem) moreItem->setVisible(QXAD::hasMoreApps());
}
