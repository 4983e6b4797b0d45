// The whack target: rising, waiting, sinking, the hit animations and the floating score.
#include "game/minigames/games/whack/MiniGameWhackItem.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/framework/MiniGameImageLabelSprite.h"
#include "game/minigames/framework/MiniGameUtil.h"
#include "game/minigames/games/whack/MiniGameWhackBooLayer.h"

using namespace engine;

namespace {

// Drives one target through its life: hidden, moving up, still, moving down, hidden again, each
// step chained by the callback at the end of an action sequence. A tap breaks this chain and
// starts two animations side by side, the picture's fade and the floating score; the one that ends
// last calls resetItem. Until then isTaken and itemState keep the layer from reusing the hole. The
// points go straight into the layer's static score.
std::string whackPicture(const char* name) { return MiniGameUtil::getWhackBooPath(name); }

// Loads the picture merely to measure it; a picture that fails to load counts as zero by zero.
Size pictureSize(const std::string& path) {
    Sprite* probe = Sprite::create(path);
    return probe ? probe->getContentSize() : Size();
}

}  // namespace

MiniGameWhackItem* MiniGameWhackItem::createCardItem(const char* normal, const char* selected,
                                                     const char* disabled, Callback callback) {
    auto* item = createAutoreleasedWith<MiniGameWhackItem>([&](MiniGameWhackItem& self) {
        return self.MenuItemImage::init(whackPicture(normal), whackPicture(selected), whackPicture(disabled),
                                        [&self](Ref*) {
                                            // Looked up at tap time, because tapCallback is
                                            // assigned only after the item's init has succeeded.
                                            // The captured reference is to the item that holds
                                            // this handler.
                                            if (self.tapCallback) self.tapCallback(&self);
                                        });
    });
    if (!item) {
        logError("MiniGameWhackItem: the target of %s could not be made", normal ? normal : "(null)");
        return nullptr;
    }
    item->tapCallback = std::move(callback);
    item->initSprite();
    return item;
}

// Both done flags start true, meaning that no hit animation is pending.
void MiniGameWhackItem::initSprite() {
    itemState = kHidden;
    kind = kNoKind;
    isTaken = false;
    hasShield = true;
    scoreDone = true;
    fadeDone = true;
}

// Renews the shield, which the hole's previous target may have lost. The picture is set separately
// by createWhack, just before the rise.
void MiniGameWhackItem::initCardPicType(int value) {
    kind = value;
    hasShield = true;
}

// Changes the pressed look along with the normal one, so a finger on the target does not bring
// back the old picture. An image that fails to load leaves the present one in place.
void MiniGameWhackItem::setPictures(const char* name) {
    const std::string path = whackPicture(name);
    if (Sprite* normal = Sprite::create(path)) setNormalImage(normal);
    if (Sprite* selected = Sprite::create(path)) setSelectedImage(selected);
}

// The clock's 5 and the bomb's -5 go into the score as well, in addition to the frames the layer
// shifts.
int MiniGameWhackItem::pointsOf(int value) {
    switch (value) {
        case MiniGameWhackBooLayer::kPlainCoin: return 40;
        case MiniGameWhackBooLayer::kDoubleCoin: return 200;
        case MiniGameWhackBooLayer::kShieldCoin: return 100;
        case MiniGameWhackBooLayer::kClock: return 5;
        case MiniGameWhackBooLayer::kBomb: return -5;
        default: return 0;
    }
}

// Rises, opens for taps, waits, then sinks. A plain coin waits 2 s up to second 20 and 1.5 s from
// second 21; clocks and bombs wait 1.5 s from the start.
void MiniGameWhackItem::goOut(const Vec2& offset, int seconds) {
    setVisible(true);
    itemState = kMoving;
    const bool quick = seconds >= 21 || kind == MiniGameWhackBooLayer::kClock || kind == MiniGameWhackBooLayer::kBomb;
    const float wait = quick ? 1.5f : 2.0f;
    runAction(Sequence::create(Spawn::create(ScaleTo::create(kMoveSeconds, 1.0f), MoveBy::create(kMoveSeconds, offset)),
                               CallFuncN::create(this, callfuncN_selector(MiniGameWhackItem::goOutCallBack)),
                               DelayTime::create(wait),
                               CallFuncN::create(this, callfuncN_selector(MiniGameWhackItem::goOutCallBackEnd))));
}

void MiniGameWhackItem::goOutCallBack(Node*) { itemState = kUpAndStill; }

// Undoes the rise of 140 that the layer asks for at cardScale 1, which is why goInCallBack need
// not restore the position.
void MiniGameWhackItem::goOutCallBackEnd(Node*) { goIn(Vec2(0, -140)); }

void MiniGameWhackItem::goIn(const Vec2& offset) {
    itemState = kMoving;
    runAction(Sequence::create(Spawn::create(ScaleTo::create(kMoveSeconds, 0.0f), MoveBy::create(kMoveSeconds, offset)),
                               CallFuncN::create(this, callfuncN_selector(MiniGameWhackItem::goInCallBack))));
}

// Clearing kind and isTaken hands the hole back to initWhackType for a later wave.
void MiniGameWhackItem::goInCallBack(Node*) {
    itemState = kHidden;
    kind = kNoKind;
    isTaken = false;
    setVisible(false);
}

void MiniGameWhackItem::bSelectedAndFadeOut() {
    if (kind == MiniGameWhackBooLayer::kBomb) {
        displayBoomAction();
        return;
    }
    itemState = kMoving;
    // Cancels the pending wait and descent, which would otherwise pull the target down during its
    // hit animation.
    stopAllActions();
    fadeDone = false;
    runAction(Sequence::create(ScaleTo::create(0.1f, 1.4f), ScaleTo::create(0.1f, 1.0f), FadeOut::create(0.1f),
                               CallFuncN::create(this, callfuncN_selector(MiniGameWhackItem::bSelectedAndFadeOutCallBack))));
}

// The burst picture grows from nothing in place of the bomb. It stays set after the fade until
// createWhack gives the item its next picture.
void MiniGameWhackItem::displayBoomAction() {
    itemState = kMoving;
    stopAllActions();
    setPictures("boom.png");
    fadeDone = false;
    setScale(0);
    runAction(Sequence::create(ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.1f, 1.0f), FadeOut::create(0.1f),
                               CallFuncN::create(this, callfuncN_selector(MiniGameWhackItem::bSelectedAndFadeOutCallBack))));
}

// The fade takes 0.3 s and the score 0.9 s, so the score normally ends last. Resetting here too
// early would hide the item and, with it, the score that is its child.
void MiniGameWhackItem::bSelectedAndFadeOutCallBack(Node*) {
    fadeDone = true;
    if (scoreDone) resetItem();
}

// A hit stops the item at the top and fades it out, so both position and opacity must be restored
// before the next rise.
void MiniGameWhackItem::resetItem() {
    itemState = kHidden;
    setPosition(initPosition);
    setOpacity(255);
    kind = kNoKind;
    isTaken = false;
    setVisible(false);
}

// Reads kind, which the hit animation leaves in place until resetItem clears it.
void MiniGameWhackItem::displayScore() {
    const int points = pointsOf(kind);
    const Size size = getContentSize();
    Node* container = Node::create();
    if (!container) return;
    // Lets the fade run on the container reach the clock and the digits under it; the label
    // cascades for the same reason.
    container->setCascadeOpacityEnabled(true);
    container->setPosition(0, 0);
    addChild(container);

    MiniGameImageLabelSprite* label = MiniGameImageLabelSprite::node();
    if (label) {
        label->setCascadeOpacityEnabled(true);
        for (int digit = 0; digit <= 9; ++digit) {
            const std::string key = std::to_string(digit);
            if (kind == MiniGameWhackBooLayer::kBomb || kind == MiniGameWhackBooLayer::kClock) {
                label->mapTextWithImageName(key.c_str(), whackPicture(format("%d.png", digit).c_str()).c_str());
            } else {
                label->mapTextWithImageName(key.c_str(), whackPicture(format("h_%d.png", digit).c_str()).c_str());
            }
        }
    }
    // Clocks and bombs show seconds instead of points: the 300 frames shifted by the layer are 5 s
    // at 60 frames a second.
    if (kind == MiniGameWhackBooLayer::kBomb || kind == MiniGameWhackBooLayer::kClock) {
        if (Sprite* clock = Sprite::create(MiniGameUtil::getUICommonPath("clock.png"))) {
            const float clockWidth = clock->getContentSize().width;
            clock->setScale(0.8f);
            clock->setPosition(0.5f * size.width - 0.5f * clockWidth, 0.8f * size.height);
            container->addChild(clock);
        }
        if (label) {
            label->mapTextWithImageName("+", whackPicture("jia.png").c_str());
            label->mapTextWithImageName("-", whackPicture("jian.png").c_str());
            label->mapTextWithImageName("s", whackPicture("s.png").c_str());
            const std::string text = kind == MiniGameWhackBooLayer::kBomb ? format("-%ds", 5) : format("+%ds", 5);
            label->setTextWithSpace(text.c_str(), 0, MiniGameImageLabelSpriteFileTypeImage,
                                    MiniGameImageLabelSpriteTextAlignmentLeft);
            const float plusHeight = pictureSize(whackPicture("jia.png")).height;
            label->setPosition(0.45f * size.width, 0.8f * size.height - 0.5f * plusHeight);
            container->addChild(label);
        }
    } else if (label) {
        label->setTextWithSpace(format("%d", points).c_str(), 0, MiniGameImageLabelSpriteFileTypeImage,
                                MiniGameImageLabelSpriteTextAlignmentCenter);
        label->setPosition(0.5f * size.width, 0.8f * size.height);
        container->addChild(label);
    }

    // Cleared before the animation starts, so the shorter fade finds the score pending and leaves
    // the reset to displayScoreEndCallBack.
    scoreDone = false;
    container->runAction(Sequence::create(MoveBy::create(0.3f, Vec2(0, 70)), DelayTime::create(0.5f), FadeOut::create(0.1f),
                                          CallFuncN::create(this, callfuncN_selector(MiniGameWhackItem::displayScoreEndCallBack))));
    // Counted at the tap, not when the animation ends, so the HUD shows it on its next update.
    MiniGameWhackBooLayer::score += points;
}

// node is the container that ran the sequence, not the item. Removing it keeps old score labels
// from piling up on a target that is used again.
void MiniGameWhackItem::displayScoreEndCallBack(Node* node) {
    scoreDone = true;
    if (fadeDone) resetItem();
    if (node) node->removeFromParentAndCleanup(true);
}
