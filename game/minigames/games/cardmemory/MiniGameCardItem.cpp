// The memory card: its turns and the pair test.
#include "game/minigames/games/cardmemory/MiniGameCardItem.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/framework/MiniGameUtil.h"
#include "game/minigames/games/cardmemory/MiniGameCardMemoryLayer.h"

using namespace engine;

namespace {

std::string cardPicture(const char* name) { return MiniGameUtil::getCardMemoryPath(name); }

// Only the width shrinks, to a fifth, while the height stays. The picture is changed at the
// narrowest point, between squeeze and unsqueeze, which makes it look like a turning card.
ActionInterval* squeeze() { return ScaleTo::create(MiniGameCardItem::kSqueezeSeconds, 0.2f, 1.0f); }
ActionInterval* unsqueeze() { return ScaleTo::create(MiniGameCardItem::kSqueezeSeconds, 1.0f, 1.0f); }

}  // namespace

MiniGameCardItem* MiniGameCardItem::createCardItem(const char* normal, const char* selected, const char* disabled,
                                                   Callback callback) {
    auto* card = createAutoreleasedWith<MiniGameCardItem>([&](MiniGameCardItem& self) {
        return self.MenuItemImage::init(cardPicture(normal), cardPicture(selected), cardPicture(disabled),
                                        [&self](Ref*) {
                                            // The callback is read at the time of the tap, so it
                                            // can be stored after init has succeeded.
                                            if (self.tapCallback) self.tapCallback(&self);
                                        });
    });
    if (!card) {
        logError("MiniGameCardItem: the card of %s could not be made", normal ? normal : "(null)");
        return nullptr;
    }
    card->tapCallback = std::move(callback);
    card->initSprite();
    return card;
}

void MiniGameCardItem::initSprite() {
    cardState = kFaceDown;
    preItem = nullptr;
}

// Each image gets a sprite of its own. If the picture cannot be loaded the card keeps the image it
// had.
void MiniGameCardItem::showPicture(const char* name) {
    const std::string path = cardPicture(name);
    if (Sprite* normal = Sprite::create(path)) setNormalImage(normal);
    if (Sprite* selected = Sprite::create(path)) setSelectedImage(selected);
}

// The whole turn takes 0.3 + 0.3 + 0.5 = 1.1 seconds, and only then is the card face up and
// compared. Until then kTurning makes the layer ignore taps on it. `pre` is null for the first
// card of a pair.
void MiniGameCardItem::turnFrontWithPreItem(MiniGameCardItem* pre) {
    preItem = pre;
    cardState = kTurning;
    ActionInterval* first = squeeze();
    runAction(Sequence::create(first, CallFuncN::create([this, first](Node* sender) { turnFrontCallBack(sender, first); }),
                               unsqueeze(), DelayTime::create(kShowSeconds),
                               CallFuncN::create(this, callfuncN_selector(MiniGameCardItem::turnFrontCallBackEnd))));
}

// Picture ids count from 0 and files from 1: id 0 shows p1.png and id 17 shows p18.png. The next
// file, p19.png, is the back.
void MiniGameCardItem::turnFrontCallBack(Node*, Action*) { showPicture(format("p%d.png", cardPicType + 1).c_str()); }

void MiniGameCardItem::turnFrontCallBackEnd(Node*) {
    cardState = kFaceUp;
    // Only the second card has a preItem, so a mismatch is judged once and costs one point, not
    // two. A matching pair simply stays face up.
    if (preItem && !isPair(preItem)) {
        MiniGameCardMemoryLayer::score -= 1;
        preItem->turnBack();
        turnBack();
    }
}

// The card is in kTurning for the 0.6 seconds of the way back and can be tapped again only when
// turnBackCallBackEnd has set kFaceDown.
void MiniGameCardItem::turnBack() {
    cardState = kTurning;
    ActionInterval* first = squeeze();
    runAction(Sequence::create(first, CallFuncN::create([this, first](Node* sender) { turnBackCallBack(sender, first); }),
                               unsqueeze(),
                               CallFuncN::create(this, callfuncN_selector(MiniGameCardItem::turnBackCallBackEnd))));
}

void MiniGameCardItem::turnBackCallBack(Node*, Action*) { showPicture("p19.png"); }

void MiniGameCardItem::turnBackCallBackEnd(Node*) { cardState = kFaceDown; }
