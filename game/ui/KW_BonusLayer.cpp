// The daily-bonus chests and the strong-source integer draw they (and the mini-games) use.
#include "game/ui/KW_BonusLayer.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/actions/Actions.h"
#include "engine/core/Clock.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/director/Director.h"
#include "engine/scene/Animation.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/SettingsStore.h"
#include "game/app/AppGlobals.h"
#include "game/app/BalanceCredit.h"
#include "game/app/GameSettingsKeys.h"
#include "game/app/QXFacades.h"
#include "game/ui/KWImageLabelSprite.h"
#include "game/ui/TQPopLayer.h"
#include "game/ui/TQUtilities.h"

using namespace engine;

// --- the draw ------------------------------------------------------------------------------

namespace {

uint32_t drawSecure32() {
    uint32_t value = 0;
    secureRandomBytes(&value, sizeof value);
    return value;
}

// A source that keeps answering values in the rejected tail would never let the draw end;
// after this many tries the last value is folded into the range (a tiny bias, no hang).
constexpr int kMaxRejections = 64;

}  // namespace

// Draws an integer from the closed range between a and b, in either order. A 32-bit secure value
// is reduced modulo the size of the range, after values from the uneven tail have been drawn
// again.
int createRandomInt(int a, int b) {
    if (a > b) std::swap(a, b);
    // Widened to 64 bits because the difference of two ints can overflow an int. The full int
    // range gives 2^32, which skips the branch below: every 32-bit value is then already a valid
    // offset.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a)) + 1;
    uint32_t value = drawSecure32();
    if (span <= UINT32_MAX) {
        // Values at or above `limit` would make the low results more likely: draw again.
        const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
        int rejections = 0;
        while (value >= limit && rejections < kMaxRejections) {
            value = drawSecure32();
            ++rejections;
        }
        if (rejections == kMaxRejections)
            logWarning("createRandomInt: the random source keeps giving rejected values; using the last one");
        value = static_cast<uint32_t>(value % span);
    }
    // Added in 64 bits, as an offset above INT_MAX would not fit an int: a = -5 with offset 3
    // gives -2.
    return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(value));
}

// --- the layer ------------------------------------------------------------------------------

namespace {

std::string bonusPicture(const char* name) { return TQUtilities::getBonusPath(name); }

// A missing picture leaves an empty sprite so the show still runs to its end.
Sprite* bonusSprite(const char* name) {
    Sprite* sprite = Sprite::create(bonusPicture(name));
    return sprite ? sprite : Sprite::create();
}

}  // namespace

// InitBox has to come after the count is set and needs the boxLayer made in init.
KW_BonusLayer* KW_BonusLayer::create() {
    KW_BonusLayer* layer = createAutoreleased<KW_BonusLayer>();
    if (!layer) return nullptr;
    layer->chestCount = kChestCount;
    layer->InitBox();
    return layer;
}

KW_BonusLayer::~KW_BonusLayer() = default;

bool KW_BonusLayer::init() {
    QXAD::showAD(false);
    if (!Layer::init()) return false;
    coinsWon = 0;
    chosenTag = 0;
    const float W = kSizeDevice.width, H = kSizeDevice.height;

    boxLayer = Layer::create();
    popLayer = TQUI::TQPopLayer::create();
    if (!boxLayer || !popLayer) {
        logError("KW_BonusLayer: the chest layers could not be made");
        return false;
    }
    popLayer->setIsSelfDismiss(false);

    const Size window = Director::instance().getWinSize();
    // Starts fully transparent and fades to an opacity of 150 within 0.3 seconds, dimming what
    // lies behind the chests.
    if (LayerColor* black = LayerColor::create(Color4B(0, 0, 0, 0), window.width, window.height)) {
        black->setPosition(0, 0);
        black->runAction(FadeTo::create(0.3f, 150));
        popLayer->addChild(black);
    }
    addChild(popLayer, 0);
    addChild(boxLayer, 1);

    Sprite* panel = bonusSprite("sbox.png");
    panel->setPosition(0.5f * W, 0.76f * H);
    boxLayer->addChild(panel);

    boxLayer->setScale(0.3f);
    boxLayer->runAction(ScaleTo::create(0.3f, 1.0f));
    return true;
}

// Builds the row of closed chests below the screen and slides it in. The chests stay disabled
// during the slide, and layerEnterActionEnd enables them.
void KW_BonusLayer::InitBox() {
    const float W = kSizeDevice.width, H = kSizeDevice.height;
    const std::string closed = bonusPicture("box1.png");
    std::vector<MenuItem*> items;
    for (int i = 0; i < chestCount; ++i) {
        MenuItemImage* chest = MenuItemImage::create(closed, closed, closed, this,
                                                     menu_selector(KW_BonusLayer::OpenBox));
        if (!chest) {
            // A chest without a picture still has to be tappable, or the bonus is stuck.
            chest = MenuItemImage::create();
            // The pictureless item was made without a target, and without a content size it would
            // have no area to tap, so both are set by hand.
            chest->setTarget(this, menu_selector(KW_BonusLayer::OpenBox));
            chest->setContentSize(Size(100, 100));
        }
        // Steps of a quarter of the width: three chests stand at 0.25, 0.5 and 0.75 of W. One or
        // two chests get their own places below so that they stay centred.
        float x = W * 0.25f * static_cast<float>(i + 1);
        if (chestCount == 1) x = 0.5f * W;
        if (chestCount == 2) x = (i == 0 ? 0.3f : 0.7f) * W;
        chest->setPosition(x, 0.3f * H);
        // The tag identifies the tapped chest later, when addCoinsMoveEnd has to tell it from the
        // others.
        chest->setTag(kFirstChestTag + i);
        chest->setScale(0.6f);
        items.push_back(chest);
        chests.emplace_back(chest);
    }
    chestMenu = Menu::createWithArray(items);
    chestMenu->setPosition(0, 0);
    boxLayer->addChild(chestMenu);
    for (auto& chest : chests) chest->setEnabled(false);

    const float x0 = Director::instance().getWinSize().width / 2 - W / 2;
    boxLayer->setPosition(x0, -H);
    boxLayer->runAction(Sequence::create(MoveTo::create(0.5f, Vec2(x0, 0)),
                                         CallFuncN::create(this, callfuncN_selector(KW_BonusLayer::layerEnterActionEnd))));
}

void KW_BonusLayer::layerEnterActionEnd(Node*) {
    // Once a choice is made the chests must stay disabled.
    if (chosen) return;
    for (auto& chest : chests) chest->setEnabled(true);
}

// Picks the prize from the number of bonuses already collected and a roll from 1 to 100. At a
// count of 1 it is 300 whatever the roll. At 0, rolls up to 50 give 100 and the rest 200. From 2
// on, the chances are 50 percent for 100, 30 for 200 and 20 for 300: a roll of 80 gives 200, 81
// gives 300.
int KW_BonusLayer::bonusAmount(int timesCollected, int roll) {
    if (timesCollected == 1) return 300;
    if (timesCollected <= 0) return roll <= 50 ? 100 : 200;
    if (roll <= 50) return 100;
    return roll <= 80 ? 200 : 300;
}

// Must cover every amount bonusAmount can return; the other chests' pictures in addCoinsMoveEnd
// follow the same mapping.
const char* KW_BonusLayer::openChestPicture(int amount) {
    switch (amount) {
        case 100: return "box2.png";
        case 200: return "box3.png";
        case 300: return "box4.png";
        default: return "";
    }
}

// Settles the bonus once. The prize is drawn and stored during the tap itself, and the animations
// that follow only show it, so closing the game halfway through them does not change the result.
void KW_BonusLayer::OpenBox(Ref* sender) {
    if (chosen) return;
    chosen = true;
    auto* tapped = dynamic_cast<Node*>(sender);
    chosenTag = tapped ? tapped->getTag() : kFirstChestTag;
    for (auto& chest : chests) chest->setEnabled(false);

    const float W = kSizeDevice.width, H = kSizeDevice.height;
    // A separate sprite takes the tapped chest's place and does the moving, while the menu item is
    // hidden but keeps its tag.
    openedChest = bonusSprite("box1.png");
    openedChest->setPosition(tapped ? tapped->getPosition() : Vec2(0.5f * W, 0.3f * H));
    openedChest->setScale(0.6f);
    boxLayer->addChild(openedChest);
    if (tapped) tapped->setVisible(false);
    openedChest->runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.5f, Vec2(0.5f * W, 0.5f * H)), ScaleTo::create(0.5f, 1.0f)),
        DelayTime::create(0.2f), CallFuncN::create(this, callfuncN_selector(KW_BonusLayer::boxMoveEnd))));

    // The count has to be read before CountDownAgain raises it: the first bonus is drawn with 0
    // and the second with 1, which is the 300 case.
    coinsWon = bonusAmount(readSetting(GameKeys::TORVALE_CURRENT_BONUS_TIMES), createRandomInt(1, 100));
    CountDownAgain();
}

// Restarts the waiting time from now, raises the count and pays coinsWon, which must be set
// beforehand. The notification comes last, so its receivers read the new values from the store.
void KW_BonusLayer::CountDownAgain() {
    SettingsStore& store = SettingsStore::instance();
    store.setDoubleForKey(GameKeys::TORVALE_BONUS_PRE_SAVE_TIME.name, wallClockSeconds());
    store.setIntegerForKey(GameKeys::TORVALE_CURRENT_BONUS_TIMES.name,
                           readSetting(GameKeys::TORVALE_CURRENT_BONUS_TIMES) + 1);
    // Paid together with the count: a bonus that is used up is always a bonus that is paid.
    store.setIntegerForKey(GameKeys::My_Coins.name, creditBalance(readSetting(GameKeys::My_Coins), coinsWon));
    // One write holds all three values; a failed write is logged and retried by the next.
    store.flushInBackground();
    NotificationCenter::instance().postNotification(GameNotifications::NOTIFICATION_BONUSBUTTON_REFRESH);
}

void KW_BonusLayer::boxMoveEnd(Node*) {
    // Two frames of 0.2 seconds each: the closed chest, then the open one that belongs to the
    // amount won.
    Animation* opening = Animation::create(
        std::vector<std::string>{bonusPicture("box1.png"), bonusPicture(openChestPicture(coinsWon))}, 0.2f);
    if (!opening) {
        logWarning("KW_BonusLayer: chest pictures missing; the chest opens at once");
        // Called directly because the rest of the show hangs on this step: the layer removes
        // itself only at the end of the chain.
        boxOpenEnd(openedChest);
        return;
    }
    openedChest->runAction(Sequence::create(
        Animate::create(opening), CallFuncN::create(this, callfuncN_selector(KW_BonusLayer::boxOpenEnd))));
}

// Shows the prize: turning rays on the chest, then a plus sign, coin and amount that grow and rise
// out of it.
void KW_BonusLayer::boxOpenEnd(Node*) {
    const float W = kSizeDevice.width;
    const Size chestSize = openedChest->getContentSize();
    Sprite* rays = bonusSprite("guang.png");
    rays->setPosition(chestSize.width / 2, chestSize.height / 2);
    rays->setOpacity(30);
    rays->runAction(RepeatForever::create(RotateBy::create(2.0f, 360)));
    openedChest->addChild(rays);

    const Vec2 chestAt = openedChest->getPosition();
    plusSprite = bonusSprite("jia.png");
    plusSprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    plusSprite->setPosition(chestAt.x - 20, chestAt.y);
    boxLayer->addChild(plusSprite);
    const Size plusSize = plusSprite->getContentSize();

    Sprite* coin = bonusSprite("jb.png");
    coin->setAnchorPoint(Vec2(0, 0.5f));
    coin->setPosition(plusSize.width - 16, 0.5f * plusSize.height);
    // Coin and amount are children of the plus sign, so the one move and scale below carries all
    // three; their positions are in its space.
    plusSprite->addChild(coin);

    amountLabel = KWImageLabelSprite::node();
    if (amountLabel) {
        amountLabel->setAnchorPoint(Vec2(0, 0.5f));
        // The label draws text from pictures, so each digit needs its own before the amount is
        // set.
        for (int d = 0; d <= 9; ++d) {
            const std::string digit = std::to_string(d);
            amountLabel->mapTextWithImageName(digit.c_str(), bonusPicture((digit + ".png").c_str()).c_str());
        }
        amountLabel->setTextWithSpace(engine::format("%d", coinsWon).c_str(), -8, KWImageLabelSpriteFileTypeImage,
                                      KWImageLabelSpriteTextAlignmentLeft);
        amountLabel->setPosition(coin->getPositionX() + coin->getContentSize().width - 20, coin->getPositionY());
        plusSprite->addChild(amountLabel);
    }
    // The label has no content size of its own, so only the chest's half height lifts it.
    const float labelHalfHeight = amountLabel ? amountLabel->getContentSize().height / 2 : 0;
    plusSprite->setScale(0);
    plusSprite->runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.5f, Vec2(0.5f * W - 50, chestAt.y + chestSize.height / 2 + labelHalfHeight)),
                      ScaleTo::create(0.5f, 1.0f)),
        DelayTime::create(0.3f), CallFuncN::create(this, callfuncN_selector(KW_BonusLayer::addCoinsMoveEnd))));

    // The coins were stored at the tap; the balances on screen follow now, as the chest opens.
    NotificationCenter::instance().postNotification(GameNotifications::NOTIFICATION_COINS_NUM_CHANGE);
}

// Shows what the other chests held, waits two seconds, then slides the chests out at the top.
void KW_BonusLayer::addCoinsMoveEnd(Node*) {
    // The pair holds the two pictures that were not won: box3 and box4 after 100, box2 and box4
    // after 200, box2 and box3 after 300.
    const char* pair[2] = {"box3.png", "box4.png"};
    if (coinsWon == 200) pair[0] = "box2.png";
    if (coinsWon == 300) {
        pair[0] = "box2.png";
        pair[1] = "box3.png";
    }
    // Decides only which of the two chests shows which picture: with r = 1 the first gets pair[1]
    // and the second pair[0]. No coins depend on it, so a plain generator is enough.
    const int r = static_cast<int>(lrand48() % 2);
    int shown = 0;
    for (auto& chest : chests) {
        if (chest->getTag() == chosenTag) continue;
        const char* name = pair[shown == 0 ? r : 1 - r];
        // The chests have been disabled since the tap, so the disabled image is the one on screen.
        if (Sprite* open = Sprite::create(bonusPicture(name))) chest->setDisabledImage(open);
        if (++shown == 2) break;
    }
    boxLayer->runAction(Sequence::create(DelayTime::create(2.0f),
                                         MoveTo::create(0.5f, Vec2(0, kSizeDevice.height)),
                                         CallFuncN::create(this, callfuncN_selector(KW_BonusLayer::boxLayerMoveEnd))));
}

// Removes the whole layer from its parent, which ends the bonus.
void KW_BonusLayer::boxLayerMoveEnd(Node*) { removeFromParentAndCleanup(true); }
