// The add-shortcut prompt: the offer counter, building the pop-up on the overlay root, and
// the pop-up's accept and close buttons.
#include "game/ui/TQAddShortcut.h"

#include <cfloat>
#include <climits>

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/services/NotificationCenter.h"
#include "game/app/GameSettingsKeys.h"
#include "game/app/GameSharedService.h"
#include "game/app/QXFacades.h"
#include "game/ui/TQPopLayer.h"

using namespace engine;

namespace {

constexpr const char* kPanelPicture = "shortcut/ui_tkt.png";
constexpr const char* kClosePicture = "shortcut/ui_gb.png";
constexpr const char* kOkNormal = "shortcut/ui_btn_1.png";
constexpr const char* kOkPressed = "shortcut/ui_btn_2.png";

// The item alone in a menu at `at` on `panel`; null (logged by the engine) without picture.
Menu* addButtonMenu(Sprite* panel, MenuItemImage* item, const Vec2& at) {
    if (!item) return nullptr;
    Menu* menu = Menu::create(item, nullptr);
    if (!menu) return nullptr;
    item->setPosition(0, 0);
    menu->setPosition(at);
    panel->addChild(menu);
    return menu;
}

}  // namespace

// --- the pop-up layer ---------------------------------------------------------------------

Scene* TQAddShortcutLayer::scene() {
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    if (TQAddShortcutLayer* layer = TQAddShortcutLayer::create()) scene->addChild(layer, 0);
    return scene;
}

bool TQAddShortcutLayer::init() {
    if (!Layer::init()) return false;
    delegate = nullptr;
    winSize = Director::instance().getWinSize();

    if (LayerColor* black = LayerColor::create(Color4B(0, 0, 0, 0), winSize.width, winSize.height)) {
        black->setPosition(0, 0);
        addChild(black);
        black->runAction(FadeTo::create(0.2f, 150));
    }

    popLayer = TQUI::TQPopLayer::create();
    if (!popLayer) {
        logError("TQAddShortcutLayer: no modal layer; the prompt is not shown");
        return false;
    }
    popLayer->setIsSelfDismiss(false);
    addChild(popLayer);

    panel = Sprite::create(kPanelPicture);
    if (!panel) {
        logError("TQAddShortcutLayer: no panel picture; the prompt is not shown");
        return false;
    }
    panel->setPosition(winSize.width / 2, winSize.height / 2);
    addChild(panel);
    panel->setScale(0);
    panel->runAction(ScaleTo::create(0.2f, 1.0f));

    const Vec2 centre = panel->getAnchorPointInPoints();
    closeItem = MenuItemImage::create(kClosePicture, kClosePicture, this,
                                      menu_selector(TQAddShortcutLayer::menuCloseCallback));
    closeMenu = addButtonMenu(panel, closeItem, centre + Vec2(236, 268));
    okItem = MenuItemImage::create(kOkNormal, kOkPressed, this, menu_selector(TQAddShortcutLayer::menuDoneCallback));
    okMenu = addButtonMenu(panel, okItem, centre + Vec2(0, -165));
    if (!closeMenu || !okMenu) {
        logError("TQAddShortcutLayer: a button picture is missing; the prompt is not shown");
        return false;
    }
    return true;
}

void TQAddShortcutLayer::onEnter() { Layer::onEnter(); }

void TQAddShortcutLayer::menuCloseCallback(Ref*) {
    if (delegate) delegate->onRemoveDialog();
}

void TQAddShortcutLayer::menuDoneCallback(Ref*) {
    // Closing removes this layer; it must live until the handler returns.
    RefPtr<TQAddShortcutLayer> keepAlive(this);
    QXAD::logFlurryEvent(QXAnalyticsEvents::Click3355kOK);
    QXSpread::addToScreen();
    NotificationCenter::instance().postNotification(GameNotifications::NOTIFICATION_HIDE_ADD_SHORTCURT_MENU);
    writeSetting(GameKeys::UDK_HAS_3355K_SHORTCUT, true);
    menuCloseCallback(nullptr);
}

// --- the singleton --------------------------------------------------------------------------

TQAddShortcut* TQAddShortcut::getInstance() {
    static TQAddShortcut* instance = new TQAddShortcut();
    return instance;
}

bool TQAddShortcut::isDialogShown() const { return dialogNode && dialogNode->getParent(); }

bool TQAddShortcut::hasShortcut() { return readSetting(GameKeys::UDK_HAS_3355K_SHORTCUT); }

void TQAddShortcut::showDialog(bool force) {
    // A pop-up whose overlay root went away with the world is no longer open.
    if (dialogNode && !dialogNode->getParent()) {
        dialogNode = nullptr;
        dialogLayer = nullptr;
    }
    if (dialogNode || hasShortcut()) return;

    const int stored = readSetting(GameKeys::UDK_RESUME_APP_NUM);
    const int count = stored == INT_MAX ? 1 : stored + 1;  // a damaged huge value starts over
    writeSetting(GameKeys::UDK_RESUME_APP_NUM, count);
    if (count % kOfferPeriod != 0 && !force) return;
    if (!force) QXAD::logFlurryEvent(QXAnalyticsEvents::AutoDisplay3355kInterstitial);

    // Built on the next frame, outside the caller's handler; a second request before then
    // only replaces this one.
    Scheduler::instance().schedule(schedule_selector(TQAddShortcut::_showDialog), this, 0, 0, 0, false);
}

void TQAddShortcut::_showDialog(float) {
    if (isDialogShown()) return;
    Node* root = GameSharedService::getGameInstance()->getNotificationRootNode();
    if (!root) {
        logWarning("TQAddShortcut: no overlay root; the prompt is not shown");
        return;
    }
    TQAddShortcutLayer* layer = TQAddShortcutLayer::create();
    Node* node = layer ? Node::create() : nullptr;
    if (!node) {
        logWarning("TQAddShortcut: the prompt could not be built");
        return;
    }
    layer->setDelegate(this);
    node->addChild(layer);
    visitNode(node);
    // The overlay root itself never enters the stage, so its children are entered by hand.
    node->onEnter();
    node->onEnterTransitionDidFinish();
    root->addChild(node, 0);
    dialogNode = node;
    dialogLayer = layer;
}

void TQAddShortcut::onRemoveDialog() {
    if (!dialogNode) return;
    RefPtr<Node> node = dialogNode;
    dialogNode = nullptr;
    dialogLayer = nullptr;
    node->removeAllChildren();
    if (node->isRunning()) {
        node->onExitTransitionDidStart();
        node->onExit();
    }
    node->removeFromParentAndCleanup(true);
}

void TQAddShortcut::visitNode(Node* node) {
    if (!node) return;
    node->setGlobalZOrder(FLT_MAX);
    for (Node* child : node->getChildren()) visitNode(child);
}
