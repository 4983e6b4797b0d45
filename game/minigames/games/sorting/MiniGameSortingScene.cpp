// The sorting game layer: boxes, the queue, the swipes and their fly-in or blink, the clock.
#include "game/minigames/games/sorting/MiniGameSortingScene.h"

#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/SettingsStore.h"
#include "game/app/AppGlobals.h"
#include "game/minigames/framework/MiniGameCommomBgLayer.h"
#include "game/minigames/framework/MiniGameScreenParts.h"
#include "game/minigames/framework/MiniGameSharedService.h"
#include "game/minigames/framework/MiniGameUtil.h"
#include "game/minigames/games/sorting/SortActor.h"
#include "game/minigames/framework/MiniGameFlow.h"
#include "game/ui/KW_BonusLayer.h"

using namespace engine;

// Plays a sorting round: init deals the queue and dresses the boxes, a sideways swipe judges the
// front picture, and update animates the outcome. The touch handler merely records the verdict in
// isRightBox, moveTarget and movePhase; ChangeSortArray carries it out over the following frames
// and is where the queue, the box count and the score change. gameState is -1 during the
// count-down, 0 while the clock runs and 1 once time is up. The layer must be in its scene before
// the count-down starts, because the count-down is added to the layer's parent.
Scene* MiniGameSortingScene::scene() {
    MiniGameSortingScene* game = create();
    Scene* scene = MiniGameFlow::sceneWithGame(game, "MiniGameSortingScene", MiniGameFlow::kGameBackground, -2, 0);
    if (!scene) return nullptr;
    game->hudLayer = MiniGameFlow::addHud(scene, true, 45);
    game->initCountDownLayer();
    return scene;
}

// Defined here, where SortActor is a complete type; the header only forward-declares it.
MiniGameSortingScene::~MiniGameSortingScene() = default;

bool MiniGameSortingScene::init() {
    if (!MiniGameBaseLayer::init()) return false;
    highScore = SettingsStore::instance().getIntegerForKey(kHighScoreKey, 0);
    sceneSize = kMiniGameSizeDevice;
    actorLayer = Layer::create();
    if (!actorLayer) return false;
    addChild(actorLayer.get(), 1);
    MiniGameUtil::scaleLayerToMiddleTop(actorLayer.get(), sceneSize);
    actorQueue.clear();

    // Must follow actorLayer and sceneSize, which the new actors use, and precede the boxes, whose
    // pictures come from boxKinds.
    InitSortArray();
    // SortInitOneActor skips an actor whose picture fails to load, so a short queue is the sign of
    // a missing picture.
    if (actorQueue.size() != 4) {
        logError("MiniGameSortingScene: the queue could not be built");
        return false;
    }

    if (Sprite* frame = Sprite::create(MiniGameUtil::getSortingPath("kuang.png"))) {
        frame->setPosition(0.5f * sceneSize.width, 0.2f * sceneSize.height);
        actorLayer->addChild(frame);
    }
    // Boxes 0 and 3 stand on the left, 1 and 2 on the right; onTouchMoved relies on this split.
    const Vec2 places[4] = {Vec2(0.2f * sceneSize.width, 0.1f * sceneSize.height),
                            Vec2(0.8f * sceneSize.width, 0.1f * sceneSize.height),
                            Vec2(0.8f * sceneSize.width, 0.3f * sceneSize.height),
                            Vec2(0.2f * sceneSize.width, 0.3f * sceneSize.height)};
    for (int i = 0; i < 4; ++i) {
        boxPositions[i] = places[i];
        Sprite* box = Sprite::create(MiniGameUtil::getSortingPath("xiangzi.png"));
        if (!box) continue;
        box->setTag(kFirstBoxTag + i);
        box->setScale(0.8f);
        box->setPosition(places[i]);
        actorLayer->addChild(box);
        const Size boxSize = box->getContentSize();
        if (Sprite* kind = Sprite::create(MiniGameUtil::getSortingPath(format("d%d.png", boxKinds[i]).c_str()))) {
            kind->setScale(0.6f);
            kind->setPosition(0.5f * boxSize.width, 0.4f * boxSize.height);
            box->addChild(kind);
        }
        // The upper boxes already have their kinds but stay hidden until ChangeSortArray opens
        // them.
        if (i >= 2) box->setVisible(false);
    }

    scheduleUpdate();
    setTouchEnabled(true);
    return true;
}

// Redraws slot i until it differs from the slots before it. Distinct kinds give each picture a
// single right box, and they let the redraw loop in SortInitOneActor end.
void MiniGameSortingScene::ConfirmActorId() {
    for (int i = 0; i < 4; ++i) {
        bool repeated = true;
        while (repeated) {
            boxKinds[i] = createRandomInt(1, 16);
            repeated = false;
            for (int j = 0; j < i; ++j) repeated = repeated || boxKinds[j] == boxKinds[i];
        }
    }
}

// Draws among the open boxes, with the newest one slightly favoured. With three open, x = 35 gives
// the kind of box 2, x = 60 that of box 1 and x = 90 that of box 0.
int MiniGameSortingScene::confirmNameId() {
    const int x = createRandomInt(0, 99);
    if (boxCount <= 2) return x < 51 ? boxKinds[1] : boxKinds[0];
    if (boxCount == 3) return x < 41 ? boxKinds[2] : (x < 71 ? boxKinds[1] : boxKinds[0]);
    if (x < 31) return boxKinds[3];
    if (x < 61) return boxKinds[2];
    return x < 81 ? boxKinds[1] : boxKinds[0];
}

// Appends one actor at the back of the queue, allowing at most three of a kind in a row: after 7,
// 7, 7 another 7 is redrawn. index is the slot counted from the front, so slot 0 sits at a fifth
// of the height and the others stack upwards by one picture height.
void MiniGameSortingScene::SortInitOneActor(int index) {
    int kind = confirmNameId();
    while (kind == lastKind && lastKindRun == 3) kind = confirmNameId();
    if (kind == lastKind) {
        ++lastKindRun;
    } else {
        lastKind = kind;
        lastKindRun = 1;
    }
    SortActor* actor = SortActor::createWithKind(kind);
    if (!actor) return;
    const float h = actor->picture->getContentSize().height;
    actor->picture->setPosition(0.5f * sceneSize.width, 0.2f * sceneSize.height + index * h);
    actorLayer->addChild(actor, 1);
    actorQueue.emplace_back(actor);
}

void MiniGameSortingScene::InitSortArray() {
    ConfirmActorId();
    for (int i = 0; i < 4; ++i) SortInitOneActor(i);
}

void MiniGameSortingScene::initCountDownLayer() {
    MiniGameFlow::addCountDown(getParent(), this);
    gameState = -1;
}

void MiniGameSortingScene::goStart() { gameState = 0; }

// Claiming the touch is what makes the move and end events arrive.
bool MiniGameSortingScene::onTouchBegan(Touch* touch, Event*) {
    touchStart = touch->getLocation();
    return true;
}

// Judges a swipe as soon as the finger has travelled more than a tenth of the width, without
// waiting for release. The touch must have begun in the lower 40 percent of the height.
void MiniGameSortingScene::onTouchMoved(Touch* touch, Event*) {
    if (isMoving || swipeUsed || actorQueue.empty()) return;
    const Vec2 p = touch->getLocation();
    const float dx = p.x - touchStart.x;
    if (std::fabs(dx) <= 0.1f * sceneSize.width || touchStart.y >= 0.4f * sceneSize.height) return;
    const int kind = actorQueue.front()->kindId;
    // Stays -1 when no open box on the swiped side shows the kind, which counts as a wrong swipe.
    int box = -1;
    if (dx > 0) {
        if (kind == boxKinds[1]) box = 1;
        else if (boxCount >= 3 && kind == boxKinds[2]) box = 2;
    } else {
        if (kind == boxKinds[0]) box = 0;
        else if (boxCount >= 3 && kind == boxKinds[3]) box = 3;
    }
    if (box >= 0) {
        isRightBox = true;
        moveTarget = boxPositions[box];
        MiniGameScreenParts::playSound(format("slRight%d.mp3", createRandomInt(1, 3)).c_str());
    } else {
        MiniGameScreenParts::playSound("slWrong.mp3");
    }
    movePhase = 1;
    isMoving = true;
    // Blocks a second verdict from the same drag; without it a finger still moving after the
    // animation would sort the next picture too.
    swipeUsed = true;
}

void MiniGameSortingScene::onTouchEnded(Touch*, Event*) { swipeUsed = false; }
void MiniGameSortingScene::onTouchCancelled(Touch*, Event*) { swipeUsed = false; }

// The clock goes first: when it runs out it clears isMoving, so a picture still in flight earns no
// point.
void MiniGameSortingScene::update(float) {
    GameTimeUpdate();
    ChangeSortArray();
}

void MiniGameSortingScene::GameTimeUpdate() {
    if (gameState != 0) return;
    ++frameCount;
    // The fraction is cut off: after the first frame 2699 / 60 = 44.98 is shown as 44.
    const int seconds = static_cast<int>((static_cast<float>(timeLimitFrames) - static_cast<float>(frameCount)) / 60.0);
    if (hudLayer) hudLayer->getScoreAndTimer(seconds, score);
    // Equality is enough because frameCount grows by one per frame; moving to state 1 keeps the
    // game-over layer from being added again.
    if (frameCount == timeLimitFrames) {
        MiniGameFlow::addGameOver(getParent(), this);
        gameState = 1;
        isMoving = false;
    }
}

// Runs the move in two phases: phase 1 starts the actions, phase 2 counts kMoveFrames frames,
// which is the actions' 0.25 s at 60 frames a second. A wrong swipe just blinks the front picture
// and leaves it in the queue.
void MiniGameSortingScene::ChangeSortArray() {
    if (!isMoving || actorQueue.empty()) return;
    if (!isRightBox) {
        if (movePhase == 1) {
            actorQueue.front()->picture->runAction(Blink::create(0.25f, 5));
            movePhase = 2;
            moveFrames = 0;
        } else if (++moveFrames >= kMoveFrames) {
            isMoving = false;
            movePhase = 0;
            isRightBox = false;
        }
        return;
    }
    if (movePhase == 1) {
        // The newcomer starts in slot 4, above the visible four, so that it can slide down with
        // the rest.
        SortInitOneActor(4);
        for (size_t i = 0; i < actorQueue.size(); ++i) {
            Sprite* picture = actorQueue[i]->picture;
            // Read before the action starts, since it is the place the next picture has to move
            // to: the front goes to the box, the second to the front's old place, and the newcomer
            // to slot 3.
            const Vec2 remembered = picture->getPosition();
            if (i == 0) {
                picture->runAction(Spawn::create(MoveTo::create(0.25f, moveTarget), ScaleTo::create(0.25f, 0.1f)));
            } else {
                picture->runAction(MoveTo::create(0.25f, moveTarget));
            }
            moveTarget = remembered;
        }
        movePhase = 2;
        moveFrames = 0;
        return;
    }
    if (++moveFrames < kMoveFrames) return;
    // The queue holds its own reference, so the actor leaves the tree first and the entry is
    // erased afterwards.
    actorQueue.front()->removeFromParentAndCleanup(true);
    actorQueue.erase(actorQueue.begin());
    isMoving = false;
    movePhase = 0;
    isRightBox = false;
    ++sortedCount;
    // Opening a box also widens the draw in confirmNameId. The four pictures still queued were
    // drawn earlier, so the new kind can first join with the seventh sort.
    if (sortedCount == 6) {
        if (Node* box = actorLayer->getChildByTag(kFirstBoxTag + 2)) box->setVisible(true);
        boxCount = 3;
    } else if (sortedCount == 12) {
        if (Node* box = actorLayer->getChildByTag(kFirstBoxTag + 3)) box->setVisible(true);
        boxCount = 4;
    }
    score = sortedCount;
}

// Passes highScore along with the score so that the two can be compared when the round is settled.
void MiniGameSortingScene::ToResult() {
    MiniGameFlow::finishGame(kHighScoreKey, score, highScore, kRewardGameId);
}
