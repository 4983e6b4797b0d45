// The whack game layer: the grid of holes, the wave and seconds timers, the taps and the
// clock of play.
#include "game/minigames/games/whack/MiniGameWhackBooLayer.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/SettingsStore.h"
#include "game/app/AppGlobals.h"
#include "game/app/QXAD.h"
#include "game/minigames/framework/MiniGameCommomBgLayer.h"
#include "game/minigames/framework/MiniGameScreenParts.h"
#include "game/minigames/framework/MiniGameUtil.h"
#include "game/minigames/framework/MiniGameFlow.h"
#include "game/minigames/games/whack/MiniGameWhackItem.h"

using namespace engine;

// Runs a whack round on three timers: update moves the play clock, updateTime counts the seconds
// played, and createWhack sends out waves. A wave travels from the slots in selectStates to
// randomly chosen free items in cardItems, which then rise and sink by themselves. A tap comes
// back through selectCardItemMenuCallFunc, which shifts the clock for bombs and clocks and starts
// the item's hit animations, while the item adds its points to the static score. The timers do
// nothing unless gameState is 0, so the count-down (-1) and the end (1) freeze play.
const char* const picName[5] = {"coins1.png", "coinsx2.png", "coins2.png", "time.png", "bomb.png"};
int spriteTypeArry[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
// Static so that MiniGameWhackItem can add points without a pointer to the layer.
int MiniGameWhackBooLayer::score = 0;

namespace {
constexpr int kSlotCount = 9;
}

Scene* MiniGameWhackBooLayer::scene() {
    MiniGameWhackBooLayer* game = create();
    Scene* scene = MiniGameFlow::sceneWithGame(game, "MiniGameWhackBooLayer", MiniGameFlow::kGameBackground, 0, 4);
    if (!scene) return nullptr;
    game->hudLayer = MiniGameFlow::addHud(scene, true, 60);
    // update leaves the HUD alone until play starts, so the full 45 s (2700 frames / 60) is set
    // here for the count-down.
    if (game->hudLayer) game->hudLayer->getScoreAndTimer(45, 0);
    // Needs the layer to be in the scene already, because the count-down is added to its parent.
    game->initCountDownLayer();
    return scene;
}

// Defined here, where MiniGameWhackItem is a complete type; the header only forward-declares it.
MiniGameWhackBooLayer::~MiniGameWhackBooLayer() = default;

int MiniGameWhackBooLayer::random() { return engine::randomInt(); }

bool MiniGameWhackBooLayer::init() {
    if (!MiniGameBaseLayer::init()) return false;
    QXAD::showAD(true);
    setTouchEnabled(true);
    highScore = SettingsStore::instance().getIntegerForKey(kHighScoreKey, 0);
    sceneSize = kMiniGameSizeDevice;
    // Being static, the score would otherwise carry over from the preceding round.
    score = 0;
    timeLimitFrames = kTimeLimitFrames;
    frameCount = 0;
    gameState = 0;
    elapsedSeconds = 0;
    cardItems.clear();
    currentStep = nextStep = 1;
    stepWaveCount = 0;
    resetStepNum();
    MiniGameUtil::scaleLayerToMiddleBottom(this, sceneSize);
    cardScale = 1.0f;
    selectStates.clear();
    for (int i = 0; i < kSlotCount; ++i) {
        whackSelectState* slot = whackSelectState::create();
        if (!slot) return false;
        selectStates.emplace_back(slot);
    }
    resetCardTypeInfo();
    initAllCardItem();
    // initAllCardItem skips a hole or target that cannot be made, so the count shows whether the
    // grid is whole.
    if (cardItems.size() != kSlotCount) {
        logError("MiniGameWhackBooLayer: the grid could not be built (%zu of 9 targets)", cardItems.size());
        return false;
    }
    scheduleUpdate();
    schedule(schedule_selector(MiniGameWhackBooLayer::createWhack), kWaveSeconds);
    schedule(schedule_selector(MiniGameWhackBooLayer::updateTime), 1.0f);
    return true;
}

// Lays the holes out around the middle column, top row first. At i = 2, j = 1 the hole gets tag 8
// and stands at half the width, 185 below the 0.4 height line. Within a hole the menu has z 1 and
// the front rim z 2, so a target rises from behind the rim.
void MiniGameWhackBooLayer::initAllCardItem() {
    const float w = 200 * cardScale, h = 185 * cardScale;
    const float x0 = 0.5f * sceneSize.width - w, y0 = 0.4f * sceneSize.height + h;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            Sprite* hole = Sprite::create(MiniGameUtil::getWhackBooPath("dong2.png"));
            if (!hole) continue;
            hole->setPosition(x0 + j * w, y0 - i * h);
            addChild(hole);
            const Size holeSize = hole->getContentSize();
            MiniGameWhackItem* item = MiniGameWhackItem::createCardItem(
                "coins2.png", "coins2.png", "coins2.png", [this](MiniGameWhackItem* tapped) { selectCardItemMenuCallFunc(tapped); });
            if (!item) continue;
            item->setTag(3 * i + j + 1);
            item->setAnchorPoint(Vec2(0.5f, 0.5f));
            const Vec2 rest(0.5f * holeSize.width, 0.25f * holeSize.height);
            item->setPosition(rest);
            // resetItem returns the target here after a hit has cut its movement short.
            item->setInitPosition(rest);
            item->setVisible(false);
            cardItems.emplace_back(item);
            Menu* menu = Menu::create(item, nullptr);
            if (!menu) continue;
            menu->setPosition(0, 0);
            hole->addChild(menu, 1);
            if (Sprite* rim = Sprite::create(MiniGameUtil::getWhackBooPath("dong1.png"))) {
                rim->setPosition(0.5f * holeSize.width, 0.5f * holeSize.height);
                hole->addChild(rim, 2);
            }
        }
    }
}

// 255 marks an empty slot, which createWhack passes over; clearing isPlaced lets the slot be dealt
// again.
void MiniGameWhackBooLayer::resetCardTypeInfo() {
    for (int& kind : spriteTypeArry) kind = -1;
    for (auto& slot : selectStates) {
        slot->kind = 255;
        slot->isPlaced = false;
    }
}

void MiniGameWhackBooLayer::restMenu() {
    resetCardTypeInfo();
    initAllCardItem();
}

bool MiniGameWhackBooLayer::bPicSelected(int kind, int count) const {
    for (int i = 0; i < count / 2 && 2 * i < static_cast<int>(selectStates.size()); ++i)
        if (selectStates[static_cast<size_t>(i) * 2]->kind == kind) return true;
    return false;
}

bool MiniGameWhackBooLayer::bTypeSelected(int value) const {
    for (int kind : spriteTypeArry)
        if (kind == value) return true;
    return false;
}

void MiniGameWhackBooLayer::initCardInfo(MiniGameWhackItem* item) {
    if (!item) return;
    bool anyFree = false;
    for (auto& slot : selectStates) anyFree = anyFree || !slot->isPlaced;
    if (!anyFree) return;  // drawing would never end
    for (;;) {
        whackSelectState* slot = selectStates[random() % kSlotCount].get();
        if (slot->isPlaced) continue;
        slot->isPlaced = true;
        item->initCardPicType(slot->kind);
        return;
    }
}

void MiniGameWhackBooLayer::initCountDownLayer() {
    MiniGameFlow::addCountDown(getParent(), this);
    gameState = -1;
}

void MiniGameWhackBooLayer::goStart() { gameState = 0; }

// Measures time really played. Bombs and clocks shift frameCount but not this count, which sets
// how long a target stays up.
void MiniGameWhackBooLayer::updateTime(float) {
    if (gameState == 0) ++elapsedSeconds;
}

// Works in two passes: the filled slots are first dealt to free holes, then the dealt targets are
// raised together.
void MiniGameWhackBooLayer::createWhack(float) {
    if (gameState != 0) return;
    composeWave();
    for (auto& slot : selectStates) {
        if (slot->kind == 255 || slot->isPlaced) continue;
        slot->isPlaced = true;
        initWhackType(slot->kind);
    }
    for (auto& item : cardItems) {
        // Targets of an earlier wave that are still up, moving or fading keep their kind but are
        // not hidden, so they are not launched twice.
        if (item->kind == MiniGameWhackItem::kNoKind || item->itemState != MiniGameWhackItem::kHidden) continue;
        item->isTaken = true;
        item->setPictures(picName[item->kind]);
        item->goOut(Vec2(0, 140 * cardScale), elapsedSeconds);
    }
}

// Picks among the holes not taken and claims the chosen one at once, so the next slot of the same
// wave cannot land in it. With two free holes and four kinds, the last two kinds are dropped.
void MiniGameWhackBooLayer::initWhackType(int kind) {
    std::vector<MiniGameWhackItem*> free;
    for (auto& item : cardItems)
        if (!item->isTaken) free.push_back(item.get());
    if (free.empty()) return;  // every hole is busy: this slot's target is dropped
    MiniGameWhackItem* chosen = free[random() % free.size()];
    chosen->isTaken = true;
    chosen->initCardPicType(kind);
}

void MiniGameWhackBooLayer::selectCardItemMenuCallFunc(MiniGameWhackItem* item) {
    // Taps count only while the target stands still at the top. The hit animation leaves that
    // state at once, so a quick second tap scores nothing.
    if (!item || item->itemState != MiniGameWhackItem::kUpAndStill) return;
    // The first tap just breaks the shield. The picture turns into a plain coin but kind stays
    // kShieldCoin, so the second tap still earns the shield coin's 100 points.
    if (item->kind == kShieldCoin && item->hasShield) {
        item->hasShield = false;
        item->setPictures(picName[kPlainCoin]);
        MiniGameScreenParts::playSound("WhackBoo_baohu.mp3");
        return;
    }
    switch (item->kind) {
        case kBomb:
            // Frames used up stand for time lost: at frame 1200 a bomb moves the clock to 1500,
            // and the time left falls from 25 s to 20 s.
            frameCount += kBonusFrames;
            MiniGameScreenParts::playSound("WhackBoo_boom.mp3");
            break;
        case kClock:
            // Can push the count below zero, giving more than the starting time: frame 100 becomes
            // -200, which leaves 48 s.
            frameCount -= kBonusFrames;
            MiniGameScreenParts::playSound("WhackBoo_time.mp3");
            break;
        case kDoubleCoin:
            MiniGameScreenParts::playSound("WhackBoo_coin.mp3");
            break;
        default:
            MiniGameScreenParts::playSound("WhackBoo_normal.mp3");
            break;
    }
    item->bSelectedAndFadeOut();
    item->displayScore();
}

void MiniGameWhackBooLayer::update(float) {
    if (gameState != 0) return;
    ++frameCount;
    const int seconds = static_cast<int>((static_cast<float>(timeLimitFrames) - static_cast<float>(frameCount)) / 60.0);
    if (hudLayer) hudLayer->getScoreAndTimer(seconds, score);
    // A threshold rather than an equality, because a bomb can jump past the limit: from frame 2600
    // it leads to 2900 and a negative time. Without bombs or clocks it is first met at frame 2641,
    // where 59 / 60 is cut to 0.
    if (seconds < 1) {
        MiniGameFlow::addGameOver(getParent(), this);
        gameState = 1;
    }
}

// Targets are tapped through their own menus, so the layer's touch handlers carry no game logic.
bool MiniGameWhackBooLayer::onTouchBegan(Touch*, Event*) { return true; }
void MiniGameWhackBooLayer::onTouchMoved(Touch*, Event*) {}
void MiniGameWhackBooLayer::onTouchEnded(Touch*, Event*) {}
void MiniGameWhackBooLayer::onTouchCancelled(Touch*, Event*) {}

void MiniGameWhackBooLayer::ToResult() {
    MiniGameFlow::finishGame(kHighScoreKey, score, highScore, kRewardGameId);
}
