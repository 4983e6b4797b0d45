// The add-to-home-screen button: grow-in, pulse, tap and the shrink after acceptance.
#include "game/ui/TQAddShortcutSprite.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "game/app/GameSettingsKeys.h"
#include "game/app/QXFacades.h"
#include "game/ui/TQAddShortcut.h"

using namespace engine;

namespace {
constexpr const char* kButtonPicture = "shortcut/add_2_screen.png";
}

TQAddShortcutSprite* TQAddShortcutSprite::create() { return createAutoreleased<TQAddShortcutSprite>(); }

bool TQAddShortcutSprite::init() {
    if (!Node::init()) return false;
    shortcutItem = MenuItemImage::create(kButtonPicture, kButtonPicture, this,
                                         menu_selector(TQAddShortcutSprite::openAddShortcutDiglog));
    if (shortcutItem) {
        Menu* menu = Menu::create(shortcutItem, nullptr);
        menu->setPosition(0, 0);
        addChild(menu);
        shortcutItem->setPosition(0, 0);
        shortcutItem->setScale(0);
        shortcutItem->runAction(Sequence::create(DelayTime::create(0.5f), ScaleTo::create(0.2f, 1.1f),
                                                 ScaleTo::create(0.2f, 1.0f), nullptr));
        shortcutItem->runAction(RepeatForever::create(
            Sequence::create(DelayTime::create(2.0f), ScaleTo::create(0.1f, 1.2f), ScaleTo::create(0.1f, 1.0f),
                             ScaleTo::create(0.1f, 0.8f), ScaleTo::create(0.1f, 1.0f), nullptr)));
        if (TQAddShortcut::getInstance()->hasShortcut()) shortcutItem->setVisible(false);
    }
    NotificationCenter::instance().addObserver(this, callfuncO_selector(TQAddShortcutSprite::hideAddShortcutMenu),
                                               GameNotifications::NOTIFICATION_HIDE_ADD_SHORTCURT_MENU);
    return true;
}

TQAddShortcutSprite::~TQAddShortcutSprite() {
    NotificationCenter::instance().removeObserver(this, GameNotifications::NOTIFICATION_HIDE_ADD_SHORTCURT_MENU);
}

const Size& TQAddShortcutSprite::getContentSize() {
    return shortcutItem ? shortcutItem->getContentSize() : Node::getContentSize();
}

void TQAddShortcutSprite::openAddShortcutDiglog(Ref*) {
    AudioEngine::instance().playEffect("sub_button.mp3");
    QXAD::logFlurryEvent(QXAnalyticsEvents::Display3355kInterstitial);
    TQAddShortcut::getInstance()->showDialog(true);
}

void TQAddShortcutSprite::hideAddShortcutMenu(Ref*) {
    if (!shortcutItem) return;
    shortcutItem->stopAllActions();
    shortcutItem->runAction(ScaleTo::create(0.3f, 0.0f));
}
