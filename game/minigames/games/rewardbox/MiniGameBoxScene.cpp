// The reward box pop-up: the boxes, the opening, the prize and the done button.
#include "game/minigames/games/rewardbox/MiniGameBoxScene.h"

#include <algorithm>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/core/Color.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/SettingsStore.h"
#include "game/app/AppGlobals.h"
#include "game/app/QXAD.h"
#include "game/minigames/framework/MiniGamePopLayer.h"
#include "game/minigames/framework/MiniGameSharedService.h"
#include "game/minigames/framework/MiniGameUtil.h"
#include "game/ui/KW_BonusLayer.h"

using namespace engine;

namespace {

// Shows one to three closed boxes on a panel, lets the player open one and grants the held prize
// if its tag matches one drawn beforehand. init builds the panel and the hidden done button;
// scene() then sets boxCount and calls InitBox, which needs both. A tap in OpenBox fixes the
// outcome and starts a chain of states that update advances by counting frames: moving, opening,
// showing, done enabled. Only in that last state does DoneProcess leave the screen.
std::string commonPicture(const char* name) { return MiniGameUtil::getUICommonPath(name); }

// These counts mirror action times at 60 frames per second: 30 frames are the 0.5 s of the box's
// move and of the five-picture opening, and 120 are kResultSeconds. Changing one side alone lets a
// state end before or after its animation.
constexpr int kMoveFrames = 30, kOpenFrames = 30, kShowFrames = 120;
constexpr float kResultSeconds = 2.0f;

}  // namespace

Scene* MiniGameBoxScene::scene(int boxCount) {
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    MiniGameBoxScene* layer = create();
    if (!layer) {
        logError("MiniGameBoxScene: the box screen could not be made");
        return nullptr;
    }
    if (boxCount < 1 || boxCount > 3) {
        logWarning("MiniGameBoxScene: %d boxes asked for; showing %d", boxCount, std::clamp(boxCount, 1, 3));
        // A request for 0 boxes becomes 1 and one for 5 becomes 3, which keeps to the counts
        // InitBox has positions and draws for.
        boxCount = std::clamp(boxCount, 1, 3);
    }
    layer->boxCount = boxCount;
    layer->InitBox();
    scene->addChild(layer, 0);
    return scene;
}

bool MiniGameBoxScene::init() {
    QXAD::showAD(false);
    // The plain layer's initialisation: this screen leaves the back key off.
    if (!Layer::init()) return false;  // NOLINT(bugprone-parent-virtual-call)
    const Size size = kMiniGameSizeDevice;

    popLayer = MINIGAMEUI::MiniGamePopLayer::create();
    if (!popLayer) return false;
    popLayer->setIsSelfDismiss(false);
    MiniGameUtil::scaleLayerToLeftbottom(popLayer, kMiniGameSizeDevice);
    popLayer->setColor(Color3B(0, 0, 0));
    // The backdrop starts transparent and darkens to 150 of 255, so what lies below stays faintly
    // visible.
    popLayer->setOpacity(0);
    popLayer->runAction(FadeTo::create(0.3f, 150));
    addChild(popLayer);

    boxBar = Sprite::create(commonPicture("boxBar.png"));
    if (!boxBar) {
        logError("MiniGameBoxScene: no panel picture");
        return false;
    }
    boxBar->setPosition(size.width / 2, size.height / 2);
    barSize = boxBar->getContentSize();

    if (Sprite* choose = Sprite::create(commonPicture("choose.png"))) {
        choose->setPosition(0.5f * barSize.width, 0.84f * barSize.height);
        boxBar->addChild(choose);
    }

    doneItem = MenuItemImage::create(commonPicture("done1.png"), commonPicture("done2.png"), this,
                                     menu_selector(MiniGameBoxScene::DoneProcess));
    if (doneItem) {
        doneItem->setPosition(0.5f * barSize.width, 0.18f * barSize.height);
        // The button is disabled as well as hidden, because showResult makes it visible while it
        // is still fading in; update enables it only when the showing state ends.
        doneItem->setEnabled(false);
        doneMenu = Menu::create(doneItem, nullptr);
    }
    if (doneMenu) {
        doneMenu->setPosition(0, 0);
        doneMenu->setVisible(false);
        boxBar->addChild(doneMenu);
    }

    boxBar->setScale(0.3f);
    boxBar->runAction(ScaleTo::create(0.3f, 1.0f));
    popLayer->addChild(boxBar);
    scheduleUpdate();
    return true;
}

void MiniGameBoxScene::InitBox() {
    // A second call does nothing while the box menu exists, so the boxes and the drawn prize
    // cannot change.
    if (!boxBar || boxMenu) return;
    boxItems.clear();
    std::vector<MenuItem*> items;
    for (int i = 0; i < boxCount; ++i) {
        MenuItemImage* item = MenuItemImage::create(commonPicture("xz1.png"), commonPicture("xz1.png"), this,
                                                    menu_selector(MiniGameBoxScene::OpenBox));
        if (!item) continue;
        item->setTag(kFirstBoxTag + i);
        item->setScale(0.5f);
        // Three boxes stand at 0.25, 0.5 and 0.75 of the panel width. One box goes to the middle
        // and two to 0.3 and 0.7.
        float x = 0.25f * barSize.width * (i + 1);
        if (boxCount == 1) x = 0.5f * barSize.width;
        if (boxCount == 2) x = (i == 0 ? 0.3f : 0.7f) * barSize.width;
        item->setPosition(x, 0.3f * barSize.height);
        boxItems.push_back(item);
        items.push_back(item);
    }
    boxMenu = Menu::createWithArray(items);
    if (boxMenu) {
        boxMenu->setPosition(0, 0);
        boxBar->addChild(boxMenu);
    }
    // OpenBox compares this with the tapped tag, so the literal range must stay in step with
    // kFirstBoxTag + i. A single box always wins.
    prizeBoxTag = boxCount == 1 ? kFirstBoxTag : (boxCount == 2 ? createRandomInt(10, 11) : createRandomInt(10, 12));
    logInfo("%d", prizeBoxTag);
}

void MiniGameBoxScene::OpenBox(Ref* sender) {
    auto* tapped = dynamic_cast<Node*>(sender);
    // Only the first tap counts, since openState leaves kWaiting below.
    if (!tapped || openState != kWaiting || !boxBar) return;
    // The tag here and the position below are read before the menu is removed, as the tapped item
    // belongs to that menu and may go with it.
    const int tag = tapped->getTag();
    // A plain sprite takes the place of the tapped item, so the whole menu can be removed, and the
    // unopened boxes with it. The menu sits at (0, 0) on the panel, so the item's position can be
    // used unchanged.
    openedBox = Sprite::create(commonPicture("xz1.png"));
    if (openedBox) {
        openedBox->setPosition(tapped->getPosition());
        boxBar->addChild(openedBox);
    }
    if (boxMenu) {
        boxMenu->removeFromParentAndCleanup(true);
        boxMenu = nullptr;
        boxItems.clear();
    }
    if (openedBox) {
        openedBox->setScale(0.5f);
        const Vec2 middle(boxBar->getPositionX(), 0.35f * kMiniGameSizeDevice.height);
        openedBox->runAction(Spawn::create(MoveTo::create(0.5f, middle), ScaleTo::create(0.5f, 0.85f)));
    }
    openState = kMoving;
    stateFrames = 0;
    isWon = prizeBoxTag == tag;
}

void MiniGameBoxScene::update(float) {
    switch (openState) {
        case kMoving:
            if (++stateFrames < kMoveFrames) return;
            if (openedBox) {
                std::vector<std::string> frames = {commonPicture("xz1.png"), commonPicture("xz2.png"),
                                                   commonPicture("xz3.png")};
                // A losing box stops at the third picture after 0.3 s; a winning one goes on to
                // the fifth. The state lasts 30 frames either way.
                if (isWon) {
                    frames.push_back(commonPicture("xz4.png"));
                    frames.push_back(commonPicture("xz5.png"));
                }
                if (Animation* animation = Animation::create(frames, 0.1f)) openedBox->runAction(Animate::create(animation));
            }
            openState = kOpening;
            stateFrames = 0;
            return;
        case kOpening:
            if (++stateFrames < kOpenFrames) return;
            showResult();
            openState = kShowing;
            stateFrames = 0;
            return;
        case kShowing:
            if (++stateFrames < kShowFrames) return;
            openState = kDoneEnabled;
            if (doneItem) doneItem->setEnabled(true);
            return;
        // The waiting, done-enabled and leaving states change only through taps, so there is
        // nothing to count.
        default:
            return;
    }
}

void MiniGameBoxScene::showResult() {
    if (doneMenu) {
        // With cascading on, the menu's fade carries over to the button inside it.
        doneMenu->setCascadeOpacityEnabled(true);
        doneMenu->setOpacity(0);
        doneMenu->setVisible(true);
        doneMenu->runAction(FadeTo::create(kResultSeconds, 255));
    }
    verdictSprite = Sprite::create(commonPicture(isWon ? "congrat.png" : "sorry.png"));
    if (verdictSprite) {
        verdictSprite->setPosition(0.5f * barSize.width, 0.72f * barSize.height);
        verdictSprite->setOpacity(0);
        verdictSprite->runAction(FadeTo::create(kResultSeconds, 255));
        boxBar->addChild(verdictSprite, 1);
    }
    if (isWon) {
        MiniGamePropInfo* prize = MiniGameSharedService::getGameInstance()->getPropInfoNode();
        // A win without a held prize still counts as won, so the winning picture shows and
        // DoneProcess leaves in the winner's way.
        if (!prize) {
            logWarning("MiniGameBoxScene: a box was won but no prize is held; nothing is given");
        } else {
            prizeSprite = Sprite::create(prize->getPicName());
            if (prizeSprite) {
                prizeSprite->setPosition(0.5f * barSize.width, 0.5f * barSize.height);
                prizeSprite->setOpacity(0);
                prizeSprite->setScale(0.05f);
                prizeSprite->runAction(Spawn::create(FadeTo::create(kResultSeconds, 255), ScaleTo::create(kResultSeconds, 1.0f)));
                boxBar->addChild(prizeSprite, 2);
            }
            // Recording the prize does not depend on its picture, so a prize whose picture fails
            // to load is still stored.
            const std::string key = prize->getKeyName();
            if (key.empty()) {
                logWarning("MiniGameBoxScene: the prize has no key name; nothing is recorded");
            } else {
                SettingsStore::instance().setBoolForKey(key, true);
                SettingsStore::instance().flushInBackground();
            }
        }
    }
    // The box is gone in half the time the prize takes to appear.
    if (openedBox) openedBox->runAction(FadeOut::create(kResultSeconds / 2));
}

void MiniGameBoxScene::DoneProcess(Ref*) {
    if (openState != kDoneEnabled) return;
    // Acts once: a second tap before the switch would pop what lies below.
    openState = kLeaving;
    Director& director = Director::instance();
    // A win goes back two scenes and a loss one. The stack is checked before each pop, so a win
    // may stop after the first.
    const int pops = isWon ? 2 : 1;
    for (int i = 0; i < pops; ++i) {
        // Popping the last scene would end the app; the box screen never does that.
        if (director.getSceneStackSize() <= 1) {
            logWarning("MiniGameBoxScene: no scene below to return to; staying");
            return;
        }
        director.popScene();
    }
}
