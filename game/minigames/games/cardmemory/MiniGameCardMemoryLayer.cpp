// The card memory game layer: the deal, the pair taps and the end of play.
#include "game/minigames/games/cardmemory/MiniGameCardMemoryLayer.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/services/SettingsStore.h"
#include "game/app/AppGlobals.h"
#include "game/app/QXAD.h"
#include "game/minigames/framework/MiniGameCommomBgLayer.h"
#include "game/minigames/framework/MiniGamePurchasePopLayer.h"
#include "game/minigames/framework/MiniGameSharedService.h"
#include "game/minigames/framework/MiniGameUtil.h"
#include "game/minigames/games/cardmemory/MiniGameCardItem.h"
#include "game/minigames/framework/MiniGameFlow.h"

using namespace engine;

// Shared by all layers, so resetCardTypeInfo clears it before each deal.
int cardMemoryPicTypeArry[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
// The score is static so that a card can take a point off without knowing its layer. It outlives
// the layer, so init must set it back to the start value.
int MiniGameCardMemoryLayer::score = MiniGameCardMemoryLayer::kStartScore;

namespace {
int r() { return engine::randomInt(); }
}  // namespace

Scene* MiniGameCardMemoryLayer::scene() {
    MiniGameCardMemoryLayer* game = create();
    Scene* scene = MiniGameFlow::sceneWithGame(game, "MiniGameCardMemoryLayer", MiniGameFlow::kGameBackground, 0, 1);
    if (!scene) return nullptr;
    game->hudLayer = MiniGameFlow::addHud(scene, false, 0);
    // The count-down is added to the layer's parent, so it has to come after the layer was put
    // into the scene.
    game->initCountDownLayer();
    return scene;
}

MiniGameCardMemoryLayer::~MiniGameCardMemoryLayer() = default;

// The sixteen records must exist before resetCardTypeInfo gives them pictures, and the pictures
// must be set before initAllCardItem deals them to cards.
bool MiniGameCardMemoryLayer::init() {
    if (!MiniGameBaseLayer::init()) return false;
    QXAD::showAD(true);
    highScore = SettingsStore::instance().getIntegerForKey(kHighScoreKey, 0);
    sceneSize = kMiniGameSizeDevice;
    waitingFirstCard = true;
    firstCard = secondCard = nullptr;
    score = kStartScore;
    gameState = 0;
    cardItems.clear();
    MiniGameUtil::scaleLayerToMiddleBottom(this, sceneSize);
    cardScale = 1.0f;
    cardMenu = Menu::create();
    if (!cardMenu) return false;
    cardMenu->setAnchorPoint(Vec2(0, 0));
    cardMenu->setPosition(0, 0);
    addChild(cardMenu, 3);
    cardRecords.clear();
    for (int i = 0; i < kCardCount; ++i) {
        CarTpye* record = CarTpye::create();
        if (!record) return false;
        cardRecords.emplace_back(record);
    }
    resetCardTypeInfo();
    initAllCardItem();
    // A grid with a card missing is refused: update waits for all sixteen cards to be face up, and
    // the lost card's partner could not be matched.
    if (cardItems.size() != kCardCount) {
        logError("MiniGameCardMemoryLayer: the grid could not be built (%zu of 16 cards)", cardItems.size());
        return false;
    }
    scheduleUpdate();
    return true;
}

bool MiniGameCardMemoryLayer::bTypeSelected(int kind) const {
    for (int chosen : cardMemoryPicTypeArry)
        if (chosen == kind) return true;
    return false;
}

// Looks at the first record of each pair only, since both hold the same picture. `count` is in
// cards: 6 checks the records 0, 2 and 4.
bool MiniGameCardMemoryLayer::bPicSelected(picType pic, int count) const {
    for (int i = 0; i < count / 2 && 2 * i < static_cast<int>(cardRecords.size()); ++i)
        if (cardRecords[static_cast<size_t>(i) * 2]->picId == pic) return true;
    return false;
}

// Picks eight different kinds out of nine, so one kind is left out of every deal, and writes each
// chosen picture into two neighbouring records. The mixing happens later, in initCardInfo.
void MiniGameCardMemoryLayer::resetCardTypeInfo() {
    // Kinds left from an earlier deal would be refused by bTypeSelected, so they are cleared
    // first.
    for (int& kind : cardMemoryPicTypeArry) kind = -1;
    for (auto& record : cardRecords) {
        record->picId = 255;
        record->isDealt = false;
    }
    for (int i = 0; i < 8; ++i) {
        int kind = r() % 9;
        while (bTypeSelected(kind)) kind = r() % 9;
        cardMemoryPicTypeArry[i] = kind;
        // One of the kind's two pictures is used, so the two do not meet in one deal. Kind 4 gives
        // picture 9 for 51 of the 100 remainders and picture 8 for the other 49.
        const int picture = r() % 100 < 51 ? 2 * kind + 1 : 2 * kind;
        for (int copy = 0; copy < 2 && 2 * i + copy < static_cast<int>(cardRecords.size()); ++copy) {
            cardRecords[2 * i + copy]->picId = picture;
            cardRecords[2 * i + copy]->isDealt = false;
        }
    }
}

void MiniGameCardMemoryLayer::initAllCardItem() {
    const float w = 125 * cardScale, h = 165 * cardScale;
    // Centre of the first column, with the grid centred across the scene: a width of 640 and scale
    // 1 give 320 - 250 + 62.5 = 132.5, and the columns follow 125 apart. Rows run downward from
    // y0, around a centre at 40% of the height.
    const float x0 = sceneSize.width * 0.5f - 2 * w + 0.5f * w;
    const float y0 = sceneSize.height * 0.4f + 2 * h - 0.5f * h;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            MiniGameCardItem* card = MiniGameCardItem::createCardItem(
                "p19.png", "p19.png", "p19.png", [this](MiniGameCardItem* tapped) { selectCardItemMenuCallFunc(tapped); });
            if (!card) continue;
            card->setTag(4 * i + j + 1);
            initCardInfo(card);
            card->setAnchorPoint(Vec2(0.5f, 0.5f));
            card->setPosition(x0 + j * w, y0 - i * h);
            cardMenu->addChild(card);
            // The vector holds its own reference, and update counts the face-up cards through it.
            cardItems.emplace_back(card);
        }
    }
}

// Gives the card a random record among those not dealt yet. Each record is used once, so every
// picture ends up on exactly two cards.
void MiniGameCardMemoryLayer::initCardInfo(MiniGameCardItem* card) {
    std::vector<size_t> free;
    for (size_t i = 0; i < cardRecords.size(); ++i)
        if (!cardRecords[i]->isDealt) free.push_back(i);
    // With no record left the remainder below would divide by zero; the card then keeps its
    // picture type.
    if (!card || free.empty()) return;
    CarTpye* record = cardRecords[free[r() % free.size()]].get();
    record->isDealt = true;
    card->initCardPicType(record->picId);
}

void MiniGameCardMemoryLayer::initCountDownLayer() {
    MiniGameFlow::addCountDown(getParent(), this);
    // At -1 update does nothing, so neither score nor end is looked at until goStart sets 0.
    gameState = -1;
}

void MiniGameCardMemoryLayer::goStart() { gameState = 0; }

void MiniGameCardMemoryLayer::restMenu() {
    Node* popUp = getParent() ? MiniGamePurchasePopLayer::scene(300, this) : nullptr;
    if (popUp) getParent()->addChild(popUp, 50);
}

void MiniGameCardMemoryLayer::purchaseFinished(Node*) {}

// The last pair is not cleared when its turn ends but on the next tap, once both cards are down
// again or lie open as a match. While they still turn, a tap on a third card does nothing.
void MiniGameCardMemoryLayer::selectCardItemMenuCallFunc(MiniGameCardItem* card) {
    // Only a card lying face down can be chosen, which also keeps a card from being paired with
    // itself.
    if (!card || card->cardState != MiniGameCardItem::kFaceDown) return;
    if (firstCard && secondCard) {
        const bool bothDown = firstCard->cardState == MiniGameCardItem::kFaceDown &&
                              secondCard->cardState == MiniGameCardItem::kFaceDown;
        const bool matched = firstCard->cardState == MiniGameCardItem::kFaceUp &&
                             secondCard->cardState == MiniGameCardItem::kFaceUp && firstCard->isPair(secondCard);
        if (bothDown || matched) {
            firstCard = secondCard = nullptr;
            waitingFirstCard = true;
        }
    }
    if (waitingFirstCard) {
        waitingFirstCard = false;
        firstCard = card;
        // The first card has nothing to compare with. The second may be tapped while this one is
        // still turning.
        card->turnFrontWithPreItem(nullptr);
    } else if (!secondCard) {
        secondCard = card;
        card->turnFrontWithPreItem(firstCard);
    }
}

void MiniGameCardMemoryLayer::update(float) {
    if (gameState != 0) return;
    int faceUp = 0;
    for (auto& card : cardItems) faceUp += card->cardState == MiniGameCardItem::kFaceUp;
    if (hudLayer) hudLayer->getScoreAndTimer(0, score);
    // Play ends after 60 mismatches or when all cards are up. A mismatched pair starts turning
    // back in the same callback that sets it face up, so sixteen open cards mean eight matches.
    if (score <= 0 || faceUp == kCardCount) {
        MiniGameFlow::addGameOver(getParent(), this);
        gameState = 1;
    }
}

// With full 50 and at most 100 coins, a score of 34 pays 0, 42 pays 50 and 50 pays 100. Fractions
// are dropped: 43 gives 56.25 and pays 56.
int MiniGameCardMemoryLayer::coinsForScore(float full, int value) {
    const float maxCoins = static_cast<float>(MiniGameSharedService::getGameInstance()->getMaxCoins());
    const float s = static_cast<float>(value);
    if (s > full) return static_cast<int>(maxCoins);
    if (s < full - 16) return 0;
    return static_cast<int>(maxCoins * (s - (full - 16)) / 16.0f);
}

void MiniGameCardMemoryLayer::ToResult() {
    // Game ids count from 1 and the table from 0, so id 7 reads entry 6.
    const int coins = coinsForScore(MinigameFullCoinScores[kRewardGameId - 1], score);
    MiniGameFlow::showResult(kHighScoreKey, score, highScore, coins);
}
