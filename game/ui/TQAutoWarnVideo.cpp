// The watch-a-video bar: requests merged into one build or removal on the next frame, the
// slide in and out, and its buttons.
#include "game/ui/TQAutoWarnVideo.h"

#include <cfloat>

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "engine/scheduler/Scheduler.h"
#include "game/app/GameSharedService.h"
#include "game/app/QXFacades.h"

using namespace engine;

TQAutoWarnVideo* TQAutoWarnVideo::getInstance() {
    static TQAutoWarnVideo* instance = new TQAutoWarnVideo();
    return instance;
}

bool TQAutoWarnVideo::isWarnShown() const { return warnNode && warnNode->getParent(); }

void TQAutoWarnVideo::dropDetachedBar() {
    if (!warnNode || warnNode->getParent()) return;
    warnNode = nullptr;
    warnBar = nullptr;
    playItem = nullptr;
    closeMenu = nullptr;
    slidingOut = false;
    videoRequest.reset();
}

void TQAutoWarnVideo::showWarnVideo() {
    dropDetachedBar();
    logDebug("TQAutoWarnVideo::showWarnVideo (%s)", warnNode ? "already shown" : "on the next frame");
    if (warnNode) return;
    // Scheduling the same call-back again before the next frame only replaces it.
    Scheduler::instance().schedule(schedule_selector(TQAutoWarnVideo::_showWarnVideo), this, 0, 0, 0, false);
}

void TQAutoWarnVideo::_showWarnVideo(float) {
    if (getManuallyCloseWarn()) return;
    dropDetachedBar();
    if (warnNode) return;
    Node* root = GameSharedService::getGameInstance()->getNotificationRootNode();
    if (!root) {
        logWarning("TQAutoWarnVideo: no overlay root; the bar is not shown");
        return;
    }
    Sprite* bar = Sprite::create("awv/bar.png");
    Node* node = bar ? Node::create() : nullptr;
    if (!node) {
        logWarning("TQAutoWarnVideo: no bar picture; the bar is not shown");
        return;
    }
    QXAD::logFlurryEvent(QXAnalyticsEvents::DisplayAutoVideoButton);

    const Size window = Director::instance().getWinSize();
    const Size size = bar->getContentSize();
    bar->setAnchorPoint(Vec2(1, 0.5f));
    bar->setPosition(window.width + size.width, window.height / 2);
    bar->runAction(MoveBy::create(kSlideSeconds, Vec2(-size.width, 0)));
    node->addChild(bar);

    playItem = MenuItemImage::create("awv/f1.png", "awv/f2.png", this,
                                     menu_selector(TQAutoWarnVideo::menuPlayVideoCallback));
    if (playItem) {
        Menu* menu = Menu::create(playItem, nullptr);
        menu->setPosition(size.width / 2 + 24, size.height / 2);
        bar->addChild(menu);
    }
    if (Sprite* highlight = Sprite::create("awv/bar1.png")) {
        highlight->setAnchorPoint(Vec2(0, 0));
        highlight->setPosition(0, 0);
        highlight->runAction(
            RepeatForever::create(Sequence::create(FadeIn::create(0.2f), FadeOut::create(0.2f), nullptr)));
        bar->addChild(highlight);
    }
    // Only the host closes the bar: the close button is kept but neither drawn nor touched.
    if (MenuItemImage* closeItem = MenuItemImage::create("awv/x1.png", "awv/x2.png", this,
                                                         menu_selector(TQAutoWarnVideo::menuCloseCallback))) {
        closeMenu = Menu::create(closeItem, nullptr);
        closeMenu->setPosition(142, 127);
        bar->addChild(closeMenu);
        closeMenu->setVisible(false);
    }

    visitNode(node);
    // The overlay root never enters the stage itself, so its children are entered by hand.
    node->onEnter();
    node->onEnterTransitionDidFinish();
    root->addChild(node, 1);
    warnNode = node;
    warnBar = bar;
    slidingOut = false;
}

void TQAutoWarnVideo::removeWarn() {
    dropDetachedBar();
    logDebug("TQAutoWarnVideo::removeWarn (%s)", warnNode ? "on the next frame" : "no bar shown");
    if (!warnNode) return;
    Scheduler::instance().schedule(schedule_selector(TQAutoWarnVideo::_removeWarnSchedule), this, 0, 0, 0, false);
}

void TQAutoWarnVideo::_removeWarnSchedule(float) {
    dropDetachedBar();
    // A second request during the slide-out must not remove the bar twice.
    if (!warnNode || !warnBar || slidingOut) return;
    slidingOut = true;
    warnBar->runAction(Sequence::create(MoveBy::create(kSlideSeconds, Vec2(warnBar->getContentSize().width, 0)),
                                        CallFunc::create([this] { _removeWarn(); }), nullptr));
}

void TQAutoWarnVideo::_removeWarn() {
    if (!warnNode) return;
    RefPtr<Node> node = warnNode;
    warnNode = nullptr;
    warnBar = nullptr;
    playItem = nullptr;
    closeMenu = nullptr;
    slidingOut = false;
    videoRequest.reset();
    node->removeAllChildren();
    if (node->isRunning()) {
        node->onExitTransitionDidStart();
        node->onExit();
    }
    node->removeFromParentAndCleanup(true);
}

void TQAutoWarnVideo::menuPlayVideoCallback(Ref*) {
    QXAD::logFlurryEvent(QXAnalyticsEvents::ClickAutoVideoButton);
    videoRequest.start();
}

void TQAutoWarnVideo::menuCloseCallback(Ref*) {
    QXAD::logFlurryEvent(QXAnalyticsEvents::ClickAutoVideoCloseButton);
    removeWarn();
}

void TQAutoWarnVideo::visitNode(Node* node) {
    if (!node) return;
    node->setGlobalZOrder(FLT_MAX);
    for (Node* child : node->getChildren()) visitNode(child);
}
