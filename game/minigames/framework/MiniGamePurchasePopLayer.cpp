// The unlock-with-gems pop-up: balance, price and the payment.
#include "game/minigames/framework/MiniGamePurchasePopLayer.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/AppGlobals.h"
#include "game/app/GameSettingsKeys.h"
#include "game/minigames/framework/MiniGameImageLabelSprite.h"
#include "game/minigames/framework/MiniGameMainPage.h"
#include "game/minigames/framework/MiniGamePopLayer.h"
#include "game/minigames/framework/MiniGamePurchaseFinishedDelegate.h"
#include "game/minigames/framework/MiniGameScreenParts.h"
#include "game/minigames/framework/MiniGameUtil.h"

using namespace engine;
using namespace MiniGameScreenParts;

// Sells an unlock for gems, from showing the price to taking the payment. create() runs init(),
// which reads the balance and adds the modal layer; scene() then stores holder, price and
// delegate, and only after that calls initInfo(), because the price label and the unlock button's
// state depend on them. Every button ends in close(), whose flag lets only the first one act. The
// delegate is a bare pointer, so it must outlive the pop-up or at least its last tap.
Node* MiniGamePurchasePopLayer::scene(int price, MiniGamePurchaseFinishedDelegate* delegate) {
    Scene* holder = Scene::create();
    if (!holder) return nullptr;
    MiniGamePurchasePopLayer* popUp = MiniGamePurchasePopLayer::create();
    if (!popUp) return holder;
    holder->addChild(popUp, 1);
    if (price < 0) {
        logWarning("MiniGamePurchasePopLayer: price %d is below 0; asking 0", price);
        price = 0;
    }
    popUp->holderNode = holder;
    popUp->price = price;
    popUp->delegate = delegate;
    popUp->initInfo();
    return holder;
}

bool MiniGamePurchasePopLayer::init() {
    if (!Layer::init()) return false;
    gemBalance = readSetting(GameKeys::My_Gems);
    popLayer = addModalLayer(this);
    return true;
}

void MiniGamePurchasePopLayer::initInfo() {
    // A second call would stack another panel on the first. If the picture failed to load, panel
    // is still null and a later call tries again.
    if (panel) return;
    const Size design = kMiniGameSizeDevice;
    // Without a modal layer the panel hangs on the pop-up itself, so the buttons still appear.
    Node* holder = popLayer ? static_cast<Node*>(popLayer) : this;
    panel = Sprite::create(MiniGameUtil::getUICommonPath("mb.png"));
    if (panel) {
        const Size p = panel->getContentSize();
        panel->setPosition(design.width / 2, design.height / 2);
        addPicture(panel, "ZI2.png", Vec2(p.width / 2, 0.84f * p.height));

        if (Sprite* bar = addPicture(panel, "tiao1.png", Vec2(p.width / 2, 0.76f * p.height))) {
            const Size t = bar->getContentSize();
            if ((balanceLabel = makeDigitLabel("hs_"))) {
                balanceLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
                balanceLabel->setPosition(0.55f * t.width, 0.2f * t.height);
                showNumber(balanceLabel, gemBalance, MiniGameImageLabelSpriteTextAlignmentCenter);
                bar->addChild(balanceLabel);
            }
        }
        if (Sprite* plate = addPicture(panel, "ZI1.png", Vec2(p.width / 2, 0.58f * p.height))) {
            const Size z = plate->getContentSize();
            if ((priceLabel = makeDigitLabel("time_"))) {
                priceLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
                // The number has to be set before the glyphs are read below, since their height
                // decides where the label goes.
                showNumber(priceLabel, price, MiniGameImageLabelSpriteTextAlignmentCenter);
                // The glyphs stand on the label's origin: centre them on 0.54 of the plate's
                // height, kept inside the plate.
                const auto& digits = priceLabel->getGlyphSprites();
                // No glyphs count as height 0, which puts the origin itself at 0.54 of the plate.
                const float digitHeight = digits.empty() ? 0 : digits.front()->getContentSize().height;
                // On a plate 50 high, digits of 30 give 27 - 15 = 12, within the range 0 to 20.
                // Digits of 60 would make the upper limit -10; the inner max lifts it to 0,
                // because std::clamp needs a limit no lower than its floor.
                const float y = std::clamp(0.54f * z.height - digitHeight / 2, 0.0f, std::max(0.0f, z.height - digitHeight));
                priceLabel->setPosition(0.65f * z.width, y);
                plate->addChild(priceLabel);
            }
        }

        closeItem = makeButton("x1.png", "x2.png", nullptr, this, menu_selector(MiniGamePurchasePopLayer::closeCallback));
        playItem = makeButton("play1.png", "play2.png", nullptr, this, menu_selector(MiniGamePurchasePopLayer::playCallback));
        unlockItem = makeButton("unlock1.png", "unlock2.png", "unlock3.png", this,
                                menu_selector(MiniGamePurchasePopLayer::unlockCallback));
        std::vector<MenuItem*> items;
        if (closeItem) {
            const Size x = closeItem->getContentSize();
            // Fits the button into the panel's top right corner: 40 x 40 on a 400 x 500 panel is
            // centred at (380, 480).
            closeItem->setPosition(p.width - x.width / 2, p.height - x.height / 2);
            items.push_back(closeItem);
        }
        if (playItem) {
            playItem->setPosition(p.width / 2, 0.4f * p.height);
            items.push_back(playItem);
        }
        if (unlockItem) {
            unlockItem->setPosition(p.width / 2, 0.2f * p.height);
            // A balance equal to the price is enough: 30 gems buy at 30, 29 do not. This uses the
            // balance read in init() and is not updated while the pop-up is open.
            unlockItem->setEnabled(gemBalance >= price);
            items.push_back(unlockItem);
        }
        if (Menu* menu = Menu::createWithArray(items)) {
            menu->setPosition(0, 0);
            panel->addChild(menu);
        }
        panel->setScale(0.3f);
        panel->runAction(ScaleTo::create(0.3f, 1.0f));
        holder->addChild(panel);
    } else {
        logError("MiniGamePurchasePopLayer: no panel picture; nothing can be bought");
    }
    if (popLayer) {
        popLayer->setColor(Color3B(0, 0, 0));
        // The cover starts fully black and thins to 150 of 255, about 59 percent, in half a
        // second, so the scene below comes into view while the panel grows.
        popLayer->setOpacity(255);
        popLayer->runAction(FadeTo::create(0.5f, 150));
    }
}

void MiniGamePurchasePopLayer::closeCallback(Ref*) { close(); }

void MiniGamePurchasePopLayer::playCallback(Ref*) {
    // close() has its own check, but by then a second tap would already have pushed another menu.
    if (closed) return;
    // The menu goes on top of the scene that shows the pop-up, so popping it leads back there with
    // the pop-up gone. If no menu can be made, the pop-up just closes.
    if (Scene* menu = MiniGameMainPage::scene(4, false)) Director::instance().pushScene(menu);
    close();
}

void MiniGamePurchasePopLayer::unlockCallback(Ref*) {
    if (closed) return;
    // Taken first: closing may destroy the pop-up.
    const int cost = price;
    MiniGamePurchaseFinishedDelegate* const notify = delegate;
    close();
    // The balance is read again now: one shown at opening may have changed since, and
    // writing it back would undo that change or drive the balance below zero.
    const int balance = readSetting(GameKeys::My_Gems);
    if (balance < cost) {
        logWarning("MiniGamePurchasePopLayer: %d gems no longer cover the price %d; nothing bought", balance, cost);
        return;
    }
    // Paid before the delegate hears of it, so a balance read in purchaseFinished() is already the
    // reduced one: 120 gems at a price of 50 leave 70.
    writeSetting(GameKeys::My_Gems, balance - cost);
    if (notify) notify->purchaseFinished(nullptr);
}

void MiniGamePurchasePopLayer::close() {
    if (closed) return;
    // Set before the removal, which comes last because it may destroy this object; callers may use
    // only locals after close().
    closed = true;
    playButtonSound();
    // The node that scene() made goes with us; made without it, the pop-up goes alone.
    if (holderNode && getParent() == holderNode)
        holderNode->removeFromParentAndCleanup(true);
    else
        removeFromParentAndCleanup(true);
}
