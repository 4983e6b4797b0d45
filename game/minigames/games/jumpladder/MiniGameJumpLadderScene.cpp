// The jump ladder game: the ladder of clouds, the jumps, the scrolling world, the bomb and
// the 45-second clock.
#include "game/minigames/games/jumpladder/MiniGameJumpLadderScene.h"

#include <cstdint>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/SettingsStore.h"
#include "game/app/AppGlobals.h"
#include "game/minigames/framework/MiniGameCommomBgLayer.h"
#include "game/minigames/framework/MiniGameScreenParts.h"
#include "game/minigames/framework/MiniGameUtil.h"
#include "game/minigames/games/jumpladder/LadderProp.h"
#include "game/minigames/framework/MiniGameFlow.h"
#include "game/minigames/framework/MiniGameSharedService.h"

using namespace engine;

namespace {

// Runs a climb over a diagonal ladder of clouds in which, after the first jump, the world slides
// under the child instead of the child moving across it. A button tap reaches jump, which advances
// currentPropIndex at once and starts the hop and the scrolling; land follows from the action's
// callback and reads the cloud at that index to score or explode. update counts frames only while
// gameState is 0, and both the clock and the explosion end the game through showGameOver. The
// overlays hang on getParent(), so the layer must be in its scene before the count-down is added.
std::string ladderPicture(const std::string& name) { return MiniGameUtil::getGetJumpLadderPath(name.c_str()); }

std::vector<std::string> ladderPictures(std::initializer_list<const char*> names) {
    std::vector<std::string> paths;
    for (const char* name : names) paths.push_back(ladderPicture(name));
    return paths;
}

// Products of two random values wrap as 32-bit integers do; rem keeps the dividend's sign.
int wrappedTimes(int value, int factor) {
    // The multiplication is done unsigned because signed overflow is undefined. The result can be
    // negative: 500000000 times 5 wraps to -1794967296, and % 10 of that gives -6.
    return static_cast<int32_t>(static_cast<uint32_t>(value) * static_cast<uint32_t>(factor));
}

}  // namespace

Scene* MiniGameJumpLadderScene::scene() {
    MiniGameJumpLadderScene* game = create();
    Scene* scene = MiniGameFlow::sceneWithGame(game, "MiniGameJumpLadderScene", "MiniGames/JumpLadder/beijing.png", -2, 0);
    if (!scene) return nullptr;
    game->hudLayer = MiniGameFlow::addHud(scene, true, 45);
    // init creates these two layers, but they hang on the scene, so they get their own depth and
    // do not move with the world layer. The RefPtr members keep them alive until then.
    scene->addChild(game->buttonLayer.get(), 3);
    scene->addChild(game->middleLayer.get(), -1);
    game->initCountDownLayer();
    return scene;
}

MiniGameJumpLadderScene::~MiniGameJumpLadderScene() = default;

int MiniGameJumpLadderScene::random() { return engine::randomInt(); }

bool MiniGameJumpLadderScene::init() {
    if (!MiniGameBaseLayer::init()) return false;
    sceneSize = kMiniGameSizeDevice;
    isFirstJump = true;
    propCountSinceBomb = 0;
    timeLimitFrames = kTimeLimitFrames;
    frameCount = 0;
    score = 0;
    gameState = 0;
    highScore = SettingsStore::instance().getIntegerForKey(kHighScoreKey, 0);
    scaleFactor = 2;

    worldLayer = Layer::create();
    buttonLayer = Layer::create();
    middleLayer = Layer::create();
    if (!worldLayer || !buttonLayer || !middleLayer) return false;
    addChild(worldLayer, 1);
    MiniGameUtil::scaleLayerToMiddleTop(worldLayer, sceneSize);

    // Both calls add children to worldLayer, and the ladder is placed from sceneSize, so they must
    // come after both are set.
    initDaojuBeijing();
    InitPropArray();

    zhongjingSprite = Sprite::create(ladderPicture("zhongjing.png"));
    if (zhongjingSprite) {
        zhongjingSprite->setAnchorPoint(Vec2(0, 0));
        zhongjingSprite->setPosition(0, 0);
        middleLayer->addChild(zhongjingSprite);
    }

    oneGridItem = MenuItemImage::create(ladderPicture("anniu3.png"), ladderPicture("anniu4.png"), this,
                                        menu_selector(MiniGameJumpLadderScene::oneGridItemClick));
    twoGridItem = MenuItemImage::create(ladderPicture("anniu1.png"), ladderPicture("anniu2.png"), this,
                                        menu_selector(MiniGameJumpLadderScene::twoGridItemClick));
    if (!oneGridItem || !twoGridItem) {
        logError("MiniGameJumpLadderScene: the jump buttons could not be made");
        return false;
    }
    Menu* menu = Menu::create(oneGridItem, twoGridItem, nullptr);
    if (!menu) return false;
    menu->setPosition(sceneSize.width / 2, 0.15f * sceneSize.height);
    menu->alignItemsHorizontallyWithPadding(20);
    buttonLayer->addChild(menu);

    scheduleUpdate();
    return true;
}

Sprite* MiniGameJumpLadderScene::makeBackgroundProp() {
    return Sprite::create(ladderPicture("beidaoju" + std::to_string(random() % 6 + 1) + ".png"));
}

void MiniGameJumpLadderScene::initDaojuBeijing() {
    const Vec2 places[] = {Vec2(246, 684), Vec2(524, 792)};
    // The places run from left to right, so the front of the array is the leftmost prop, the first
    // to leave the screen. updateBeiJingDaoju relies on that order.
    for (const Vec2& place : places) {
        Sprite* prop = makeBackgroundProp();
        if (!prop) continue;
        prop->setPosition(place);
        worldLayer->addChild(prop, 0);
        daojuBeijingArray.emplace_back(prop);
    }
}

void MiniGameJumpLadderScene::InitPropArray() {
    // The opening ladder is fixed: a plain cloud at 0, prop clouds at 1 to 4 and a bomb at 5.
    for (int i = 0; i <= 5; ++i) SortInitOneActor(i);
    logInfo("prop NUM = %zd", propArray.size());
}

void MiniGameJumpLadderScene::SortInitOneActor(int index) {
    LadderProp* cloud = nullptr;
    if (index == 0) {
        cloud = LadderProp::create(false, 0);
    } else if (index == 5) {
        propCountSinceBomb = 0;
        cloud = LadderProp::create(true, 0);
    } else {
        cloud = LadderProp::create(false, -1);
    }
    if (!cloud) {
        logError("MiniGameJumpLadderScene: cloud %d of the ladder could not be made", index);
        return;
    }
    const float cloudWidth = cloud->getCloudSprite()->getContentSize().width;
    cloud->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Each index lies one full step further right and up: cloud 3 sits 372 to the right of and 264
    // above cloud 0, if their pictures are equally wide.
    cloud->setPosition(0.6f * cloudWidth + kStepX * index, 0.3f * sceneSize.height + kStepY * index);
    worldLayer->addChild(cloud, 1);
    // The child is made together with the first cloud, so if that cloud fails there is no child,
    // and jump then does nothing.
    if (index == 0) {
        currentPropIndex = 0;
        playerSprite = Sprite::create(ladderPicture("ren1.png"));
        if (playerSprite) {
            playerSprite->setAnchorPoint(Vec2(0.6f, 0));
            playerSprite->setPosition(cloud->getPosition());
            worldLayer->addChild(playerSprite, 2);
        }
    }
    propArray.emplace_back(cloud);
}

void MiniGameJumpLadderScene::initCountDownLayer() {
    MiniGameFlow::addCountDown(getParent(), this);
    // Any value but 0 keeps update idle, so the clock does not run until goStart sets 0.
    gameState = -1;
}

void MiniGameJumpLadderScene::goStart() { gameState = 0; }

void MiniGameJumpLadderScene::oneGridItemClick(Ref*) { jump(1); }
void MiniGameJumpLadderScene::twoGridItemClick(Ref*) { jump(2); }

void MiniGameJumpLadderScene::setButtonsEnabled(bool enabled) {
    if (oneGridItem) oneGridItem->setEnabled(enabled);
    if (twoGridItem) twoGridItem->setEnabled(enabled);
}

void MiniGameJumpLadderScene::jump(int steps) {
    if (isBombHit || !playerSprite) return;
    // The buttons stay off until land turns them on again, so two hops cannot overlap and
    // currentPropIndex advances once per landing.
    setButtonsEnabled(false);
    MiniGameScreenParts::playSound("touchWrong.mp3");
    currentPropIndex += steps;
    // Only the first jump really moves the child, by (124, 88) or (248, 176). From then on the
    // child hops on that spot. No clouds are added on this jump, as the opening ladder still has
    // at least three ahead.
    if (isFirstJump) {
        isFirstJump = false;
        playerSprite->runAction(
            JumpBy::create(0.2f, Vec2(kStepX * steps, kStepY * steps), steps == 1 ? 132.0f : 220.0f, 1));
    } else {
        // A zero offset brings the child back to its starting point while moveBg slides the target
        // cloud under it in the same 0.2 s.
        playerSprite->runAction(JumpBy::create(0.2f, Vec2(0, 0), steps == 1 ? 176.0f : 264.0f, 1));
        moveBg(steps);
    }
    // Four pictures at 0.05 s make 0.2 s, the length of the hop and of the scrolling. The landing
    // callback follows this animation, so the three durations must change together or land would
    // run while the clouds are still moving.
    Animation* animation =
        Animation::create(ladderPictures({"ren1.png", "ren2.png", "ren3.png", "ren4.png"}), 0.05f);
    if (animation) animation->setRestoreOriginalFrame(true);
    CallFuncN* landing = CallFuncN::create(this, steps == 1 ? callfuncN_selector(MiniGameJumpLadderScene::jumpOneGridEndCallBack)
                                                            : callfuncN_selector(MiniGameJumpLadderScene::jumpTwoGridEndCallBack));
    if (animation) {
        playerSprite->runAction(Sequence::create(Animate::create(animation), landing));
    } else {
        // Without the pictures the landing still comes when the hop ends.
        playerSprite->runAction(Sequence::create(DelayTime::create(0.2f), landing));
    }
}

void MiniGameJumpLadderScene::moveBg(int steps) {
    const Vec2 shift(-kStepX * steps, -kStepY * steps);
    if (zhongjingSprite) {
        const float x = zhongjingSprite->getPositionX();
        zhongjingSprite->runAction(MoveBy::create(0.2f, shift));
        // The position was read before this jump's move. The anchor is the lower left corner, so a
        // value below minus the width means the whole picture is already off to the left. Clearing
        // the pointer makes later jumps skip it.
        if (x < -zhongjingSprite->getContentSize().width) {
            zhongjingSprite->removeFromParentAndCleanup(true);
            zhongjingSprite = nullptr;
        }
    }
    updateBeiJingDaoju(steps);
    ChangePropArray(steps);
}

void MiniGameJumpLadderScene::updateBeiJingDaoju(int steps) {
    if (!daojuBeijingArray.empty()) {
        Sprite* first = daojuBeijingArray.front().get();
        // Only the front prop is tested, so at most one is replaced per jump. If the new picture
        // fails to load, the array simply stays shorter.
        if (first->getPositionX() < -first->getContentSize().width) {
            first->removeFromParentAndCleanup(true);
            daojuBeijingArray.erase(daojuBeijingArray.begin());
            if (Sprite* renewed = makeBackgroundProp()) {
                const Size size = renewed->getContentSize();
                const int r1 = random();
                const int r2 = random();
                // The new prop starts beyond the upper right corner and then takes part in this
                // jump's move. As the wrapped products may be negative, the jitter lies within -9
                // to 9 across and is -2, 0 or 2 in height.
                renewed->setPosition(sceneSize.width + size.width / 2 + static_cast<float>(wrappedTimes(r1, 5) % 10),
                                     sceneSize.height + size.height + static_cast<float>(wrappedTimes(r2, 10) % 4));
                worldLayer->addChild(renewed, 0);
                daojuBeijingArray.emplace_back(renewed);
            }
        }
    }
    for (const auto& prop : daojuBeijingArray) prop->runAction(MoveBy::create(0.2f, Vec2(-kStepX * steps, -kStepY * steps)));
    logInfo("updateBeiJingDaoju daojuBeijing NUM = %zd", daojuBeijingArray.size());
}

void MiniGameJumpLadderScene::ChangePropArray(int steps) {
    // One cloud is added per step climbed, which keeps the number of clouds ahead constant. They
    // are added before the loop so that they get the same move as the rest; added later, they
    // would stay behind and break the spacing.
    addPropActor();
    if (steps > 1) addPropActor();
    for (const auto& cloud : propArray) cloud->runAction(MoveBy::create(0.2f, Vec2(-kStepX * steps, -kStepY * steps)));
}

void MiniGameJumpLadderScene::addPropActor() {
    LadderProp* cloud = nullptr;
    const int c = propCountSinceBomb;
    bool bomb = false;
    // The first two clouds after a bomb are never bombs, so two bombs cannot be neighbours and a
    // one or two cloud jump can always pass. After that the chance grows with the count: 20
    // percent at 2, 30 percent at 3 to 5, and 50 percent from 6 on.
    if (c >= 2) {
        const int r = random() % 100;
        const int threshold = c == 2 ? 20 : (c <= 5 ? 30 : 50);
        bomb = r < threshold;
    }
    if (bomb) {
        cloud = LadderProp::create(true, 0);
        propCountSinceBomb = 0;
    } else {
        cloud = LadderProp::create(false, -1);
        propCountSinceBomb += 1;
    }
    if (!cloud) {
        logError("MiniGameJumpLadderScene: the next cloud could not be made");
        return;
    }
    // With an empty ladder the start position minus one step is used, so that adding the step
    // below puts the cloud on the start position itself.
    const Vec2 last = propArray.empty() ? Vec2(0.6f * cloud->getContentSize().width, 0.3f * sceneSize.height) - Vec2(kStepX, kStepY)
                                        : propArray.back()->getPosition();
    cloud->setPosition(last + Vec2(kStepX, kStepY));
    worldLayer->addChild(cloud, 1);
    propArray.emplace_back(cloud);
    logInfo("addPropActor prop NUM = %zd", propArray.size());
}

void MiniGameJumpLadderScene::jumpOneGridEndCallBack(Node*) { land(1); }
void MiniGameJumpLadderScene::jumpTwoGridEndCallBack(Node*) { land(2); }

void MiniGameJumpLadderScene::land(int steps) {
    if (currentPropIndex < 0 || currentPropIndex >= static_cast<int>(propArray.size())) {
        // A ladder that lost a cloud to a missing picture: nothing to land on.
        logError("MiniGameJumpLadderScene: no cloud %d under the child (%zd clouds)", currentPropIndex, propArray.size());
        // The buttons must come back here too, or this jump would have been the last one possible.
        setButtonsEnabled(true);
        return;
    }
    LadderProp* cloud = propArray[currentPropIndex].get();
    if (cloud->getPropType() == LadderProp::kBombCloud) {
        // The bomb cloud is only hidden and stays in propArray, so the index remains valid. No
        // points are given, and although the buttons are enabled again below, jump refuses once
        // isBombHit is set.
        cloud->stopAllActions();
        cloud->setVisible(false);
        propBombRunAction();
    } else {
        // A jump earns the clouds it climbs, so skipping one gives 2 points.
        score += steps;
        cloud->propFadeOut();
        // At most as many clouds are dropped as were climbed, and only those whose position has
        // passed the left edge. Each removal shifts the array, so the index goes down with it:
        // standing on cloud 3, one removal makes it cloud 2.
        for (int pass = 0; pass < (steps == 2 ? 2 : 1); ++pass) {
            if (propArray.empty() || propArray.front()->getPositionX() >= 0) break;
            propArray.front()->removeFromParentAndCleanup(true);
            propArray.erase(propArray.begin());
            currentPropIndex -= 1;
        }
        logInfo(steps == 1 ? "jumpOneGridEndCallBack prop NUM = %zd" : "jumpTwoGridEndCallBack prop NUM = %zd",
                propArray.size());
    }
    setButtonsEnabled(true);
}

void MiniGameJumpLadderScene::propBombRunAction() {
    Sprite* explosion = Sprite::create(ladderPicture("baozha_1.png"));
    if (explosion && playerSprite) {
        explosion->setPosition(playerSprite->getPosition());
        worldLayer->addChild(explosion, 3);
        if (Animation* animation =
                Animation::create(ladderPictures({"baozha_1.png", "baozha_2.png", "baozha_3.png"}), 0.1f))
            explosion->runAction(Animate::create(animation));
    }
    MiniGameScreenParts::playSound("WhackBoo_boom.mp3");
    // From here update counts kExplosionFrames: 18 frames at 60 per second are 0.3 s, just the
    // three pictures at 0.1 s each.
    isBombHit = true;
    explosionFrames = 0;
}

void MiniGameJumpLadderScene::showGameOver() {
    MiniGameFlow::addGameOver(getParent(), this);
    gameState = 1;
}

void MiniGameJumpLadderScene::GameTimeUpdate() {
    frameCount += 1;
    // The 2700 frames are 45 s at 60 per second. The division truncates, so the first update
    // already shows 44, and 0 shows during the last second.
    const int seconds = static_cast<int>((static_cast<float>(timeLimitFrames) - static_cast<float>(frameCount)) / 60.0f);
    if (hudLayer) hudLayer->getScoreAndTimer(seconds, score);
    if (frameCount == timeLimitFrames) showGameOver();
}

void MiniGameJumpLadderScene::hitBombProcess() {
    if (!isBombHit) return;
    explosionFrames += 1;
    if (explosionFrames == kExplosionFrames) showGameOver();
}

void MiniGameJumpLadderScene::update(float) {
    if (gameState != 0) return;
    GameTimeUpdate();
    // The state is tested again because the clock may have ended the game in this very frame;
    // otherwise an explosion finishing at the same time would add a second pop-up.
    if (gameState == 0) hitBombProcess();
}

void MiniGameJumpLadderScene::ToResult() { MiniGameFlow::finishGame(kHighScoreKey, score, highScore, globle_GameId); }
