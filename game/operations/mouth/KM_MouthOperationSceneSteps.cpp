// The mouth operation's four tool steps: the drag callbacks, the wax strip, the swab, the
// syringe and the locked tape, the shared arrivals, the scene's touches and the ending.
#include "game/operations/mouth/KM_MouthOperationScene.h"

#include <cmath>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/services/NotificationCenter.h"
#include "game/app/AppGlobals.h"
#include "game/app/GameRefArray.h"
#include "game/app/GameSettingsKeys.h"
#include "game/app/GameSharedService.h"
#include "game/app/QXAD.h"
#include "game/app/QXAnalyticsEvents.h"
#include "game/dialogs/UI_GameToolsResultDialog.h"
#include "game/operations/mouth/KM_MouthOperationSceneParts.h"
#include "game/ui/TQUtilities.h"

using namespace engine;
using namespace MouthOperation;

// --- drag callbacks ------------------------------------------------------------------------------

void KM_MouthOperationScene::didStartMovingSprite(KWTouchableSprite* tool) {
    // Anything that is not one of the four tools gives -1 here and is ignored, so the switch below
    // sees 0 to 3.
    const int index = toolIndexOf(tool);
    if (index < 0) return;
    replaceIconPicture(tool);
    // A tool can be grabbed again while it is still gliding home. Without this stop the put-back
    // move would pull against the finger, and for the strip the arrival callback at its end would
    // still fire.
    tool->stopAllActions();
    switch (index) {
        case 0:
            tool->runAction(RotateTo::create(0.2f, 0));
            // The strip lies invisible in its box while at rest, with opacity 0 set on each
            // arrival, so it has to be made opaque when the drag begins.
            tool->setOpacity(255);
            stripBoxSprite->stopAllActions();
            stripBoxSprite->setScale(0.8f);
            tool->setScale(1.0f);
            break;
        case 1:
            tool->setRotation(90);
            tool->setScale(1.0f);
            break;
        case 2:
            tool->setScale(0.8f);
            break;
        case 3:
            // While dragged, the tape shows the same picture that toolMoveToTargetCallback later
            // lays on the lip; didEndMovingSprite puts the desk picture back.
            tool->setTexture(std::string("mouth_tool_jb.png"));
            tool->setScale(1.0f);
            break;
        default: break;
    }
    showSkip(false);
}

// Runs for each move of a drag, so the step methods are called again and again and must turn away
// calls that come too early, too late or while their animation runs.
void KM_MouthOperationScene::didMoveSprite(KWTouchableSprite* tool) {
    switch (toolIndexOf(tool)) {
        case 0: moveHanMaoTie(tool); break;
        case 1: moveYaoMian(tool); break;
        case 2: moveZhenGuan(tool); break;
        case 3: moveShaBu(tool); break;
        default: break;
    }
}

// Undoes the drag look that didStartMovingSprite gave the tool and sends it home. The rest values
// pair with the drag values there, for example the swab's 90 degrees and scale 1.0 go back to 45
// and 0.8, so change both places together.
void KM_MouthOperationScene::didEndMovingSprite(KWTouchableSprite* tool) {
    const int index = toolIndexOf(tool);
    if (index < 0) return;
    removeIconPicture();
    const Vec2 home = toolHomes[size_t(index)];
    switch (index) {
        case 0:
            // The strip alone needs a callback on arrival, because it must turn invisible again
            // once it is back in the box.
            tool->runAction(Sequence::create(
                MoveTo::create(kPutBackTime, home),
                CallFuncN::create(this, callfuncN_selector(KM_MouthOperationScene::toolMoveToDeskCallBack))));
            break;
        case 1:
            tool->setRotation(45);
            tool->setScale(0.8f);
            tool->runAction(MoveTo::create(kPutBackTime, home));
            break;
        case 2:
            tool->setRotation(165);
            tool->setScale(0.6f);
            tool->runAction(MoveTo::create(kPutBackTime, home));
            break;
        case 3:
            tool->setTexture(std::string(kTools[3].picture));
            tool->setScale(0.8f);
            tool->runAction(MoveTo::create(kPutBackTime, home));
            break;
        default: break;
    }
    showSkip(true);
}

// --- step 0: the wax strip -------------------------------------------------------------------

void KM_MouthOperationScene::moveHanMaoTie(KWTouchableSprite* tool) {
    // stepRunning keeps further moves from starting the sequence twice, and an index of 2 means
    // both halves are already peeled.
    if (stepRunning || moustacheIndex > 1 || !reachesMarker(tool)) return;
    const Vec2 target = targetMarker->getPosition();
    targetMarker->setVisible(false);
    tool->setTouchEnabled(false);
    stepRunning = true;
    tool->runAction(Sequence::create(
        RotateTo::create(0.2f, 0), MoveTo::create(0.3f, target),
        CallFuncN::create(this, callfuncN_selector(KM_MouthOperationScene::hanMaoTieMoveEndCallBack))));
    removeIconPicture();
}

// The strip has reached the lip. A separate peel sprite takes over its looks and carries the
// moustache half away, which frees the real strip to go back for the other half at once.
void KM_MouthOperationScene::hanMaoTieMoveEndCallBack(Node*) {
    const float s = layoutScale;
    // Counted before the branch, so 1 stands for the left half and 2 for the right. At 2
    // moveHanMaoTie accepts no more drags.
    moustacheIndex += 1;
    const Size strip = stripTool->getContentSize();
    Animation* frames = Animation::create(std::vector<std::string>{"mouth_tool_ct_1.png", "mouth_tool_ct_2.png"}, 0.2f);

    Sprite* peel = pictureOrEmpty("mouth_tool_ct_1.png");
    // The anchor is copied before the first branch changes the strip's own anchor for the second
    // pull; otherwise the peel would sit beside the place where the strip landed.
    peel->setAnchorPoint(stripTool->getAnchorPoint());
    peel->setPosition(carry(toolLayer, stripTool->getPosition(), backgroundPicture));
    if (moustacheIndex == 1) {
        showSkip(true);
        backgroundPicture->addChild(peel, 6);
        // As a child of the peel at -1, the moustache half is drawn behind it, moves off with it
        // and is removed with it.
        moveInto(leftMoustacheSprite, peel, -1);

        stripTool->setOpacity(0);
        // No glide is needed here, as the strip is already invisible.
        stripTool->setPosition(toolHomes[0]);
        stripTool->setAnchorPoint(Vec2(0.50133336f, 0.52380955f));
        stripTool->setRotation(-90);
        stripTool->setTouchEnabled(true);
        HomeShowPrompt(stripTool);
        // The second pull may begin while the first peel is still leaving, which takes 1.0 + 0.4 +
        // 0.2 = 1.6 s. The two do not clash, since each pull builds its own peel.
        stepRunning = false;

        // The point is chosen on the tool layer, left of and below its origin, but the peel is a
        // child of the background, so it is carried into that space. A strip 200 by 100 gives
        // (-240, -100) before the carrying.
        const Vec2 away = carry(toolLayer, Vec2(-1.2f * strip.width, -strip.height), backgroundPicture);
        // If the animation could not be made, a delay of 0.4 s takes its place, as long as the two
        // frames of 0.2 s, so the timing and the final callback stay the same.
        peel->runAction(Sequence::create(
            DelayTime::create(1.0f), frames ? static_cast<FiniteTimeAction*>(Animate::create(frames)) : DelayTime::create(0.4f),
            MoveTo::create(0.2f, away),
            CallFuncN::create(this, callfuncN_selector(KM_MouthOperationScene::hanMao1OkCallBack))));
    } else {
        peel->setPositionY(peel->getPositionY() - 5 * s);
        // Turned before the moustache is moved in, so that moveInto works out the place with the
        // peel's final angle.
        peel->setRotation(38);
        backgroundPicture->addChild(peel, 6);
        moveInto(rightMoustacheSprite, peel, -1);
        // Cancels the parent's 38 degrees, 38 - 38 = 0, so the hair keeps its angle while the
        // strip on it is tilted.
        rightMoustacheSprite->setRotation(-38);

        stripTool->setOpacity(0);
        stripTool->setRotation(-90);
        stripTool->setTouchEnabled(false);
        stepRunning = false;

        const Vec2 away = carry(toolLayer, Vec2(1.2f * designSize.width, -strip.height), backgroundPicture);
        peel->runAction(Sequence::create(
            DelayTime::create(1.0f), frames ? static_cast<FiniteTimeAction*>(Animate::create(frames)) : DelayTime::create(0.4f),
            MoveTo::create(0.2f, away),
            CallFuncN::create(this, callfuncN_selector(KM_MouthOperationScene::hanMao2OkCallBack))));
        const Size box = stripBoxSprite->getContentSize();
        stripBoxSprite->runAction(MoveTo::create(0.3f, Vec2(-box.width, -box.height)));
    }
}

// Removing the peel takes the moustache half inside it along, hence the pointer is cleared as
// well. The step is not reported as done yet, because the right half is still to come.
void KM_MouthOperationScene::hanMao1OkCallBack(Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
    leftMoustacheSprite = nullptr;
}

void KM_MouthOperationScene::hanMao2OkCallBack(Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
    rightMoustacheSprite = nullptr;
    // The strip counts as used here, after the second peel has left, and not after the first.
    afterMovetooTarget(stripTool);
}

// --- step 1: the cotton swab -----------------------------------------------------------------

void KM_MouthOperationScene::moveYaoMian(KWTouchableSprite* tool) {
    if (toolDoneFlags[1]) return;
    // The swab aims at the centre of the antiseptic spot and not at the target marker that the
    // other three tools test against.
    const Vec2 target = carry(antisepticSprite, centreOf(antisepticSprite), toolLayer);
    // Half the swab's width is the reach on both axes. A swab 120 wide hits when it is less than
    // 60 away in x and also less than 60 away in y.
    const float half = tool->getContentSize().width * 0.5f;
    const Vec2 at = tool->getPosition();
    if (!(std::fabs(target.x - at.x) < half && std::fabs(target.y - at.y) < half)) return;

    // This step does not set stepRunning; switching off the swab's touch is what keeps the dabbing
    // from being started again by the same drag.
    tool->setTouchEnabled(false);
    HomeChangePrompt();
    removeIconPicture();
    tool->setPosition(target);
    const float a = antisepticSprite->getContentSize().width;
    // Starting at the centre, the swab goes to the left edge, then right, left and right again,
    // ending half a width right of the centre. The moves add up to 0.2 + 3 x 0.4 = 1.4 s, the
    // length of both fades below, so change them together.
    tool->runAction(Sequence::create(
        MoveBy::create(0.2f, Vec2(-a * 0.5f, 0)), MoveBy::create(0.4f, Vec2(a, 0)), MoveBy::create(0.4f, Vec2(-a, 0)),
        MoveBy::create(0.4f, Vec2(a, 0)),
        CallFuncN::create(this, callfuncN_selector(KM_MouthOperationScene::yaoShuiYinFadeInCallBack))));
    antisepticSprite->runAction(FadeIn::create(1.4f));
    lipLineSprite->runAction(FadeTo::create(1.4f, 100));
}

void KM_MouthOperationScene::yaoShuiYinFadeInCallBack(Node* node) {
    if (!node) return;
    node->runAction(Sequence::create(
        MoveTo::create(0.3f, Vec2(1.2f * designSize.width, -node->getContentSize().height * 0.5f)),
        CallFuncN::create(this, callfuncN_selector(KM_MouthOperationScene::yaoMianMoveOutSceneCallback))));
}

// The swab is off the screen but still in the tree; yaoPingDispalyOk reports and removes it once
// the bottle stands ready.
void KM_MouthOperationScene::yaoMianMoveOutSceneCallback(Node*) {
    stepRunning = false;
    removeIconPicture();
    // The bottle ends at 135 degrees, the same angle moveZhenGuan gives the syringe for filling,
    // so the two line up.
    bottleSprite->runAction(Sequence::create(
        MoveTo::create(0.2f, Vec2(0.2f * designSize.width, 0.5f * designSize.height)), RotateTo::create(0.2f, 135),
        CallFuncN::create(this, callfuncN_selector(KM_MouthOperationScene::yaoPingDispalyOk))));
}

void KM_MouthOperationScene::yaoPingDispalyOk(Node*) {
    // Stage 1 lets moveZhenGuan accept the empty syringe, so it must not be set before the bottle
    // is in place.
    syringeStage = 1;
    // The first time, the swab is still there and its step is closed, before it is removed because
    // the call needs the node. On the later rounds the swab is gone and the syringe is offered
    // again for a refill.
    if (cottonTool) {
        afterMovetooTarget(cottonTool);
        cottonTool->removeFromParentAndCleanup(true);
        cottonTool = nullptr;
    } else {
        setToolStatus(true, syringeTool);
        HomeShowPrompt(syringeTool);
    }
}

// --- step 2: the syringe ---------------------------------------------------------------------

void KM_MouthOperationScene::moveZhenGuan(KWTouchableSprite* tool) {
    // The stages run 0 waiting for the bottle, 1 empty and ready to fill, 2 in the bottle waiting
    // for a tap, 3 full and ready for the lip, 4 at the lip waiting for a tap, 5 injecting.
    // Dragging counts in 1 and 3, tapping the plunger in 2 and 4. After the first two injections
    // the stage returns to 0; after the third it stays at 5.
    if ((syringeStage != 1 && syringeStage != 3) || !reachesMarker(tool)) return;
    const Vec2 target = targetMarker->getPosition();
    targetMarker->setVisible(false);
    tool->setTouchEnabled(false);
    stepRunning = true;
    // The syringe turns to 135 degrees to meet the bottle, or to 45 for the lip.
    tool->runAction(Sequence::create(
        MoveTo::create(0.2f, target), RotateTo::create(0.2f, syringeStage == 1 ? 135.0f : 45.0f),
        CallFuncN::create(this, callfuncN_selector(KM_MouthOperationScene::toolMoveToTargetCallback))));
    HomeChangePrompt();
    removeIconPicture();
}

void KM_MouthOperationScene::toolMoveToTargetCallback(Node* node) {
    const float s = layoutScale;
    HomeChangePrompt();
    removeIconPicture();
    // The tape and the syringe share this arrival, so the node tells which of them has come.
    if (node && node == tapeTool) {
        Sprite* laid = pictureOrEmpty("mouth_tool_jb.png");
        laid->setAnchorPoint(tapeTool->getAnchorPoint());
        // The wound's position is in its parent's space, so the carrying starts from the parent
        // and not from the wound itself. As a child of the lip, the laid tape then stays with it,
        // while the real tape turns invisible.
        laid->setPosition(carry(woundSprite->getParent(), woundSprite->getPosition(), lipSprite));
        lipSprite->addChild(laid, 5);
        tapeTool->setOpacity(0);
        afterMovetooTarget(tapeTool);
        stepRunning = false;
        return;
    }
    if (!node || node != syringeTool) return;
    if (syringeStage == 1) {
        // Inside the bottle's space a rotation of 0 looks like the bottle's own 135 degrees, and
        // the move by -70 below runs along the bottle's axis. The stage becomes 2 after that move,
        // so taps during it do nothing.
        moveInto(syringeTool, bottleSprite, 1);
        syringeTool->setRotation(0);
        syringeTool->runAction(Sequence::create(
            MoveBy::create(0.3f, Vec2(0, -70 * s)),
            CallFuncN::create(this, callfuncN_selector(KM_MouthOperationScene::zhenGuanMoveToYaoPingEndCallBack))));
    } else if (syringeStage == 3) {
        syringeStage = 4;
        const Size arrow = arrowPrompt->getContentSize();
        const Size plunger = plungerSprite->getContentSize();
        arrowPrompt->setVisible(true);
        arrowPrompt->setRotation(-135);
        // An earlier endless bobbing must end before the arrow is placed, or it would go on
        // shifting it. The two moves of the new one cancel out, so the arrow does not drift
        // however often it repeats.
        arrowPrompt->stopAllActions();
        arrowPrompt->setPosition(carry(plungerSprite, Vec2(-arrow.width * 0.5f, plunger.height * 0.8f), toolLayer));
        arrowPrompt->runAction(RepeatForever::create(Sequence::create(
            MoveBy::create(0.3f, Vec2(-25 * s, -25 * s)), DelayTime::create(0.2f),
            MoveBy::create(0.3f, Vec2(25 * s, 25 * s)), DelayTime::create(0.2f))));
    }
}

void KM_MouthOperationScene::zhenGuanMoveToYaoPingEndCallBack(Node*) {
    const float s = layoutScale;
    syringeStage = 2;
    const Size plunger = plungerSprite->getContentSize();
    arrowPrompt->setVisible(true);
    arrowPrompt->setRotation(135);
    arrowPrompt->stopAllActions();
    arrowPrompt->setPosition(carry(plungerSprite, Vec2(plunger.width * 0.5f, plunger.height * 1.2f), toolLayer));
    arrowPrompt->runAction(RepeatForever::create(Sequence::create(
        MoveBy::create(0.3f, Vec2(25 * s, -25 * s)), DelayTime::create(0.2f),
        MoveBy::create(0.3f, Vec2(-25 * s, 25 * s)), DelayTime::create(0.2f))));
}

// The touch is taken into the space of the plunger's parent, where its bounding box is measured,
// so the test holds however the syringe is turned. Once the syringe has left, the answer is false.
bool KM_MouthOperationScene::tapsPlunger(Touch* touch) const {
    if (!syringeTool || !plungerSprite || !plungerSprite->getParent()) return false;
    const Vec2 point = TQUtilities::getPointInParentNode(touch, plungerSprite->getParent());
    return plungerSprite->getBoundingBox().containsPoint(point);
}

void KM_MouthOperationScene::drawMedicine() {
    const float s = layoutScale;
    // Set first, so that a second tap on the plunger no longer finds stage 2 and cannot draw
    // twice.
    syringeStage = 3;
    // The plunger goes out by 128 here and back by 128 in injectLip, so it starts each of the
    // three rounds from the same place.
    plungerSprite->runAction(MoveBy::create(0.3f, Vec2(0, 128 * s)));
    bottleLiquidBar->runAction(ProgressFromTo::create(0.3f, 100, 0));
    syringeLiquidBar->runAction(ProgressFromTo::create(0.3f, 0, 100));
    // The needle waits the 0.3 s that the liquid needs, then the move by 70 undoes the one that
    // pushed it into the bottle.
    syringeTool->runAction(Sequence::create(
        DelayTime::create(0.3f), MoveBy::create(0.3f, Vec2(0, 70 * s)),
        CallFuncN::create(this, callfuncN_selector(KM_MouthOperationScene::zhenGuanYaoShuiOkEndCallBack))));
    arrowPrompt->stopAllActions();
    arrowPrompt->setVisible(false);
}

void KM_MouthOperationScene::zhenGuanYaoShuiOkEndCallBack(Node*) {
    // The syringe must leave the bottle's node before the bottle slides away, or it would be
    // dragged along. Its angle was relative to the bottle, so scale and rotation are set anew for
    // the tool layer.
    moveInto(syringeTool, toolLayer, 2);
    syringeTool->setScale(0.8f);
    syringeTool->setRotation(165);
    syringeTool->runAction(Sequence::create(
        MoveTo::create(0.3f, toolHomes[2]),
        CallFuncN::create(this, callfuncN_selector(KM_MouthOperationScene::toolMoveToDeskCallBack))));
    const Size bottle = bottleSprite->getContentSize();
    bottleSprite->runAction(MoveTo::create(0.3f, Vec2(-bottle.width, -bottle.height)));
}

void KM_MouthOperationScene::injectLip() {
    const float s = layoutScale;
    // No drag or tap is accepted in stage 5, so one filling gives one injection.
    syringeStage = 5;
    plungerSprite->runAction(MoveBy::create(1.0f, Vec2(0, -128 * s)));
    syringeLiquidBar->runAction(ProgressFromTo::create(1.0f, 100, 0));
    arrowPrompt->stopAllActions();
    arrowPrompt->setVisible(false);
    scheduleOnce(schedule_selector(KM_MouthOperationScene::fengChunSchedule), 1.0f / 60);
}

// Swells the lip by one picture, lets everything that marks the spot follow it, and sends the
// syringe home for a refill or, after the third time, off the screen. It runs about one frame
// after the tap, while the plunger is still sliding in.
void KM_MouthOperationScene::fengChunSchedule(float) {
    if (!syringeTool || lipInjectionCount >= 3) return;
    const float s = layoutScale;
    lipInjectionCount += 1;
    const int n = lipInjectionCount;
    // Injections 1, 2 and 3 show the pictures numbered 2, 3 and 4.
    lipSprite->setTexture(format("mouth_problem_m_%d.png", n + 1));

    const float bgH = backgroundPicture->getContentSize().height;
    // These heights count from the top of the picture and are turned into heights from the bottom.
    // With a scale of 1 and a background 1000 high, the wound goes to 436, then 429, then 421.
    const float ys[3] = {564, 571, 579};
    woundSprite->setPosition(329 * s, bgH - ys[n - 1] * s);
    lipLineSprite->setPositionY(woundSprite->getPositionY());
    antisepticSprite->setPositionY(woundSprite->getPositionY());
    // The syringe sits on the tool layer, so the wound's centre is carried there before its height
    // is used.
    syringeTool->setPositionY(carry(woundSprite, centreOf(woundSprite), toolLayer).y);

    if (n == 3) {
        syringeTool->runAction(Sequence::create(
            DelayTime::create(0.3f),
            MoveTo::create(0.3f, Vec2(1.2f * designSize.width, -syringeTool->getContentSize().height)),
            CallFuncN::create(this, callfuncN_selector(KM_MouthOperationScene::toolMoveOutScreenCallBack))));
    } else {
        // Stage 0 makes toolMoveToDeskCallBack bring the bottle back instead of prompting for the
        // lip.
        syringeStage = 0;
        syringeTool->runAction(Sequence::create(
            DelayTime::create(0.3f), MoveTo::create(0.3f, toolHomes[2]),
            CallFuncN::create(this, callfuncN_selector(KM_MouthOperationScene::toolMoveToDeskCallBack))));
    }
}

// --- step 3: the tape ---------------------------------------------------------------------------

void KM_MouthOperationScene::moveShaBu(KWTouchableSprite* tool) {
    if (stepRunning || !reachesMarker(tool)) return;
    tool->setTouchEnabled(false);
    stepRunning = true;
    tool->runAction(Sequence::create(
        MoveTo::create(0.3f, targetMarker->getPosition()),
        CallFuncN::create(this, callfuncN_selector(KM_MouthOperationScene::toolMoveToTargetCallback))));
    HomeChangePrompt();
    removeIconPicture();
    // Both are weak pointers, and the book is built a moment after the scene, so each is tested
    // before use.
    if (toolsBook) toolsBook->setBookIsOpen(false);
    if (toolBar) toolBar->setAllButtonTouchEnable(false);
}

// --- shared arrivals ------------------------------------------------------------------------------

void KM_MouthOperationScene::toolMoveToDeskCallBack(Node* node) {
    // The strip comes here after a drop that missed, the syringe after filling and after the first
    // two injections.
    if (node && node == stripTool) {
        stripTool->setRotation(-90);
        stripTool->setTouchEnabled(true);
        stripTool->setOpacity(0);
        stepRunning = false;
        if (moustacheIndex < 2) HomeShowPrompt(stripTool);
        showSkip(true);
        return;
    }
    if (!node || node != syringeTool) return;
    syringeTool->setScale(0.6f);
    syringeTool->setRotation(165);
    // The bottle has slid away by now, so it can be filled again unseen for the next round.
    bottleLiquidBar->setPercentage(100);
    // Stage 3 means the syringe came home full and can be dragged to the lip. Stage 0 means it is
    // empty, so the bottle has to return first.
    if (syringeStage != 0) {
        setToolStatus(true, syringeTool);
        HomeShowPrompt(syringeTool);
    } else {
        bottleSprite->runAction(Sequence::create(
            MoveTo::create(0.2f, Vec2(0.2f * designSize.width, 0.5f * designSize.height)), RotateTo::create(0.2f, 135),
            CallFuncN::create(this, callfuncN_selector(KM_MouthOperationScene::yaoPingDispalyOk))));
    }
    showSkip(true);
}

void KM_MouthOperationScene::toolMoveOutScreenCallBack(Node* node) {
    if (!node || node != syringeTool) return;
    stepRunning = false;
    // Reported before the removal, since the call needs the node. Clearing the pointers afterwards
    // makes tapsPlunger and fengChunSchedule give up early.
    afterMovetooTarget(syringeTool);
    syringeTool->removeFromParentAndCleanup(true);
    syringeTool = nullptr;
    plungerSprite = nullptr;
    syringeLiquidBar = nullptr;
}

// Gives the ending the signature a timer needs; it is the same path as the tool bar's next button.
void KM_MouthOperationScene::allToolsFinishedCallBack(float) { onToolBarClickNextCoins(); }

// --- the scene layer's touches ------------------------------------------------------------------

bool KM_MouthOperationScene::onTouchBegan(Touch* touch, Event*) {
    if (!touch) return true;
    // As long as the tape is locked, touching it opens the purchase dialog.
    if (tapeTool && !OperationFrame::isUnlocked(GameKeys::MOUTH_UNLCOK_JIAOBU_KEY) &&
        OperationFrame::touchHits(touch, tapeTool))
        OperationFrame::openUnlockDialog(kUnlockPriceGems, "ui_js_27.png", 0, this);
    if (syringeStage == 2 && tapsPlunger(touch)) {
        drawMedicine();
    } else if (syringeStage == 4 && tapsPlunger(touch)) {
        injectLip();
    }
    return true;
}

void KM_MouthOperationScene::onTouchMoved(Touch*, Event*) {}
void KM_MouthOperationScene::onTouchEnded(Touch*, Event*) {}
void KM_MouthOperationScene::onTouchCancelled(Touch*, Event*) {}

// --- the tool bar, the dialogs and the ending ---------------------------------------------------

void KM_MouthOperationScene::onToolBarClickAddCoins() {}

void KM_MouthOperationScene::onToolBarClickSkipCoins() {
    OperationFrame::playButtonSound();
    // Skipping goes straight to the congratulations, then the book, and onAllToolsHavedUsed hands
    // this false to leaveOperation. The next button sets it to true and puts the balloons in
    // front.
    finished = false;
    GameSharedService::getGameInstance()->setIsPassLevelThird(true, 1);
    OperationFrame::openCongratulations(true, this);
}

void KM_MouthOperationScene::onToolBarClickNextCoins() {
    GameSharedService* shared = GameSharedService::getGameInstance();
    shared->setSceneId(2);
    shared->setIsPassLevelThird(true, 1);
    finished = true;
    if (toolsBook) toolsBook->closeResultDialog();
    OperationFrame::openBalloons(balloonLayer, this);
}

void KM_MouthOperationScene::onToolPurchaseSucceeded(int) {
    if (lockSprite) lockSprite->setVisible(false);
    // Buying the tape early removes the lock but leaves it untouchable: it is switched on here if
    // the syringe's pending flag is cleared, its own is set and no step is running.
    if (tapeTool && !toolPendingFlags[2] && toolPendingFlags[3] && !stepRunning) tapeTool->setTouchEnabled(true);
    // The same key is read in onTouchBegan, which decides there whether a touch on the tape opens
    // the dialog.
    OperationFrame::storeUnlocked(GameKeys::MOUTH_UNLCOK_JIAOBU_KEY);
    NotificationCenter::instance().postNotification(GameNotifications::NOTIFICATION_COINS_NUM_CHANGE);
}

void KM_MouthOperationScene::onToolClosePurchaseCoins() {}

void KM_MouthOperationScene::closeCongratulationsAlert() {}

void KM_MouthOperationScene::okCongratulationsAlert() {
    if (toolsBook) toolsBook->showDialog(true);
}

void KM_MouthOperationScene::CheerfulBalloonActionEnd() {
    OperationFrame::openCongratulations(false, this);
}

void KM_MouthOperationScene::onAllToolsHavedUsed() {
    // The book's close button can be pressed again while the next scene is pending.
    if (leaving) return;
    leaving = true;
    OperationFrame::leaveOperation(finished);
}
