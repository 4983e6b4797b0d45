// The mouth preparation: patient, tool table, prompts, the face's moods and the five steps.
#include "game/operations/mouth/KM_MouthOperationReadyScene.h"

#include <cstdlib>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/TransitionFade.h"
#include "game/app/AppGlobals.h"
#include "game/app/GameSharedService.h"
#include "game/app/QXAD.h"
#include "game/operations/PreparationTemplate.h"
#include "game/operations/mouth/KM_MouthOperationScene.h"
#include "game/ui/TQBgLayer.h"
#include "game/ui/TQUtilities.h"

using namespace engine;

namespace {

// Runs a guided sequence in which a wipe, a syringe, a pen, a cloth and a lamp are brought to the
// patient's face in a fixed order, then changes to the operation scene. The syringe, pen, cloth
// and lamp report drags through the didStart, didMove and didEnd callbacks, while the wipe and the
// syringe's plunger use the layer's own touches. Both routes end in afterMoveTool, which plays the
// tool's effect and leads to afterToolMoveToTarget, where the step is marked done and the next
// tool unlocked. The callbacks share toolDoneFlags, toolInUseFlags, needleStage and penDrawing,
// and these decide what a touch may do.
const Color3B kCurrentTint(255, 255, 255);
// Indexed by tool number as in getTool: 0 wipe, 1 needle, 2 pen, 3 cloth. The order here must
// follow that switch.
constexpr const char* kTipPictures[4] = {"tst_ts_25.png", "tst_ts_26.png", "tst_ts_27.png", "tst_ts_28.png"};
constexpr float kPutBackTime = 0.3f;

// A missing picture gives an empty sprite (logged by the loader), so the scene still builds
// and every step keeps running on sizes of zero.
Sprite* pictureOrEmpty(const std::string& file) {
    if (Sprite* sprite = Sprite::create(file)) return sprite;
    logWarning("KM_MouthOperationReadyScene: picture '%s' missing; using an empty sprite", file.c_str());
    return Sprite::create();
}

KWTouchableSprite* toolOrEmpty(const char* file) {
    if (KWTouchableSprite* tool = KWTouchableSprite::create(file)) return tool;
    logWarning("KM_MouthOperationReadyScene: tool picture '%s' missing; using an empty tool", file);
    return createAutoreleased<KWTouchableSprite>();
}

// Each frame lasts 0.3 s, so a list of three suffixes plays for 0.9 s. The result can be null, and
// callers check it before building an Animate.
Animation* faceFrames(int patient, std::initializer_list<const char*> suffixes) {
    return Animation::create(PreparationTemplate::faceFrames(patient, suffixes), 0.3f);
}

}  // namespace

// --- construction ----------------------------------------------------------------------------

Scene* KM_MouthOperationReadyScene::scene() {
    return PreparationTemplate::makeScene("KM_MouthOperationReadyScene", &KM_MouthOperationReadyScene::heldLayers);
}

KM_MouthOperationReadyScene* KM_MouthOperationReadyScene::create() {
    return createAutoreleased<KM_MouthOperationReadyScene>();
}

// The order matters: the layers must exist before anything is added to them, designSize and
// tabletOffsetX are read by initBody and initTool, and playZhaYanAnimation needs the expression
// sprite that initBody stores.
bool KM_MouthOperationReadyScene::init() {
    if (!TQIAPScene::init()) return false;
    QXAD::showInmobi();

    const bool made = heldLayers.make(6);
    bodyLayer = heldLayers.at(0);
    toolLayer = heldLayers.at(1);
    buttonLayer = heldLayers.at(2);
    adLayer = heldLayers.at(3);
    barLayer = heldLayers.at(4);
    spareLayer = heldLayers.at(5);
    if (!made) {
        logError("KM_MouthOperationReadyScene: a sub-layer could not be made");
        return false;
    }

    designSize = kSizeDevice;
    wipeRunning = false;
    layoutScale = 1.0f;
    // On a tablet the patient is shifted 64 units to the right; patientPoint adds this after
    // scaling, so the shift itself is not scaled.
    tabletOffsetX = TQUtilities::isIpadShow() ? 64 : 0;
    const float W = designSize.width;
    const float H = designSize.height;

    adStrip = pictureOrEmpty("common/ui_ad.png");
    adStrip->setAnchorPoint(Vec2(0, 1));
    adStrip->setPosition(0, H);
    // Stretches the strip to the full design width and leaves its height alone. An empty sprite
    // has width 0, so the check avoids a division by zero.
    if (adStrip->getContentSize().width > 0) adStrip->setScaleX(W / adStrip->getContentSize().width);
    adLayer->addChild(adStrip);

    initBody();
    initTool();

    miniGameButton = addMiniGameButton(buttonLayer);
    PreparationTemplate::placeMiniGameButton(miniGameButton, layoutScale);
    toolBar = KM_CommonTopToolBarLayer::create(this, false);
    if (toolBar) barLayer->addChild(toolBar, 13);

    playZhaYanAnimation(0);
    startBlinking();

    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);
    return true;
}

void KM_MouthOperationReadyScene::onEnter() {
    TQIAPScene::onEnter();
    QXAD::showInmobi();
}

// Turns a patient coordinate into a bodyLayer position. The vertical offset is added before
// scaling and the tablet offset after it: with a scale of 1 on a tablet, x = 100 becomes 164.
Vec2 KM_MouthOperationReadyScene::patientPoint(float x, float y) const {
    return Vec2(layoutScale * x + float(tabletOffsetX), (y + float(bodyOffsetY)) * layoutScale);
}

void KM_MouthOperationReadyScene::initBody() {
    patientIndex = GameSharedService::getGameInstance()->getPeopleIndex();
    // The template decides which pictures are needed and where; the lambda makes each sprite,
    // places it through patientPoint and puts it in bodyLayer. The face and expression sprites
    // that come back are the reference for the later hit tests and for the moods.
    const PreparationTemplate::PatientParts parts =
        PreparationTemplate::addPatient(patientIndex, [this](const std::string& file, float x, float y) {
            Sprite* sprite = pictureOrEmpty(file);
            sprite->setPosition(patientPoint(x, y));
            bodyLayer->addChild(sprite, 2);
            return sprite;
        });
    faceSprite = parts.face;
    expressionSprite = parts.expression;

    // The cut line sits at half the design width, not at a patient point.
    cutLineBar = ProgressTimer::create(pictureOrEmpty("mouth_problem_xx.png"));
    if (!cutLineBar) cutLineBar = createAutoreleased<ProgressTimer>();
    cutLineBar->setType(ProgressTimer::Type::Bar);
    // Midpoint x = 0 together with a change rate on x only makes the bar fill from its left edge
    // to the right, the same way the pen is allowed to move.
    cutLineBar->setMidpoint(Vec2(0, 0.5f));
    cutLineBar->setBarChangeRate(Vec2(1, 0));
    // movePen repeats this 0.3 when it works out the line's visible width, because getContentSize
    // ignores the scale. Change both together.
    cutLineBar->setScale(0.3f);
    cutLineBar->setPercentage(0);
    cutLineBar->setPosition(0.5f * designSize.width, (290 + float(bodyOffsetY)) * layoutScale);
    bodyLayer->addChild(cutLineBar, 2);
}

// Slots in toolHomes and in the three flag lists use the numbering of getTool. The wipe is a plain
// sprite driven by the layer's touches, whereas the other four tools are touchable sprites that
// report to this scene.
void KM_MouthOperationReadyScene::initTool() {
    deskSprite = PreparationTemplate::addTable(bodyLayer, designSize, pictureOrEmpty);
    toolHomes = PreparationTemplate::toolHomes(designSize);
    wipeTool = pictureOrEmpty("nose_ui_zj.png");
    wipeTool->setPosition(toolHomes[0]);
    toolLayer->addChild(wipeTool, 1);

    const PreparationTemplate::TableTools tools =
        PreparationTemplate::addTools(toolLayer, toolHomes, this, toolOrEmpty);
    needleTool = tools.needle;
    penTool = tools.pen;
    clothTool = tools.cloth;
    lampTool = tools.lamp;

    toolDoneFlags.assign(kToolCount, false);
    toolInUseFlags.assign(kToolCount, false);
    promptPendingFlags.assign(kToolCount, true);
    // Only the first tool gets its cue here; later tools get theirs from setToolStatus once the
    // step before them is finished.
    playToolAnimation(wipeTool);
}

// Picks a whole number of seconds from 3 to 5, for example rand() = 7 gives 7 % 3 + 3 = 4. The
// timer keeps that interval until this method is called again.
void KM_MouthOperationReadyScene::startBlinking() {
    blinkInterval = float(std::rand() % 3 + 3);
    schedule(schedule_selector(KM_MouthOperationReadyScene::playZhaYanAnimation), blinkInterval);
}

// --- helpers ---------------------------------------------------------------------------------------

Vec2 KM_MouthOperationReadyScene::carry(const Node* from, const Vec2& local, const Node* to) {
    if (!from || !to) return local;
    return to->convertToNodeSpace(from->convertToWorldSpace(local));
}

// Defines the tool numbers used for the flags, the home positions and the tips. An index outside 0
// to 4 gives null.
Sprite* KM_MouthOperationReadyScene::getTool(int index) const {
    switch (index) {
        case 0: return wipeTool;
        case 1: return needleTool;
        case 2: return penTool;
        case 3: return clothTool;
        case 4: return lampTool;
        default: return nullptr;
    }
}

// Straight down from where the copy is now, to 1.3 design heights below the layer's origin: with a
// height of 1000, y becomes -1300.
Vec2 KM_MouthOperationReadyScene::wipeFallPoint(const Node* copy) const {
    return Vec2(copy->getPositionX(), -1.3f * designSize.height);
}

void KM_MouthOperationReadyScene::removeNeedleParts() {
    PreparationTemplate::removeNeedleParts(needleLiquid, needlePlunger);
}

// --- tips and prompts ------------------------------------------------------------------------------

void KM_MouthOperationReadyScene::replaceIconPicture(Node* tool) {
    removeIconPicture();
    int index = -1;
    for (int i = 0; i < 4; ++i)
        if (getTool(i) == tool || (i == 0 && tool && tool == wipeCopy)) index = i;
    if (index < 0) return;  // the lamp has no tip
    tipPicture = pictureOrEmpty(kTipPictures[index]);
    tipPicture->setScale(0);
    tipPicture->setOpacity(0);
    // The tip has to clear the plus button. Its height comes from the real button if the tool bar
    // has one, otherwise from the picture, and stays 0 if neither is available.
    float plusHeight = 0;
    if (toolBar && toolBar->addGemsButton) {
        plusHeight = toolBar->addGemsButton->getContentSize().height;
    } else if (Sprite* plus = Sprite::create("ui_fstd_an_1.png")) {
        plusHeight = plus->getContentSize().height;
    }
    const Size tip = tipPicture->getContentSize();
    // Puts the tip against the left edge, under the strip and 1.5 button heights. For example,
    // with height 960, a strip of 90, a tip of 100 and a button of 40, the centre lies at 960 - 90
    // - 50 - 60 = 760.
    tipPicture->setPosition(0.5f * tip.width, designSize.height - adStrip->getContentSize().height * adStrip->getScaleY() -
                                                  0.5f * tip.height - 1.5f * plusHeight);
    buttonLayer->addChild(tipPicture, 7);
    tipPicture->runAction(Spawn::create(ScaleTo::create(0.3f, 1.0f), FadeIn::create(0.3f)));
}

void KM_MouthOperationReadyScene::removeIconPicture() { OperationFrame::removeTip(tipPicture); }

// The tool and kind choose the hint: needle with 1 is the blinking marker on the face, needle with
// 2 is the arrow on the syringe, and the pen with any kind is the finger tracing the cut line. A
// hint already on show is left as it is, so repeated calls do not stack sprites.
void KM_MouthOperationReadyScene::showPrompt(Node* tool, int kind) {
    const float s = layoutScale;
    if (tool && tool == needleTool && kind == 1) {
        if (targetMarker) return;
        targetMarker = pictureOrEmpty("zhengyan1.png");
        targetMarker->setRotation(0);
        const Size face = faceSprite->getContentSize();
        // The marker sits on the face's centre line, about 13% of its height up from the bottom
        // edge: 53 units on a face 400 high. It lives in toolLayer, so the point is carried there
        // from the face's own space.
        targetMarker->setPosition(carry(faceSprite, Vec2(0.5f * face.width, 0.13271604938271606f * face.height), toolLayer));
        toolLayer->addChild(targetMarker, 10);
        targetMarker->runAction(RepeatForever::create(
            Sequence::create(DelayTime::create(0.2f), FadeIn::create(0.2f), FadeOut::create(0.2f))));
    } else if (tool && tool == needleTool && kind == 2) {
        if (arrowPrompt) return;
        arrowPrompt = pictureOrEmpty("jiantou_1.png");
        arrowPrompt->setPosition(-0.35f * arrowPrompt->getContentSize().width, 0);
        // As a child of the syringe the arrow follows its position and rotation, and its offsets
        // are in the syringe's own space.
        needleTool->addChild(arrowPrompt, 30);
        arrowPrompt->runAction(RepeatForever::create(Sequence::create(
            MoveBy::create(0.3f, Vec2(0, 40 * s)), DelayTime::create(0.2f), MoveBy::create(0.3f, Vec2(0, -40 * s)),
            DelayTime::create(0.2f))));
    } else if (tool && tool == penTool) {
        if (!promptPendingFlags[2] || fingerPrompt) return;
        fingerPrompt = pictureOrEmpty("ui_shouzhi.png");
        fingerPrompt->setRotation(0);
        toolLayer->addChild(fingerPrompt, 10);
        const Size bar = cutLineBar->getContentSize();
        const Size finger = fingerPrompt->getContentSize();
        const Vec2 offset(0.5f * finger.width, -0.1f * finger.height);
        // Both ends are corners in the bar's own unscaled space; carry applies the bar's 0.3
        // scale, so no factor is needed here, unlike in movePen.
        const Vec2 start = carry(cutLineBar, Vec2(0, bar.height), toolLayer) + offset;
        const Vec2 end = carry(cutLineBar, Vec2(bar.width, bar.height), toolLayer) + offset;
        fingerPrompt->setPosition(start);
        // One round tilts the finger, slides it along the line in 0.6 s, then snaps position and
        // rotation back together. Without the rotation reset each round would add another -45
        // degrees.
        fingerPrompt->runAction(RepeatForever::create(Sequence::create(
            RotateBy::create(0.2f, -45), DelayTime::create(0.1f), MoveTo::create(0.6f, end), DelayTime::create(0.3f),
            Spawn::create(MoveTo::create(0.05f, start), RotateTo::create(0.05f, 0)), DelayTime::create(0.2f))));
    }
}

// Takes away the marker and the arrow, but not the finger, which movePen removes when the line is
// complete. showPrompt refuses to make a marker while targetMarker is set, so the marker must be
// cleared here before the next step can show its own.
void KM_MouthOperationReadyScene::changePrompt() {
    PreparationTemplate::removePrompt(targetMarker);
    PreparationTemplate::removePrompt(arrowPrompt);
}

// --- the face ----------------------------------------------------------------------------------------

void KM_MouthOperationReadyScene::playZhaYanAnimation(float) {
    expressionSprite->stopAllActions();
    if (Animation* frames = faceFrames(patientIndex, {"", "_1", ""})) expressionSprite->runAction(Animate::create(frames));
}

// The frightened look when the syringe is picked up. The blink timer is stopped first, because a
// blink in the middle would call stopAllActions and drop the callback that restores the normal
// face.
void KM_MouthOperationReadyScene::playJingKongAnimation() {
    unschedule(schedule_selector(KM_MouthOperationReadyScene::playZhaYanAnimation));
    expressionSprite->stopAllActions();
    Animation* frames = faceFrames(patientIndex, {"", "_4", "_5"});
    // If the frames are missing, a delay of 0.9 s stands in for three frames of 0.3 s, so
    // updateLook still runs after the same 1.2 s in total.
    expressionSprite->runAction(Sequence::create(
        frames ? static_cast<FiniteTimeAction*>(Animate::create(frames)) : DelayTime::create(0.9f), DelayTime::create(0.3f),
        CallFunc::create([this] { updateLook(); })));
}

void KM_MouthOperationReadyScene::updateLook() {
    playZhaYanAnimation(0);
    startBlinking();
}

// Closes the eyes for the steps after the injection. Stopping the actions also discards a pending
// updateLook, which would otherwise start the blinking again; the timer then stays off until
// startBlinking is next called.
void KM_MouthOperationReadyScene::playBiYanAnimation() {
    unschedule(schedule_selector(KM_MouthOperationReadyScene::playZhaYanAnimation));
    expressionSprite->stopAllActions();
    if (Animation* frames = faceFrames(patientIndex, {"", "_1"})) expressionSprite->runAction(Animate::create(frames));
}

// --- tool states ---------------------------------------------------------------------------------------

void KM_MouthOperationReadyScene::setToolStatus(bool on, Node* tool) {
    if (!on || !tool) return;
    // The parameter is a plain Node, so the cast picks out the tools that have their own touch
    // switch.
    if (auto* touchable = dynamic_cast<KWTouchableSprite*>(tool)) touchable->setTouchEnabled(true);
    // A white tint multiplies by one, so the picture shows in its own colours.
    tool->setColor(kCurrentTint);
    playToolAnimation(tool);
}

void KM_MouthOperationReadyScene::playToolAnimation(Node* tool) { OperationFrame::playToolAnimation(tool); }

// Last action of the wipe copy, both after a finished wipe and after a drop. The comparison is
// made before the removal, since removing the node may free it.
void KM_MouthOperationReadyScene::removeSp(Node* node) {
    if (!node) return;
    const bool wasCopy = node == wipeCopy;
    node->removeFromParentAndCleanup(true);
    if (wasCopy) {
        wipeCopy = nullptr;
        // Undoes the lock that onTouchMoved sets when the wiping starts. Without it the plunger,
        // which also relies on the layer's touches, could not be pressed.
        setTouchEnabled(true);
    }
}

// Completes a step and opens the next: wipe, needle, pen, cloth, lamp. The node tells which step
// ended, and its done flag makes a second call for the same step return early. The lamp is the
// last step and replaces the scene.
void KM_MouthOperationReadyScene::afterToolMoveToTarget(Node* node) {
    removeIconPicture();
    if (!node) return;
    if (node == wipeCopy) {
        if (toolDoneFlags[0]) return;
        toolDoneFlags[0] = true;
        setToolStatus(true, needleTool);
        showPrompt(needleTool, 1);
    } else if (node == needleTool) {
        if (toolDoneFlags[1]) return;
        toolDoneFlags[1] = true;
        setToolStatus(true, penTool);
        // The pen step reuses the needle's marker as its first target; movePen tests against
        // targetMarker until drawing begins.
        showPrompt(needleTool, 1);
    } else if (node == penTool) {
        if (toolDoneFlags[2]) return;
        toolDoneFlags[2] = true;
        setToolStatus(true, clothTool);
    } else if (node == clothTool) {
        if (toolDoneFlags[3]) return;
        toolDoneFlags[3] = true;
        setToolStatus(true, lampTool);
    } else if (node == lampTool) {
        if (toolDoneFlags[4]) return;
        toolDoneFlags[4] = true;
        Scene* next = KM_MouthOperationScene::scene();
        Scene* fade = TransitionFade::create(1.0f, next);
        // If the one-second fade cannot be made, the new scene is shown directly, so the game
        // still moves on.
        Director::instance().replaceScene(fade ? fade : next);
    }
}

// Runs when a tool's action has brought it to its place. The wipe, cloth and lamp come through
// once; the needle comes twice, told apart by needleStage, and the pen twice, told apart by
// penDrawing.
void KM_MouthOperationReadyScene::afterMoveTool(Node* node) {
    if (!node) return;
    if (node == wipeCopy) {
        wipeRunning = false;
        // The order of the two callbacks matters: afterToolMoveToTarget recognises the node by
        // comparing it with wipeCopy, and removeSp sets that pointer to null.
        node->runAction(Sequence::create(
            MoveTo::create(0.3f, wipeFallPoint(node)),
            CallFuncN::create(this, callfuncN_selector(KM_MouthOperationReadyScene::afterToolMoveToTarget)),
            CallFuncN::create(this, callfuncN_selector(KM_MouthOperationReadyScene::removeSp))));
    } else if (node == needleTool) {
        // Stage 1 means the needle has reached the marker and now waits for the plunger to be
        // pressed. Stage 2 means the liquid has run out, so the syringe goes home and the step
        // completes on arrival.
        if (needleStage == 1) {
            showPrompt(needleTool, 2);
        } else if (needleStage == 2) {
            playBiYanAnimation();
            needleTool->setTexture(std::string("nose_ui_yzg.png"));
            needleTool->runAction(Sequence::create(
                MoveTo::create(0.3f, toolHomes[1]),
                CallFuncN::create(this, callfuncN_selector(KM_MouthOperationReadyScene::afterToolMoveToTarget))));
            // Takes back the 160-degree turn from moveNeedle at once, while the move home is still
            // running.
            needleTool->setRotation(0);
            removeNeedleParts();
        }
    } else if (node == penTool) {
        // First arrival: the pen stands at the start of the line, so dragging, switched off by
        // movePen, is allowed again. Second arrival: the line is complete and the pen is back on
        // the table.
        if (penDrawing == 0) {
            penDrawing = 1;
            penTool->setTouchEnabled(true);
            showPrompt(penTool, 0);
        } else {
            penTool->setRotation(-30);
            toolInUseFlags[2] = false;
            afterToolMoveToTarget(penTool);
        }
    } else if (node == clothTool) {
        clothTool->setTexture(std::string("mouth_tool_lz.png"));
        afterToolMoveToTarget(clothTool);
    } else if (node == lampTool) {
        Sprite* light = pictureOrEmpty("mouth_tool_ssde_2.png");
        const Size lamp = lampTool->getContentSize();
        light->setPosition(0.3f * lamp.width, 0.3f * lamp.height);
        light->setScale(0.9f);
        light->setOpacity(0);
        // A z-order of -1 draws the light behind the lamp's own picture.
        lampTool->addChild(light, -1);
        light->runAction(Sequence::create(FadeIn::create(0.3f), DelayTime::create(0.5f)));
        lampTool->runAction(Sequence::create(
            DelayTime::create(0.8f),
            CallFuncN::create(this, callfuncN_selector(KM_MouthOperationReadyScene::afterToolMoveToTarget))));
    }
}

// --- drag callbacks ------------------------------------------------------------------------------

void KM_MouthOperationReadyScene::didStartMovingSprite(KWTouchableSprite* tool) {
    if (!tool) return;
    tool->stopAllActions();
    tool->setScale(1.0f);
    if (tool == needleTool) {
        playJingKongAnimation();
        replaceIconPicture(tool);
        PreparationTemplate::pickUpSyringe(tool, needleLiquid, needlePlunger, pictureOrEmpty);
    } else if (tool == penTool) {
        replaceIconPicture(tool);
        // The pen is set upright only on its way to the marker; once it is in use, picking it up
        // again keeps its tilt.
        if (!toolInUseFlags[2]) tool->setRotation(0);
        // movePen never lets the pen go left of this value, so a line that was interrupted
        // continues from where the pen was left.
        penLastCoord = tool->getPositionX();
    } else if (tool == clothTool) {
        replaceIconPicture(tool);
    } else if (tool == lampTool) {
        PreparationTemplate::setLampLock(toolBar, miniGameButton, true);
    }
}

void KM_MouthOperationReadyScene::didMoveSprite(KWTouchableSprite* tool) {
    if (!tool) return;
    if (tool == needleTool) moveNeedle(tool);
    else if (tool == penTool) movePen(tool);
    else if (tool == clothTool) moveCloth(tool);
    else if (tool == lampTool) moveLamp(tool);
}

// A released syringe, pen or cloth goes back to its place on the table; the lamp stays where it
// was let go and only gives up the lock taken when it was picked up.
void KM_MouthOperationReadyScene::didEndMovingSprite(KWTouchableSprite* tool) {
    if (!tool) return;
    if (tool == needleTool) {
        removeIconPicture();
        PreparationTemplate::putBackSyringe(tool, toolHomes[1], needleLiquid, needlePlunger);
    } else if (tool == penTool) {
        removeIconPicture();
        tool->setRotation(-30);
        // While a line is being drawn the pen stays on it, so the player can let go and carry on
        // later.
        if (!toolInUseFlags[2]) tool->runAction(MoveTo::create(kPutBackTime, toolHomes[2]));
    } else if (tool == clothTool) {
        removeIconPicture();
        tool->runAction(MoveTo::create(kPutBackTime, toolHomes[3]));
    } else if (tool == lampTool) {
        PreparationTemplate::setLampLock(toolBar, miniGameButton, false);
    }
}

// --- step 0: the wipe, through the layer's own touches -------------------------------------------

bool KM_MouthOperationReadyScene::onTouchBegan(Touch* touch, Event*) {
    if (!touch) return true;
    const Vec2 point = TQUtilities::getPointInParentNode(touch, toolLayer);
    if (wipeTool->getBoundingBox().containsPoint(point) && !toolDoneFlags[0] && !wipeRunning) {
        wipeTool->stopAllActions();
        wipeTool->setScale(1.0f);
        // The wipe on the table stays put and a copy is dragged. An existing copy is used again,
        // so there is at most one.
        if (!wipeCopy) {
            replaceIconPicture(wipeTool);
            wipeCopy = pictureOrEmpty("nose_tool_zj.png");
            // The anchor lies near the top of the picture, so the wipe hangs below the finger.
            wipeCopy->setAnchorPoint(Vec2(0.44578314f, 0.9672131f));
            wipeCopy->setPosition(point);
            toolLayer->addChild(wipeCopy, 2);
        }
        // Shows where to wipe, using the needle's marker, on the first touch only. A dropped wipe
        // does not remove the marker, so a second try still has it.
        if (promptPendingFlags[0]) {
            promptPendingFlags[0] = false;
            showPrompt(needleTool, 1);
        }
    }
    // The plunger reacts only after the wipe step is done and before the injection has started or
    // finished. The flag set below keeps a second press from starting the action again.
    if (needlePlunger && needlePlunger->getParent() && !toolInUseFlags[1] && !toolDoneFlags[1] && toolDoneFlags[0]) {
        // A bounding box is given in the parent's space, so the touch is converted to the syringe,
        // which may be rotated, and not to toolLayer.
        const Vec2 inSyringe = TQUtilities::getPointInParentNode(touch, needlePlunger->getParent());
        if (needlePlunger->getBoundingBox().containsPoint(inSyringe)) {
            needleStage = 2;
            toolInUseFlags[1] = true;
            changePrompt();
            const Size size = needleTool->getContentSize();
            needlePlunger->runAction(MoveTo::create(0.8f, Vec2(0.5f * size.width, 0.7f * size.height)));
            if (needleLiquid) {
                // The liquid empties in the same 0.8 s as the plunger moves, and its end triggers
                // stage 2 of afterMoveTool. Without a liquid bar there is nothing to wait for, so
                // the call is made straight away.
                needleLiquid->runAction(Sequence::create(
                    ProgressFromTo::create(0.8f, 100, 0),
                    CallFunc::create([this] { afterMoveTool(needleTool); })));
            } else {
                afterMoveTool(needleTool);
            }
        }
    }
    return true;
}

void KM_MouthOperationReadyScene::onTouchMoved(Touch* touch, Event*) {
    if (!wipeCopy || wipeRunning || !touch) return;
    const float s = layoutScale;
    wipeCopy->setPosition(TQUtilities::getPointInParentNode(touch, toolLayer));
    const Vec2 e = expressionSprite->getPosition();
    const Size es = expressionSprite->getContentSize();
    const Vec2 at = carry(toolLayer, wipeCopy->getPosition(), bodyLayer);
    // The mouth area, measured from the expression sprite's lower left corner in bodyLayer. With
    // the sprite at (300, 500), size 400 x 200 and scale 1, it spans x 238 to 388 and y 444 to
    // 490.
    const Rect zone(e.x - 0.5f * es.width + 138 * s, e.y - 0.5f * es.height + 44 * s, 150 * s, 46 * s);
    if (!zone.containsPoint(at)) return;

    changePrompt();
    // From here the wipe moves by itself. Touches stay off until removeSp, which also covers the
    // fall after wipeRunning has been cleared but before the step is marked done.
    setTouchEnabled(false);
    wipeRunning = true;
    const Vec2 f = faceSprite->getPosition();
    const float fh = faceSprite->getContentSize().height;
    const Vec2 a = carry(bodyLayer, Vec2(f.x, f.y - 0.3f * fh), toolLayer);
    const Vec2 b = carry(bodyLayer, Vec2(f.x, f.y - 0.33f * fh), toolLayer);
    std::vector<FiniteTimeAction*> moves;
    // Two wide passes of 80 units to each side, then two narrower ones of 50 slightly lower on the
    // face. That makes 12 moves of 0.3 s, or 3.6 s in all.
    for (int row = 0; row < 2; ++row) {
        moves.push_back(MoveTo::create(0.3f, a - Vec2(80 * s, 0)));
        moves.push_back(MoveTo::create(0.3f, a));
        moves.push_back(MoveTo::create(0.3f, a + Vec2(80 * s, 0)));
    }
    for (int row = 0; row < 2; ++row) {
        moves.push_back(MoveTo::create(0.3f, b - Vec2(50 * s, 0)));
        moves.push_back(MoveTo::create(0.3f, b));
        moves.push_back(MoveTo::create(0.3f, b + Vec2(50 * s, 0)));
    }
    moves.push_back(CallFuncN::create(this, callfuncN_selector(KM_MouthOperationReadyScene::afterMoveTool)));
    wipeCopy->runAction(Sequence::create(moves));
}

void KM_MouthOperationReadyScene::onTouchEnded(Touch*, Event*) {
    // Once the wiping has started, lifting the finger must not drop the copy; its own sequence
    // removes it.
    if (!wipeCopy || wipeRunning) return;
    removeIconPicture();
    wipeCopy->runAction(Sequence::create(
        MoveTo::create(0.3f, wipeFallPoint(wipeCopy)),
        CallFuncN::create(this, callfuncN_selector(KM_MouthOperationReadyScene::removeSp))));
}

// --- steps 1 to 4 --------------------------------------------------------------------------------

void KM_MouthOperationReadyScene::moveNeedle(KWTouchableSprite* tool) {
    const Vec2 at = carry(tool->getParent(), tool->getPosition(), toolLayer);
    if (!targetMarker || !targetMarker->getBoundingBox().containsPoint(at)) return;
    needleStage = 1;
    tool->setTouchEnabled(false);
    const Vec2 target = carry(targetMarker->getParent(), targetMarker->getPosition(), tool->getParent());
    tool->runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.3f, target), RotateTo::create(0.3f, 160)),
        CallFuncN::create(this, callfuncN_selector(KM_MouthOperationReadyScene::afterMoveTool))));
}

// Works in two phases. With penDrawing at 0 it looks for the marker and moves the pen to the start
// of the line; afterwards each drag is limited to the line and turned into a fill percentage.
void KM_MouthOperationReadyScene::movePen(KWTouchableSprite* tool) {
    const Size bar = cutLineBar->getContentSize();
    if (penDrawing == 0) {
        const Vec2 at = carry(tool->getParent(), tool->getPosition(), toolLayer);
        if (!targetMarker || toolInUseFlags[2] || !targetMarker->getBoundingBox().containsPoint(at)) return;
        // Keeps didEndMovingSprite from sending the pen home, and stops this branch from running
        // twice.
        toolInUseFlags[2] = true;
        tool->setTouchEnabled(false);
        const Vec2 start = carry(cutLineBar->getParent(),
                                 Vec2(cutLineBar->getPositionX() - 0.5f * bar.width * 0.3f, cutLineBar->getPositionY()),
                                 tool->getParent());
        changePrompt();
        tool->runAction(Sequence::create(
            Spawn::create(MoveTo::create(0.1f, start), RotateTo::create(0.3f, -45)),
            CallFuncN::create(this, callfuncN_selector(KM_MouthOperationReadyScene::afterMoveTool))));
        lineStartPoint = start;
        penLastCoord = start.x;
        return;
    }
    // Drawing: the pen stays on the line and only goes right.
    tool->setPositionY(carry(cutLineBar, Vec2(0, 0.5f * bar.height), tool->getParent()).y);
    // Dragging left is undone, so the cut line never shrinks.
    if (tool->getPositionX() < penLastCoord) tool->setPositionX(penLastCoord);
    penLastCoord = tool->getPositionX();
    const float length = bar.width * 0.3f;
    // Share of the visible line already covered. A bar 400 wide shows 120 units, so a pen 60 units
    // right of the start gives 50. An empty picture has length 0 and counts as complete, so the
    // step can still end.
    const float percent = length > 0 ? (penLastCoord - lineStartPoint.x) / length * 100 : 100;
    if (percent != 0) cutLineBar->setPercentage(percent);
    if (cutLineBar->getPercentage() < 100) return;
    // A quick drag can pass the end of the line, so the value is fixed at exactly 100 before the
    // pen returns.
    cutLineBar->setPercentage(100);
    tool->setTouchEnabled(false);
    PreparationTemplate::removePrompt(fingerPrompt);
    tool->runAction(Sequence::create(
        MoveTo::create(kPutBackTime, toolHomes[2]),
        CallFuncN::create(this, callfuncN_selector(KM_MouthOperationReadyScene::afterMoveTool))));
}

// Anywhere on the face counts as a hit. The cloth then moves to just below the face's centre and
// rests 0.3 s before afterMoveTool changes its picture and finishes the step.
void KM_MouthOperationReadyScene::moveCloth(KWTouchableSprite* tool) {
    const Vec2 at = carry(tool->getParent(), tool->getPosition(), faceSprite->getParent());
    if (!faceSprite->getBoundingBox().containsPoint(at)) return;
    tool->setTouchEnabled(false);
    const Vec2 f = faceSprite->getPosition();
    const Vec2 target = carry(faceSprite->getParent(), Vec2(f.x, f.y - 0.05f * faceSprite->getContentSize().height),
                              tool->getParent());
    tool->runAction(Sequence::create(
        MoveTo::create(0.3f, target), DelayTime::create(0.3f),
        CallFuncN::create(this, callfuncN_selector(KM_MouthOperationReadyScene::afterMoveTool))));
}

void KM_MouthOperationReadyScene::moveLamp(KWTouchableSprite* tool) {
    // The lamp is held in the right 70% of the screen: with a width of 640, x does not go below
    // 192 while dragging. The limit is applied before the hit test, so the test uses the corrected
    // position.
    const float leftmost = 0.3f * designSize.width;
    if (tool->getPositionX() < leftmost) tool->setPositionX(leftmost);
    const Vec2 f = faceSprite->getPosition();
    const Size fs = faceSprite->getContentSize();
    const Vec2 at = carry(tool->getParent(), tool->getPosition(), bodyLayer);
    if (!Rect(f.x - 0.5f * fs.width, f.y - 0.5f * fs.height, fs.width, fs.height).containsPoint(at)) return;
    tool->setTouchEnabled(false);
    // Stops a fifth of the face's width left of its centre. This is an action and not a drag, so
    // the left limit above does not apply to it.
    const Vec2 target = carry(bodyLayer, Vec2(f.x - 0.2f * fs.width, f.y), tool->getParent());
    tool->runAction(Sequence::create(
        MoveTo::create(0.3f, target),
        CallFuncN::create(this, callfuncN_selector(KM_MouthOperationReadyScene::afterMoveTool))));
}
