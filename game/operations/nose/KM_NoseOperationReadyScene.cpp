// The nose preparation: the patient and the tool table, the face's blinking and fright, the
// prompts, and the five steps from the wipe to the lamp.
#include "game/operations/nose/KM_NoseOperationReadyScene.h"

#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Animation.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "game/app/AppGlobals.h"
#include "game/app/GameSharedService.h"
#include "game/app/QXAD.h"
#include "game/operations/OperationFrame.h"
#include "game/operations/PreparationTemplate.h"
#include "game/operations/nose/KM_NoseOperationScene.h"
#include "game/ui/TQBgLayer.h"
#include "game/ui/TQUtilities.h"

using namespace engine;

namespace {

// The entries follow ToolIndex from kWipe to kCloth, so the order must match the enum. An index of
// 4, kLamp, would lie past the end; replaceIconPicture returns before it looks the lamp up.
constexpr const char* kTipPictures[4] = {"tst_ts_21.png", "tst_ts_22.png", "tst_ts_23.png", "tst_ts_24.png"};

}  // namespace

Scene* KM_NoseOperationReadyScene::scene() {
    // The layers that init() made are still held in pendingLayers at this point, so the member's
    // address is passed along for the scene to take them as siblings of this layer.
    return PreparationTemplate::makeScene("KM_NoseOperationReadyScene", &KM_NoseOperationReadyScene::pendingLayers);
}

KM_NoseOperationReadyScene* KM_NoseOperationReadyScene::create() {
    return createAutoreleased<KM_NoseOperationReadyScene>();
}

void KM_NoseOperationReadyScene::onEnter() {
    TQIAPScene::onEnter();
    QXAD::showInmobi();
}

bool KM_NoseOperationReadyScene::init() {
    if (!TQIAPScene::init()) return false;
    QXAD::showInmobi();
    if (!pendingLayers.make(6)) return false;
    // The order here ties each member to its index in pendingLayers, so swapping two names swaps
    // the layers they stand for. The count of 6 appears in make(), in this list and in the loop,
    // and the three must agree.
    engine::WeakNodePtr<Layer>* layers[] = {&bodyLayer, &toolLayer, &buttonLayer, &adLayer, &barLayer, &spareLayer};
    for (int i = 0; i < 6; ++i) *layers[i] = pendingLayers.at(i);
    designSize = kSizeDevice;
    wipeRunning = false;
    layoutScale = 1.0f;
    // This shift is added after scaling in addPatientPart and initBody, so it is in final layer
    // units and is not multiplied by layoutScale.
    tabletOffsetX = TQUtilities::isIpadShow() ? 64 : 0;

    adStrip = OperationFrame::addAdStrip(adLayer, "common/ui_ad.png", 0, designSize);

    // The body has to come first: initTool reads patientIndex and places the problem mark by
    // converting a point out of faceSprite.
    initBody();
    initTool();

    miniGameButton = addMiniGameButton(buttonLayer);
    PreparationTemplate::placeMiniGameButton(miniGameButton, layoutScale);

    toolBar = KM_CommonTopToolBarLayer::create(this, false);
    if (toolBar) barLayer->addChild(toolBar, 13);

    // One blink plays at once, since the scheduled one comes only after the first interval has
    // passed.
    playZhaYanAnimation(0);
    // The remainder is 0, 1 or 2, so the interval is 3, 4 or 5 seconds; a random 7 gives 7 % 3 + 3
    // = 4. It is drawn once and then repeats until scheduleBlinking draws a new one.
    blinkInterval = static_cast<float>(lrand48() % 3 + 3);
    schedule(schedule_selector(KM_NoseOperationReadyScene::playZhaYanAnimation), blinkInterval);

    // One touch at a time is enough here, because these touches serve only the wipe and the
    // syringe's plunger. The other drags arrive through the KWTouchableSprite delegate calls.
    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);
    return true;
}

// Turns a design position into one in bodyLayer and returns null when the picture is missing,
// leaving the fallback to the caller. With a scale of 1 and a bodyOffsetY of 50, (318, 460)
// becomes (318, 510), or (382, 510) with the tablet shift of 64.
Sprite* KM_NoseOperationReadyScene::addPatientPart(const char* picture, float x, float y) {
    Sprite* part = Sprite::create(picture);
    if (!part) return nullptr;
    part->setPosition(layoutScale * x + tabletOffsetX, (y + bodyOffsetY) * layoutScale);
    bodyLayer->addChild(part, 2);
    return part;
}

void KM_NoseOperationReadyScene::initBody() {
    // The index is stored before anything is drawn, as the face frames and the problem mark's
    // picture are chosen by it later.
    patientIndex = GameSharedService::getGameInstance()->getPeopleIndex();
    const int p = patientIndex;
    const PreparationTemplate::PatientParts parts = PreparationTemplate::addPatient(
        p, [this](const std::string& file, float x, float y) { return addPatientPart(file.c_str(), x, y); });
    faceSprite = parts.face;
    if (!faceSprite) {
        logError("KM_NoseOperationReadyScene: no face picture for patient %d", p);
        // Later steps read the face's position and size without a null check, so an empty sprite
        // stands in and is placed by the same formula as addPatientPart.
        faceSprite = Sprite::create();
        bodyLayer->addChild(faceSprite, 2);
        faceSprite->setPosition(322 * layoutScale + tabletOffsetX, (512 + bodyOffsetY) * layoutScale);
    }
    expressionSprite = parts.expression;
    if (!expressionSprite) {
        // runExpression uses this sprite unchecked, so a patient without an expression picture
        // still gets a node to run the frames on.
        expressionSprite = Sprite::create();
        bodyLayer->addChild(expressionSprite, 2);
    }
    // Only odd picture numbers are used here: patient 1 takes body_nose_1, patient 2 body_nose_3,
    // patient 3 body_nose_5.
    addPatientPart(format("body_nose_%d.png", 2 * p - 1).c_str(), 318, 460);

    if (Sprite* line = Sprite::create("nose_problem_ssd.png")) {
        cutLineBar = ProgressTimer::create(line);
        if (cutLineBar) {
            cutLineBar->setType(ProgressTimer::Type::Bar);
            // A midpoint at the top edge and a change rate of 0 across and 1 down keep the line at
            // full width and make it grow from top to bottom, the way the pen is drawn.
            cutLineBar->setMidpoint(Vec2(0.5f, 1));
            cutLineBar->setBarChangeRate(Vec2(0, 1));
            // movePen multiplies the bar's height by the same 0.4 to get the length the pen must
            // travel, so the two numbers have to change together.
            cutLineBar->setScale(0.4f);
            cutLineBar->setPercentage(0);
            cutLineBar->setPosition(layoutScale * 320 + tabletOffsetX, (428 + bodyOffsetY) * layoutScale);
            bodyLayer->addChild(cutLineBar, 2);
        }
    }
    if (!cutLineBar) {
        logError("KM_NoseOperationReadyScene: the cut line could not be made");
        // The pen and cloth steps take positions and sizes from this bar. An empty one has no
        // height, which movePen treats as a line already fully drawn, so the pen step can still
        // end.
        cutLineBar = ProgressTimer::create(Sprite::create());
        if (cutLineBar) bodyLayer->addChild(cutLineBar, 2);
    }
}

// A missing picture gives a tool without an image instead of null, and the failure is logged with
// the file name.
KWTouchableSprite* KM_NoseOperationReadyScene::makeTool(const char* picture) {
    if (KWTouchableSprite* tool = KWTouchableSprite::create(picture)) return tool;
    logError("KM_NoseOperationReadyScene: tool picture \"%s\" is missing", picture);
    return createAutoreleased<KWTouchableSprite>();
}

void KM_NoseOperationReadyScene::initTool() {
    const float s = layoutScale;
    deskSprite = PreparationTemplate::addTable(bodyLayer, designSize,
                                               [](const std::string& file) { return Sprite::create(file); });
    // The homes are needed first: the wipe is placed from them, addTools receives them, and the
    // drag code sends tools back to them.
    toolHomes = PreparationTemplate::toolHomes(designSize);
    // The wipe is a plain Sprite, not a KWTouchableSprite. It stays on the table while
    // onTouchBegan makes a copy that follows the finger.
    wipeTool = Sprite::create("nose_ui_zj.png");
    if (!wipeTool) wipeTool = Sprite::create();
    wipeTool->setPosition(toolHomes[kWipe]);
    toolLayer->addChild(wipeTool, 1);
    const PreparationTemplate::TableTools tools = PreparationTemplate::addTools(
        toolLayer, toolHomes, this, [this](const char* picture) { return makeTool(picture); });
    needleTool = tools.needle;
    penTool = tools.pen;
    clothTool = tools.cloth;
    lampTool = tools.lamp;

    // The three flag lists are sized together because they are all indexed by ToolIndex; the
    // handlers read them with no range check.
    toolDoneFlags.assign(kToolCount, false);
    toolInUseFlags.assign(kToolCount, false);
    promptPendingFlags.assign(kToolCount, true);

    problemMark = Sprite::create(format("nose_problem_zz_%d.png", patientIndex));
    if (!problemMark) problemMark = Sprite::create();
    // The point is given in the face's own space, 395 down from its top edge, then converted to
    // toolLayer. For a face 540 high it is (226, 145) in the face.
    problemMark->setPosition(OperationFrame::convertPoint(faceSprite, Vec2(226 * s, faceSprite->getContentSize().height - 395 * s), toolLayer));
    // The mark stays hidden until the syringe reaches it; setSpriteVisibleTrue shows it, and
    // picking up the pen hides it again.
    problemMark->setVisible(false);
    toolLayer->addChild(problemMark, 3);

    // Only the first step is pointed out here. The later tools get their turn from setToolStatus
    // as the step before them ends.
    playToolAnimation(wipeTool);
}

// --- face ------------------------------------------------------------------------------------

void KM_NoseOperationReadyScene::runExpression(const std::vector<std::string>& frames, FiniteTimeAction* then) {
    // Stopping the old actions also cancels a callback still waiting behind the fright. Without
    // this, updateLook could restart the blinking after playBiYanAnimation has closed the eyes.
    expressionSprite->stopAllActions();
    Animation* animation = Animation::create(frames, 0.3f);
    Animate* animate = animation ? Animate::create(animation) : nullptr;
    // With no animation the expression keeps its present picture, and the follow-up action is not
    // run either.
    if (!animate) return;
    if (then) expressionSprite->runAction(Sequence::create(animate, then));
    else expressionSprite->runAction(animate);
}

// The float is the time step that the scheduler passes in; it is not used, so direct calls hand
// over 0.
void KM_NoseOperationReadyScene::playZhaYanAnimation(float) {
    runExpression(PreparationTemplate::faceFrames(patientIndex, {"", "_1", ""}), nullptr);
}

void KM_NoseOperationReadyScene::scheduleBlinking() {
    // A fresh interval of 3, 4 or 5 seconds is drawn each time the blinking is taken up again.
    blinkInterval = static_cast<float>(lrand48() % 3 + 3);
    schedule(schedule_selector(KM_NoseOperationReadyScene::playZhaYanAnimation), blinkInterval);
}

void KM_NoseOperationReadyScene::playJingKongAnimation() {
    // The blink must be unscheduled first, or its next tick would stop the fright halfway through
    // runExpression. Three frames of 0.3 seconds and the 0.3 second delay bring updateLook after
    // about 1.2 seconds, and that schedules the blink again.
    unschedule(schedule_selector(KM_NoseOperationReadyScene::playZhaYanAnimation));
    runExpression(PreparationTemplate::faceFrames(patientIndex, {"", "_4", "_5"}),
                  Sequence::create(DelayTime::create(0.3f),
                                   CallFunc::create(this, callfunc_selector(KM_NoseOperationReadyScene::updateLook))));
}

void KM_NoseOperationReadyScene::updateLook() {
    playZhaYanAnimation(0);
    scheduleBlinking();
}

void KM_NoseOperationReadyScene::playBiYanAnimation() {
    // No follow-up is passed, so nothing schedules the blink again and the face rests on the last
    // frame. This runs once the syringe has been emptied.
    unschedule(schedule_selector(KM_NoseOperationReadyScene::playZhaYanAnimation));
    runExpression(PreparationTemplate::faceFrames(patientIndex, {"", "_1"}), nullptr);
}

// --- tips and prompts ----------------------------------------------------------------------

void KM_NoseOperationReadyScene::replaceIconPicture(Node* tool) {
    // The old tip goes first, also for a tool that has no tip of its own, so two tips do not
    // overlap.
    removeIconPicture();
    int index = -1;
    if (tool == wipeTool) index = kWipe;
    else if (tool == needleTool) index = kNeedle;
    else if (tool == penTool) index = kPen;
    else if (tool == clothTool) index = kCloth;
    if (index < 0) return;  // the lamp has no tip
    // The strip and the bar's button may be absent; each then counts as 0 and the tip moves up by
    // that much.
    const float adHeight = adStrip ? adStrip->getContentSize().height : 0;
    const float plusHeight =
        toolBar && toolBar->addGemsButton ? toolBar->addGemsButton->getContentSize().height : 0;
    const Size design = designSize;
    // The tip sits against the right edge, below the ad strip and the button. On a 640 by 960
    // design with a strip of 100, a button of 40 and a tip of 200 by 100, its centre is x = 640 -
    // 100 = 540 and y = 960 - 100 - 50 - 60 = 750.
    OperationFrame::showTip(tipPicture, buttonLayer, kTipPictures[index],
                            [design, adHeight, plusHeight](const Size& size) {
                                return Vec2(design.width - 0.5f * size.width,
                                            design.height - adHeight - 0.5f * size.height - 1.5f * plusHeight);
                            },
                            0.3f);
}

void KM_NoseOperationReadyScene::removeIconPicture() { OperationFrame::removeTip(tipPicture); }

void KM_NoseOperationReadyScene::showPrompt(Node* tool, int kind) {
    if (tool == needleTool && kind == 1) {
        // A marker already on screen is kept. This prompt is asked for at the first touch of the
        // wipe, after the wipe and after the syringe, and a second marker would lose track of the
        // first.
        if (targetMarker) return;
        targetMarker = Sprite::create("zhengyan1.png");
        if (!targetMarker) return;
        const Size face = faceSprite->getContentSize();
        // The fractions keep the marker on the same spot of the face for different picture sizes:
        // a face of 484 by 540 gives (240, 205). The marker is more than a hint, since moveNeedle
        // and movePen test the tool against its box.
        targetMarker->setPosition(OperationFrame::convertPoint(
            faceSprite, Vec2(0.49586776859504134f * face.width, 0.37962962962962965f * face.height), toolLayer));
        toolLayer->addChild(targetMarker, 10);
        // The fades change only the opacity, so the box used for the hit tests stays the same
        // while the marker is invisible.
        targetMarker->runAction(RepeatForever::create(
            Sequence::create(DelayTime::create(0.2f), FadeIn::create(0.2f), FadeOut::create(0.2f))));
    } else if (tool == needleTool && kind == 2) {
        if (!arrowPrompt) {
            arrowPrompt = Sprite::create("jiantou_1.png");
            if (!arrowPrompt) return;
            arrowPrompt->setPosition(-0.35f * arrowPrompt->getContentSize().width,
                                     0.2f * needleTool->getContentSize().height);
            // As a child of the syringe the arrow moves and turns with it, so its position and its
            // rise are in the syringe's own space.
            needleTool->addChild(arrowPrompt, 30);
        }
        const float rise = 40 * layoutScale;
        // The two moves cancel each other out, so the arrow returns to its start after each
        // one-second round and does not drift.
        arrowPrompt->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.3f, Vec2(0, rise)), DelayTime::create(0.2f),
                             MoveBy::create(0.3f, Vec2(0, -rise)), DelayTime::create(0.2f))));
    } else if (tool == penTool && promptPendingFlags[kPen] && !fingerPrompt) {
        fingerPrompt = Sprite::create("ui_shouzhi.png");
        if (!fingerPrompt) return;
        const Size bar = cutLineBar->getContentSize();
        const Size finger = fingerPrompt->getContentSize();
        // The same shift is added to both ends of the path. A finger picture of 60 by 80 is moved
        // by (30, -28).
        const Vec2 offset(0.5f * finger.width, -0.35f * finger.height);
        // The ends are taken in the bar's own unscaled space; the conversion to toolLayer brings
        // in the bar's scale of 0.4.
        const Vec2 top = OperationFrame::convertPoint(cutLineBar, Vec2(0.5f * bar.width, bar.height), toolLayer) + offset;
        const Vec2 bottom = OperationFrame::convertPoint(cutLineBar, Vec2(0.5f * bar.width, 0), toolLayer) + offset;
        fingerPrompt->setPosition(top);
        toolLayer->addChild(fingerPrompt, 10);
        // The finger tilts, slides down the line, then jumps back while it straightens. MoveTo and
        // RotateTo name fixed end values, so each round of 1.45 seconds begins from the same place
        // and angle.
        fingerPrompt->runAction(RepeatForever::create(Sequence::create(
            RotateBy::create(0.2f, -15), DelayTime::create(0.1f), MoveTo::create(0.6f, bottom), DelayTime::create(0.3f),
            Spawn::create(MoveTo::create(0.05f, top), RotateTo::create(0.05f, 0)), DelayTime::create(0.2f))));
    }
}

// Clears the marker and the arrow when a tool has reached its goal. The finger is left alone, as
// movePen removes it only when the line is complete.
void KM_NoseOperationReadyScene::changePrompt() {
    PreparationTemplate::removePrompt(targetMarker);
    PreparationTemplate::removePrompt(arrowPrompt);
}

// --- tool states -----------------------------------------------------------------------------

void KM_NoseOperationReadyScene::setToolStatus(bool on, KWTouchableSprite* tool) {
    // A call with on set to false changes nothing; this method can only open a tool, not lock one.
    if (!on || !tool) return;
    OperationFrame::enableTool(tool);
}

void KM_NoseOperationReadyScene::playToolAnimation(Sprite* tool) { OperationFrame::playToolAnimation(tool); }

// The wipe is not a KWTouchableSprite, so kWipe gives null just like an index out of range.
KWTouchableSprite* KM_NoseOperationReadyScene::getTool(int index) const {
    switch (index) {
        case kNeedle: return needleTool;
        case kPen: return penTool;
        case kCloth: return clothTool;
        case kLamp: return lampTool;
        default: return nullptr;
    }
}

Vec2 KM_NoseOperationReadyScene::getToolHome(int index) const {
    return OperationFrame::entryOr(toolHomes, index);
}

bool KM_NoseOperationReadyScene::isToolDone(int index) const {
    return OperationFrame::entryOr(toolDoneFlags, index);
}

void KM_NoseOperationReadyScene::removeNeedleParts() {
    PreparationTemplate::removeNeedleParts(needleLiquid, needlePlunger);
}

void KM_NoseOperationReadyScene::setLampLock(bool locked) {
    PreparationTemplate::setLampLock(toolBar, miniGameButton, locked);
}

// --- drags of tools 1 to 4 -------------------------------------------------------------------

void KM_NoseOperationReadyScene::didStartMovingSprite(KWTouchableSprite* tool) {
    // A tool may still be gliding home or playing its hint when it is picked up. Those actions
    // would pull against the drag, and one stopped halfway could leave another scale, which the
    // next line resets.
    tool->stopAllActions();
    tool->setScale(1);
    if (tool == needleTool) {
        playJingKongAnimation();
        replaceIconPicture(tool);
        PreparationTemplate::pickUpSyringe(tool, needleLiquid, needlePlunger,
                                           [](const std::string& file) { return Sprite::create(file); });
    } else if (tool == penTool) {
        // The mark belongs to the syringe step and is hidden before the pen's line is drawn.
        problemMark->setVisible(false);
        replaceIconPicture(tool);
        // A pen already on the cut line keeps its slant when it is picked up again; one taken from
        // the table is straightened.
        if (!toolInUseFlags[kPen]) tool->setRotation(0);
        // movePen lets the pen go no higher than this, so a resumed stroke goes on from where the
        // pen was left.
        penLastCoord = tool->getPositionY();
    } else if (tool == clothTool) {
        replaceIconPicture(tool);
    } else if (tool == lampTool) {
        // The bar and the mini-game button are locked while the lamp is held; didEndMovingSprite
        // unlocks them.
        setLampLock(true);
    }
}

void KM_NoseOperationReadyScene::didMoveSprite(KWTouchableSprite* tool) {
    // A tool that is gone compares equal to a null one.
    if (!tool) return;
    if (tool == needleTool) moveNeedle(tool);
    else if (tool == penTool) movePen(tool);
    else if (tool == clothTool) moveCloth(tool);
    else if (tool == lampTool) moveLamp(tool);
}

void KM_NoseOperationReadyScene::didEndMovingSprite(KWTouchableSprite* tool) {
    if (!tool) return;
    if (tool == needleTool) {
        removeIconPicture();
        PreparationTemplate::putBackSyringe(tool, toolHomes[kNeedle], needleLiquid, needlePlunger);
    } else if (tool == penTool) {
        removeIconPicture();
        tool->setRotation(-30);
        // A pen on the cut line stays where it is, to be picked up again.
        if (!toolInUseFlags[kPen]) tool->runAction(MoveTo::create(0.3f, toolHomes[kPen]));
    } else if (tool == clothTool) {
        removeIconPicture();
        tool->runAction(MoveTo::create(0.3f, toolHomes[kCloth]));
    } else if (tool == lampTool) {
        setLampLock(false);
    }
}

// --- step 0: the wipe, through the layer's own touches ---------------------------------------------

bool KM_NoseOperationReadyScene::onTouchBegan(Touch* touch, Event*) {
    const Vec2 p = TQUtilities::getPointInParentNode(touch, toolLayer);
    // The box and the point are both in toolLayer. A finished or running wipe cannot be started
    // again.
    if (wipeTool->getBoundingBox().containsPoint(p) && !toolDoneFlags[kWipe] && !wipeRunning) {
        wipeTool->stopAllActions();
        wipeTool->setScale(1);
        // A copy that is still falling counts as present, so a quick second touch makes no new one
        // until removeSp has cleared it.
        if (!wipeCopy) {
            replaceIconPicture(wipeTool);
            wipeCopy = Sprite::create("nose_tool_zj.png");
            if (wipeCopy) {
                // The anchor lies near the top edge, so the copy hangs below the finger. A picture
                // of 83 by 61 is held at about (37, 59).
                wipeCopy->setAnchorPoint(Vec2(0.44578314f, 0.9672131f));
                wipeCopy->setPosition(p);
                toolLayer->addChild(wipeCopy, 2);
            }
        }
        if (promptPendingFlags[kWipe]) {
            // Cleared so that the marker is shown in advance only at the first touch; a wipe
            // dropped and taken again does not ask for it twice.
            promptPendingFlags[kWipe] = false;
            showPrompt(needleTool, 1);
        }
    }
    // The plunger exists only after the syringe has been picked up. The in-use flag is set on the
    // first press, so a second press cannot start the injection twice.
    if (needlePlunger && !toolInUseFlags[kNeedle] && !toolDoneFlags[kNeedle] && toolDoneFlags[kWipe]) {
        // The test runs in the space of the plunger's parent, which keeps it right while the
        // syringe lies turned by 145 degrees.
        const Vec2 q = TQUtilities::getPointInParentNode(touch, needlePlunger->getParent());
        if (needlePlunger->getBoundingBox().containsPoint(q)) {
            needleStage = 2;
            toolInUseFlags[kNeedle] = true;
            changePrompt();
            const Size size = needleTool->getContentSize();
            // The plunger's move, the emptying from 100 to 0 and the delay below all take 0.8
            // seconds, so afterMoveTool runs just as the liquid is gone. Change the three
            // together.
            needlePlunger->runAction(MoveTo::create(0.8f, Vec2(0.5f * size.width, 0.7f * size.height)));
            if (needleLiquid) needleLiquid->runAction(ProgressFromTo::create(0.8f, 100, 0));
            needleTool->runAction(Sequence::create(
                DelayTime::create(0.8f),
                CallFuncN::create(this, callfuncN_selector(KM_NoseOperationReadyScene::afterMoveTool))));
        }
    }
    // The touch is claimed even when it hits nothing, since only a claimed touch gets its later
    // move and end calls.
    return true;
}

void KM_NoseOperationReadyScene::onTouchMoved(Touch* touch, Event*) {
    // A released copy is falling off the screen: it can no longer be steered into the zone,
    // where its fall would cut the wipe motion short and leave the step unfinishable.
    if (!wipeCopy || wipeRunning || wipeCopyFalling) return;
    const Vec2 p = TQUtilities::getPointInParentNode(touch, toolLayer);
    wipeCopy->setPosition(p);
    const float s = layoutScale;
    const Vec2 f = faceSprite->getPosition();
    const Size face = faceSprite->getContentSize();
    // The copy lives in toolLayer but the zone is built from the face's position in bodyLayer, so
    // the point is converted before the test.
    const Vec2 copy = OperationFrame::convertPoint(toolLayer, wipeCopy->getPosition(), bodyLayer);
    // The zone is measured from the face's lower left corner. A face of 484 by 540 centred on
    // (322, 562) has that corner at (80, 292), so the zone runs from 312 to 412 across and from
    // 470 to 654 up.
    const Rect zone(f.x - 0.5f * face.width + 232 * s, f.y - 0.5f * face.height + 178 * s, 100 * s, 184 * s);
    if (zone.containsPoint(copy)) startWipe(f);
}

void KM_NoseOperationReadyScene::startWipe(const Vec2& faceCentre) {
    wipeRunning = true;
    // Touches stay off through the wipe motion and the fall after it, so the copy cannot be
    // dragged out of its sequence. removeSp turns them on again.
    setTouchEnabled(false);
    changePrompt();
    const Vec2 f = OperationFrame::convertPoint(bodyLayer, faceCentre, toolLayer);
    const float reach = 60 * layoutScale;
    // The copy goes below the centre, to the centre and above it, 0.3 seconds each, twice over:
    // 1.8 seconds before afterMoveTool takes it on.
    wipeCopy->runAction(Sequence::create(
        Repeat::create(Sequence::create(MoveTo::create(0.3f, Vec2(f.x, f.y - reach)), MoveTo::create(0.3f, f),
                                        MoveTo::create(0.3f, Vec2(f.x, f.y + reach))),
                       2),
        CallFuncN::create(this, callfuncN_selector(KM_NoseOperationReadyScene::afterMoveTool))));
}

void KM_NoseOperationReadyScene::onTouchEnded(Touch*, Event*) {
    if (!wipeCopy || wipeRunning || wipeCopyFalling) return;
    dropWipeCopy();
}

// Handles a copy released outside the zone: it falls below the screen without marking the step
// done, and the wipe can be picked up again once removeSp has run.
void KM_NoseOperationReadyScene::dropWipeCopy() {
    removeIconPicture();
    // The flag keeps onTouchMoved and onTouchEnded away from the copy until it is removed.
    wipeCopyFalling = true;
    wipeCopy->runAction(Sequence::create(
        MoveTo::create(0.3f, Vec2(wipeCopy->getPositionX(), -1.3f * designSize.height)),
        CallFuncN::create(this, callfuncN_selector(KM_NoseOperationReadyScene::removeSp))));
}

void KM_NoseOperationReadyScene::removeSp(Node* node) {
    if (!node) return;
    // The comparison has to come before the removal, which may destroy the node and leave wipeCopy
    // null.
    const bool wasCopy = node == wipeCopy;
    node->removeFromParentAndCleanup(true);
    if (!wasCopy) return;
    wipeCopy = nullptr;
    wipeCopyFalling = false;
    // Undoes the lock from startWipe. The syringe step depends on it, because the press on the
    // plunger comes in through this layer's touches.
    setTouchEnabled(true);
}

void KM_NoseOperationReadyScene::setSpriteVisibleTrue() {
    problemMark->setVisible(true);
}

// --- steps 1 to 4 ----------------------------------------------------------------------------

void KM_NoseOperationReadyScene::moveNeedle(KWTouchableSprite* tool) {
    // The stage check ends the search once the syringe has been set, so the marker shown later for
    // the pen does not catch it.
    if (needleStage != 0 || !targetMarker) return;
    const Vec2 p = OperationFrame::convertPoint(tool->getParent(), tool->getPosition(), toolLayer);
    if (!targetMarker->getBoundingBox().containsPoint(p)) return;
    needleStage = 1;
    // The player loses hold of the syringe here; from now on it moves by actions, and the next
    // input is the press on the plunger.
    tool->setTouchEnabled(false);
    const Vec2 m = problemMark->getPosition();
    const Size mark = problemMark->getContentSize();
    // The syringe first stops at the upper left of the mark and then slides down to the right. For
    // a mark of 100 by 100 at (300, 400) the lift point is (270, 450) and the end point about
    // (315.6, 400).
    needleLiftPoint = Vec2(m.x - 0.3f * mark.width, m.y + 0.5f * mark.height);
    const Vec2 b(needleLiftPoint.x + 0.5f * mark.height * 0.9129452507276277f, m.y);
    // The mark appears between the turn and the slide, so it is visible as the needle moves in.
    // afterMoveTool then finds stage 1 and shows the arrow.
    tool->runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.3f, needleLiftPoint), RotateTo::create(0.3f, 145)),
        CallFunc::create(this, callfunc_selector(KM_NoseOperationReadyScene::setSpriteVisibleTrue)),
        MoveTo::create(0.8f, b), CallFuncN::create(this, callfuncN_selector(KM_NoseOperationReadyScene::afterMoveTool))));
    changePrompt();
}

void KM_NoseOperationReadyScene::movePen(KWTouchableSprite* tool) {
    const Size bar = cutLineBar->getContentSize();
    // The visible length of the line is its picture height times the bar's scale: a height of 200
    // gives a travel of 80.
    const float travel = bar.height * 0.4f;
    if (penDrawing == 0) {
        // penDrawing stays 0 while the pen glides to the line, so the in-use flag is what stops a
        // second start in that time.
        if (!targetMarker || toolInUseFlags[kPen]) return;
        const Vec2 p = OperationFrame::convertPoint(tool->getParent(), tool->getPosition(), toolLayer);
        if (!targetMarker->getBoundingBox().containsPoint(p)) return;
        toolInUseFlags[kPen] = true;
        tool->setTouchEnabled(false);
        // The bar is placed by its centre, so its top is half the travel higher: a centre at 478
        // with a travel of 80 puts the top at 518.
        const Vec2 top(cutLineBar->getPositionX(), cutLineBar->getPositionY() + 0.5f * travel);
        const Vec2 start = OperationFrame::convertPoint(cutLineBar->getParent(), top, tool->getParent());
        changePrompt();
        tool->runAction(Sequence::create(
            Spawn::create(MoveTo::create(0.1f, start), RotateTo::create(0.3f, -45)),
            CallFuncN::create(this, callfuncN_selector(KM_NoseOperationReadyScene::afterMoveTool))));
        // Progress is measured from this point, in the space of the pen's parent, the same space
        // as the positions read during the stroke.
        lineStartPoint = start;
        penLastCoord = start.y;
        return;
    }
    Vec2 p = tool->getPosition();
    // The pen is held to the middle of the line, so only the finger's height counts and sideways
    // movement has no effect.
    p.x = OperationFrame::convertPoint(cutLineBar, OperationFrame::centreOf(cutLineBar), tool->getParent()).x;
    // The pen may only go down. An upward move is set back to the lowest height reached, so the
    // line never shrinks.
    if (p.y > penLastCoord) p.y = penLastCoord;
    tool->setPosition(p);
    penLastCoord = p.y;
    // With a start at 518, a pen at 478 and a travel of 80 this gives 40 / 80 * 100 = 50. A travel
    // of 0 counts as complete, which also avoids the division.
    const float percent = travel > 0 ? (lineStartPoint.y - penLastCoord) / travel * 100 : 100;
    if (percent != 0) cutLineBar->setPercentage(percent);
    if (cutLineBar->getPercentage() < 100) return;
    cutLineBar->setPercentage(100);
    tool->setTouchEnabled(false);
    PreparationTemplate::removePrompt(fingerPrompt);
    // The in-use flag stays set until afterMoveTool, so letting go of the pen now does not start a
    // second move home in didEndMovingSprite.
    tool->runAction(Sequence::create(MoveTo::create(0.3f, toolHomes[kPen]),
                                     CallFuncN::create(this, callfuncN_selector(KM_NoseOperationReadyScene::afterMoveTool))));
}

void KM_NoseOperationReadyScene::moveCloth(KWTouchableSprite* tool) {
    const Vec2 p = OperationFrame::convertPoint(tool->getParent(), tool->getPosition(), bodyLayer);
    // Anywhere on the face is enough for the cloth; the action below then brings it to the line,
    // so the player need not aim.
    if (!faceSprite->getBoundingBox().containsPoint(p)) return;
    tool->setTouchEnabled(false);
    // The cloth rests a tenth of its height above the line's centre, 15 units for a cloth 150
    // high.
    const Vec2 onLine(cutLineBar->getPositionX(), cutLineBar->getPositionY() + 0.1f * tool->getContentSize().height);
    tool->runAction(Sequence::create(
        MoveTo::create(0.3f, OperationFrame::convertPoint(cutLineBar->getParent(), onLine, tool->getParent())), DelayTime::create(0.3f),
        CallFuncN::create(this, callfuncN_selector(KM_NoseOperationReadyScene::afterMoveTool))));
}

void KM_NoseOperationReadyScene::moveLamp(KWTouchableSprite* tool) {
    const float leftmost = 0.3f * designSize.width;
    // The lamp cannot be dragged into the left 30 percent of the design: at a width of 640 it
    // stops at x = 192.
    if (tool->getPositionX() < leftmost) tool->setPositionX(leftmost);
    const Vec2 f = faceSprite->getPosition();
    const Size face = faceSprite->getContentSize();
    const Vec2 p = OperationFrame::convertPoint(tool->getParent(), tool->getPosition(), bodyLayer);
    if (!Rect(f.x - 0.5f * face.width, f.y - 0.5f * face.height, face.width, face.height).containsPoint(p)) return;
    tool->setTouchEnabled(false);
    // The lamp ends up and to the left of the face's centre. For a face of 484 by 540 at (322,
    // 562) the target is about (239.7, 670).
    const Vec2 target(f.x - 0.17f * face.width, f.y + 0.2f * face.height);
    tool->runAction(Sequence::create(
        MoveTo::create(0.3f, OperationFrame::convertPoint(bodyLayer, target, tool->getParent())),
        CallFuncN::create(this, callfuncN_selector(KM_NoseOperationReadyScene::afterMoveTool))));
}

// Called when a tool's motion on the patient has ended. The node tells which tool it was, and
// needleStage or penDrawing tells which of its two motions, as the syringe and the pen come here
// twice.
void KM_NoseOperationReadyScene::afterMoveTool(Node* node) {
    if (!node) return;
    if (node == wipeCopy) {
        wipeRunning = false;
        // The order matters: afterToolMoveToTarget knows the wipe by comparing with wipeCopy,
        // which removeSp clears, so the step must be marked done before the copy is removed.
        node->runAction(Sequence::create(
            MoveTo::create(0.3f, Vec2(node->getPositionX(), -1.3f * designSize.height)),
            CallFuncN::create(this, callfuncN_selector(KM_NoseOperationReadyScene::afterToolMoveToTarget)),
            CallFuncN::create(this, callfuncN_selector(KM_NoseOperationReadyScene::removeSp))));
    } else if (node == needleTool) {
        if (needleStage == 1) {
            showPrompt(needleTool, 2);
        } else if (needleStage == 2) {
            playBiYanAnimation();
            // The syringe leaves by the point it came in from and goes home; only there is the
            // step marked done.
            node->runAction(Sequence::create(
                MoveTo::create(0.8f, needleLiftPoint), MoveTo::create(0.3f, toolHomes[kNeedle]),
                CallFuncN::create(this, callfuncN_selector(KM_NoseOperationReadyScene::afterToolMoveToTarget))));
        }
    } else if (node == penTool) {
        if (penDrawing == 0) {
            // From here movePen treats moves as drawing. The pen was locked while it glided into
            // place, so it has to be opened again.
            penDrawing = 1;
            penTool->setTouchEnabled(true);
            showPrompt(penTool, 0);
        } else {
            penTool->setRotation(-30);
            // The line is finished and the pen is home, so it no longer counts as lying on the cut
            // line.
            toolInUseFlags[kPen] = false;
            afterToolMoveToTarget(penTool);
        }
    } else if (node == clothTool) {
        clothTool->setTexture(std::string("nose_tool_lz.png"));
        afterToolMoveToTarget(clothTool);
    } else if (node == lampTool) {
        // The light is only decoration. The delay runs on the lamp itself, so the step ends even
        // if this picture is missing.
        if (Sprite* light = Sprite::create("mouth_tool_ssde_2.png")) {
            const Size lamp = lampTool->getContentSize();
            light->setPosition(0.3f * lamp.width, 0.3f * lamp.height);
            light->setScale(0.9f);
            light->setOpacity(0);
            lampTool->addChild(light, -1);
            light->runAction(Sequence::create(FadeIn::create(0.3f), DelayTime::create(0.5f)));
        }
        // The 0.8 seconds match the light's 0.3 second fade and 0.5 second hold, so the scene
        // changes after the light has been seen.
        lampTool->runAction(Sequence::create(
            DelayTime::create(0.8f),
            CallFuncN::create(this, callfuncN_selector(KM_NoseOperationReadyScene::afterToolMoveToTarget))));
    }
}

// Ends a step: it marks the tool as done and opens the next one, from wipe to syringe, pen, cloth,
// lamp and then the next scene. The done flags make a repeated call for the same tool stop before
// it opens anything again.
void KM_NoseOperationReadyScene::afterToolMoveToTarget(Node* node) {
    removeIconPicture();
    if (node == wipeCopy) {
        if (toolDoneFlags[kWipe]) return;
        toolDoneFlags[kWipe] = true;
        setToolStatus(true, needleTool);
        showPrompt(needleTool, 1);
    } else if (node == needleTool) {
        // The syringe gets its table picture and angle back before the done check, and the liquid
        // and plunger, which were added at pick-up, are taken off.
        needleTool->setTexture(std::string("nose_ui_yzg.png"));
        needleTool->setRotation(0);
        removeNeedleParts();
        if (toolDoneFlags[kNeedle]) return;
        toolDoneFlags[kNeedle] = true;
        setToolStatus(true, penTool);
        // The marker returns to the same spot, this time as the pen's target.
        showPrompt(needleTool, 1);
    } else if (node == penTool) {
        if (toolDoneFlags[kPen]) return;
        toolDoneFlags[kPen] = true;
        setToolStatus(true, clothTool);
    } else if (node == clothTool) {
        if (toolDoneFlags[kCloth]) return;
        toolDoneFlags[kCloth] = true;
        setToolStatus(true, lampTool);
    } else if (node == lampTool) {
        // This check keeps the scene from being replaced twice.
        if (toolDoneFlags[kLamp]) return;
        toolDoneFlags[kLamp] = true;
        Scene* next = KM_NoseOperationScene::scene();
        TransitionFade* fade = next ? TransitionFade::create(1.0f, next) : nullptr;
        // If the fade cannot be made the next scene is shown directly; if the next scene itself is
        // null, this one stays.
        if (fade) Director::instance().replaceScene(fade);
        else if (next) Director::instance().replaceScene(next);
    }
}
