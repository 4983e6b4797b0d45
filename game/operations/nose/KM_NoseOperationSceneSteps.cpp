// The nose operation's eleven steps: the drag callbacks, each tool's target and animation,
// the two zooms, the bone tap, the locked tape and the finish and skip of the scene.
#include <cmath>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/render/TextureCache.h"
#include "game/app/GameSettingsKeys.h"
#include "game/app/GameSharedService.h"
#include "game/dialogs/UI_GameToolsResultDialog.h"
#include "game/operations/nose/KM_NoseOperationScene.h"
#include "game/ui/TQUtilities.h"

using namespace engine;

namespace {

// This is a square box test, not a distance: each axis is checked on its own and the limit itself
// misses. With a tolerance of 50, an offset of (49, 49) hits although it is about 69 away, while
// (50, 0) does not.
bool within(const Vec2& a, const Vec2& b, float tolerance) {
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance;
}

using OperationFrame::centreOf;

}  // namespace

// --- the drag callbacks ------------------------------------------------------------------------

void KM_NoseOperationScene::didStartMovingSprite(KWTouchableSprite* tool) {
    const int index = toolIndexOf(tool);
    if (index < 0) return;
    // A scalpel picked up again in the middle of a cut skips the picture swap; didEndMovingSprite
    // has the matching early return, so the icon stays as it is across pauses in the cut.
    if (!(index == kScalpel && scalpelStage != 0)) replaceIconPicture(tool);
    // A tool can be caught while it still glides home. Without this stop the MoveTo would pull
    // against the finger, and for the tape strip the desk callback would hide it during the drag.
    tool->stopAllActions();
    switch (index) {
        case kCotton:
            tool->setScale(1);
            tool->setRotation(90);
            break;
        case kScalpel:
            tool->setScale(0.8f);
            // Stage 0 turns the scalpel to its cutting angle. In a started cut the angle stays,
            // and scalpelLastY is taken from the present position so that moveShouShuDao clamps
            // from where the blade rests.
            if (scalpelStage == 0) tool->setRotation(-45);
            else scalpelLastY = tool->getPositionY();
            break;
        case kForceps1:
        case kForceps2:
            tool->setScale(0.8f);
            break;
        case kClip:
            tool->setScale(1);
            break;
        case kOintment:
            tool->setScale(1);
            // Five tools, from here down, carry one picture while dragged and another on the desk;
            // didEndMovingSprite puts the desk picture back, so both switches must be changed
            // together.
            tool->setTexture(std::string("nose_tool_nhj.png"));
            break;
        case kPlate:
            tool->setScale(1);
            tool->setTexture(std::string("nose_tool_jt.png"));
            break;
        case kSuture:
            tool->setScale(1);
            tool->setTexture(std::string("tool_fz.png"));
            break;
        case kOintment2:
            tool->setScale(1);
            tool->setTexture(std::string("nose_tool_yg.png"));
            break;
        case kGauze:
            tool->setScale(1);
            tool->setTexture(std::string("nose_tool_sb.png"));
            break;
        case kTapeStrip:
            tool->setScale(1);
            // The strip lies at its home turned by 90 degrees and with opacity 0, so picking it up
            // has to straighten it and make it visible.
            tool->runAction(RotateTo::create(0.2f, 0));
            tool->setOpacity(255);
            if (tapeRoll) {
                tapeRoll->setScale(0.8f);
                tapeRoll->stopAllActions();
            }
            break;
        default:
            break;
    }
    showSkip(false);
}

// This runs for every movement of a drag. Each handler returns at once on a miss, and on a hit it
// turns touch off or moves a stage on, so that one drop is not handled twice.
void KM_NoseOperationScene::didMoveSprite(KWTouchableSprite* tool) {
    switch (toolIndexOf(tool)) {
        case kCotton: moveYaoMian(tool); break;
        case kScalpel: moveShouShuDao(tool); break;
        case kForceps1: moveQianZi(tool); break;
        case kForceps2: moveQianZi2(tool); break;
        case kClip: moveJiaZi(tool); break;
        case kOintment: moveYaoGao(tool); break;
        case kPlate: moveGangBan(tool); break;
        case kSuture: moveFengZhen(tool); break;
        case kOintment2: moveYaoGao2(tool); break;
        case kGauze: moveShaBu(tool); break;
        case kTapeStrip: moveJiaoBu(tool); break;
        default: break;
    }
}

// Both branches take 0.2 seconds. The callback is needed only when the tool's resting look must
// wait for its arrival, as with the tape strip, which turns and disappears once it is home.
void KM_NoseOperationScene::moveToolHome(KWTouchableSprite* tool, int index, bool thenDeskCallback) {
    if (!thenDeskCallback) {
        tool->runAction(MoveTo::create(0.2f, toolHomes[index]));
        return;
    }
    tool->runAction(Sequence::create(MoveTo::create(0.2f, toolHomes[index]),
                                     CallFuncN::create(this, callfuncN_selector(KM_NoseOperationScene::toolMoveToDeskCallBack))));
}

void KM_NoseOperationScene::didEndMovingSprite(KWTouchableSprite* tool) {
    const int index = toolIndexOf(tool);
    if (index < 0) return;
    // Returning here also skips showSkip(true), so the state set at the start of the drag lasts
    // while the cut is unfinished.
    if (index == kScalpel && scalpelStage != 0) return;  // a half-made cut keeps the scalpel where it is
    removeIconPicture();
    switch (index) {
        case kCotton:
            tool->setRotation(45);
            tool->setScale(0.8f);
            break;
        case kScalpel:
            tool->setRotation(-15);
            tool->setScale(0.5f);
            break;
        case kForceps1:
        case kForceps2:
            tool->setScale(0.6f);
            break;
        case kClip:
            tool->setRotation(-30);
            tool->setScale(0.8f);
            break;
        case kOintment:
            tool->setTexture(std::string("nose_ui_nhj.png"));
            tool->setScale(0.8f);
            break;
        case kPlate:
            tool->setTexture(std::string("nose_ui_jt.png"));
            tool->setScale(0.8f);
            break;
        case kSuture:
            tool->setTexture(std::string("nose_ui_fz.png"));
            tool->setScale(0.8f);
            break;
        case kOintment2:
            tool->setTexture(std::string("nose_ui_yg.png"));
            tool->setScale(0.8f);
            break;
        case kGauze:
            tool->setTexture(std::string("nose_ui_sb.png"));
            tool->setScale(0.8f);
            break;
        default:
            break;
    }
    // The tape strip has no case in the switch above, because toolMoveToDeskCallBack restores its
    // angle and opacity after the glide.
    moveToolHome(tool, index, index == kTapeStrip);
    showSkip(true);
}

// --- the step chain -----------------------------------------------------------------------------

void KM_NoseOperationScene::afterMovetooTarget(KWTouchableSprite* tool) {
    const int i = toolIndexOf(tool);
    // The pending flag makes the credit happen once: a second call for the same tool finds it
    // cleared and neither marks the book nor schedules the next step again.
    if (i < 0 || !toolPendingFlags[i]) return;
    toolDoneFlags[i] = true;
    toolPendingFlags[i] = false;
    // The first forceps is not reported to the tools book; the mark is made when the second one,
    // kForceps2, is credited.
    if (i != kForceps1) {
        if (toolsBook) toolsBook->setHavedUsedToolItemIndex(i);
        else logWarning("KM_NoseOperationScene: tool %d was used before the tools book exists", i);
    }
    auto enable = [this](KWTouchableSprite* next) {
        setToolStatus(true, next);
        HomeShowPrompt(next);
    };
    switch (i) {
        case kCotton: enable(scalpelTool); break;
        case kScalpel: enable(forcepsTool1); break;
        case kForceps1: enable(forcepsTool2); break;
        // The half second lets the 0.3 second turn of the second forceps finish before the wound
        // starts to grow.
        case kForceps2: scheduleOnce(schedule_selector(KM_NoseOperationScene::qianZiOk), 0.5f); break;
        case kClip: enable(ointmentTool); break;
        case kOintment: enable(plateTool); break;
        // The plate stays in view on the bone for 1.2 seconds before the zoom out begins.
        case kPlate: scheduleOnce(schedule_selector(KM_NoseOperationScene::yaoGaoOk), 1.2f); break;
        case kSuture: enable(ointmentTool2); break;
        case kOintment2: enable(gauzeTool); break;
        case kGauze: enable(tapeStripTool); break;
        case kTapeStrip:
            scheduleOnce(schedule_selector(KM_NoseOperationScene::allToolsFinishedCallBack), 0.2f);
            break;
        default: break;
    }
}

// toolSlot returns a reference, so clearing it empties the scene's own pointer. The slot is
// cleared before the node is detached, and a second call for the same index finds it empty and
// does nothing.
void KM_NoseOperationScene::removeTool(int index) {
    engine::WeakNodePtr<KWTouchableSprite>& slot = toolSlot(index);
    if (!slot) return;
    KWTouchableSprite* tool = slot;
    slot = nullptr;
    tool->removeFromParentAndCleanup(true);
}

// --- step 1, cotton swab ---------------------------------------------------------------------------

void KM_NoseOperationScene::moveYaoMian(KWTouchableSprite* tool) {
    if (toolDoneFlags[kCotton] || !swabSmear) return;
    // The smear and the swab have different parents, so the smear's centre goes through world
    // space into the swab's parent space before the two positions are compared.
    const Vec2 target = tool->getParent()->convertToNodeSpace(swabSmear->convertToWorldSpace(centreOf(swabSmear)));
    if (!within(tool->getPosition(), target, 0.5f * tool->getContentSize().width)) return;
    tool->setTouchEnabled(false);
    HomeChangePrompt();
    removeIconPicture();
    tool->setPosition(target);
    // The wipe swings around the target by 0.4 of the smear's height. For a height of 100 the
    // offsets are +40, -40, +40 and -40, and the moves take 0.2 + 3 * 0.4 = 1.4 seconds, the same
    // as both fades below.
    const float h = swabSmear->getContentSize().height;
    tool->runAction(Sequence::create(
        MoveBy::create(0.2f, Vec2(0, 0.4f * h)), MoveBy::create(0.4f, Vec2(0, -0.8f * h)),
        MoveBy::create(0.4f, Vec2(0, 0.8f * h)), MoveBy::create(0.4f, Vec2(0, -0.8f * h)),
        CallFuncN::create(this, callfuncN_selector(KM_NoseOperationScene::yaoShuiYinFadeInCallBack))));
    swabSmear->runAction(FadeIn::create(1.4f));
    // The mark only dims to 100 out of 255 here; the end of the scalpel step fades it out
    // completely.
    if (woundMark) woundMark->runAction(FadeTo::create(1.4f, 100));
}

void KM_NoseOperationScene::yaoShuiYinFadeInCallBack(Node* node) {
    node->runAction(Sequence::create(
        MoveTo::create(0.3f, Vec2(1.2f * designSize.width, -0.5f * node->getContentSize().height)),
        CallFuncN::create(this, callfuncN_selector(KM_NoseOperationScene::yaoMianMoveOutSceneCallback))));
}

void KM_NoseOperationScene::yaoMianMoveOutSceneCallback(Node* node) {
    // The credit comes before the removal, because removeTool empties cottonTool and
    // afterMovetooTarget would then have no tool to look up.
    afterMovetooTarget(cottonTool);
    removeIconPicture();
    if (node == cottonTool) removeTool(kCotton);
}

// --- step 2, scalpel --------------------------------------------------------------------------------

void KM_NoseOperationScene::moveShouShuDao(KWTouchableSprite* tool) {
    if (!incisionBar) return;
    if (scalpelStage == 0) {
        if (!hitsTargetMarker(tool->getPosition())) return;
        targetMarker->setVisible(false);
        tool->setTouchEnabled(false);
        const Vec2 marker = markerPointInToolLayer();
        tool->setPosition(marker);
        // The start height is the zero point for the whole cut; the percentage and the lower end
        // are both measured from it.
        scalpelStartY = marker.y;
        scalpelLastY = marker.y;
        // The flag stays set through the whole cut, pauses included, and is cleared by
        // toolMoveOutScreenCallBack when the scalpel has left.
        stepRunning = true;
        HomeChangePrompt();
        scalpelStage = 1;
        HomeShowPrompt(tool);
        // Back on, but the finger must be lifted: this drag has ended.
        tool->setTouchEnabled(true);
        return;
    }
    if (scalpelStage != 1) return;

    const Size bar = incisionBar->getContentSize();
    const float s = layoutScale;
    Vec2 p = tool->getPosition();
    // The blade is held on the centre line of the incision bar, so sideways movement of the finger
    // has no effect.
    p.x = toToolLayer(incisionBar, Vec2(0.5f * bar.width, bar.height)).x;
    // The cut only goes down: a position above the lowest one reached is pulled back to it, so the
    // incision cannot close again.
    if (p.y > scalpelLastY) p.y = scalpelLastY;
    // The cut is 144 units long times the layout scale. At scale 1 and a start of 500 the bottom
    // is 356; a blade at 428 gives 72 * 100 / 144 = 50 percent, and a fast drag to 300 is held at
    // 356.
    const float bottom = scalpelStartY - 144 * s;
    const bool done = p.y <= bottom;
    if (done) p.y = bottom;
    tool->setPosition(p);
    scalpelLastY = p.y;
    incisionBar->setPercentage((scalpelStartY - p.y) * 100 / (144 * s));
    if (!done) return;

    tool->setTouchEnabled(false);
    incisionBar->setPercentage(100);
    // The step is credited only when this sequence ends, in toolMoveOutScreenCallBack, so the
    // forceps stay locked until the scalpel is gone.
    tool->runAction(Sequence::create(
        DelayTime::create(0.3f),
        MoveTo::create(0.5f, Vec2(1.2f * designSize.width, -tool->getContentSize().height)),
        CallFuncN::create(this, callfuncN_selector(KM_NoseOperationScene::toolMoveOutScreenCallBack))));
    scalpelStage = 2;
    // The bar vanishes and the open wound appears in the same call, so there is no moment without
    // a cut; only the older marks fade gradually.
    incisionBar->setOpacity(0);
    if (woundMark) woundMark->runAction(FadeOut::create(0.3f));
    if (swabSmear) swabSmear->runAction(FadeOut::create(0.3f));
    if (openWound) openWound->setOpacity(255);
    HomeChangePrompt();
    removeIconPicture();
}

// --- steps 3 and 4, forceps ------------------------------------------------------------------------

namespace {
// Both points are in the wound's own coordinates before detailScale is applied: hit is where the
// forceps must be dropped, and seat is where it then rests as a child of the wound.
struct ForcepsStep {
    Vec2 hit;
    Vec2 seat;
    float rotation;
};
}  // namespace

static void runForcepsStep(KM_NoseOperationScene* scene, KWTouchableSprite* tool, Sprite* wound,
                           const ForcepsStep& step, float d) {
    // With a scale of 2, the first forceps' hit point (26, 134) becomes (52, 268) in the wound,
    // and the drop box reaches just under 100 units to each side.
    const Vec2 target = tool->getParent()->convertToNodeSpace(wound->convertToWorldSpace(step.hit * d));
    if (!within(tool->getPosition(), target, 50 * d)) return;
    // The forceps moves onto the wound and holds it open until the zoom out.
    RefPtr<KWTouchableSprite> keep(tool);
    // The extra reference above keeps the tool alive between leaving its old parent and joining
    // the wound; without it, the removal could release the last reference.
    tool->stopAllActions();
    tool->removeFromParentAndCleanup(true);
    // As a child of the wound the forceps grows and shrinks with it during both zooms. Its
    // position is now local to the wound, which is why StomachInfoDispearOk converts the exit
    // points.
    wound->addChild(tool, 1);
    tool->setPosition(step.seat * d);
    tool->runAction(RotateTo::create(0.3f, step.rotation));
    tool->setTouchEnabled(false);
    scene->HomeChangePrompt();
    scene->afterMovetooTarget(tool);
    scene->removeIconPicture();
}

void KM_NoseOperationScene::moveQianZi(KWTouchableSprite* tool) {
    if (toolDoneFlags[kForceps1] || !openWound) return;
    runForcepsStep(this, tool, openWound, {Vec2(26, 134), Vec2(13, 72), 90}, detailScale);
}

void KM_NoseOperationScene::moveQianZi2(KWTouchableSprite* tool) {
    if (toolDoneFlags[kForceps2] || !openWound) return;
    runForcepsStep(this, tool, openWound, {Vec2(53, 134), Vec2(28, 72), -90}, detailScale);
}

// --- zoom into the bone ----------------------------------------------------------------------------

void KM_NoseOperationScene::qianZiOk(float) {
    if (openWound) openWound->runAction(Spawn::create(FadeOut::create(1.0f), ScaleTo::create(1.0f, 20)));
    if (innerView)
        innerView->runAction(Sequence::create(DelayTime::create(0.4f), FadeIn::create(0.6f),
                                              CallFunc::create(this, callfunc_selector(KM_NoseOperationScene::StomachInfoDispalyOk))));
    if (boneOverlay) boneOverlay->runAction(Sequence::create(DelayTime::create(0.4f), FadeIn::create(0.6f)));
    if (boneSprite) boneSprite->runAction(Sequence::create(DelayTime::create(0.4f), FadeIn::create(0.6f)));
    // The next three tools slide in during the zoom, but the clip is enabled only by
    // StomachInfoDispalyOk, after the inner view has fully appeared.
    shouShuToolMoveIn();
}

void KM_NoseOperationScene::shouShuToolMoveIn() {
    for (int index : {kClip, kOintment, kPlate})
        if (KWTouchableSprite* tool = getTool(index)) tool->runAction(MoveTo::create(0.5f, toolHomes[index]));
}

void KM_NoseOperationScene::StomachInfoDispalyOk() {
    setToolStatus(true, clipTool);
    HomeShowPrompt(clipTool);
}

// --- step 5, clip and the bone tap ------------------------------------------------------------------

void KM_NoseOperationScene::moveJiaZi(KWTouchableSprite* tool) {
    if (clipStage != 0 || !boneSprite || !hitsTargetMarker(tool->getPosition())) return;
    targetMarker->setVisible(false);
    const Vec2 marker = markerPointInToolLayer();
    // The two halves become children of the bone, so the drop point is converted into its
    // coordinates; they then turn with the bone when it is tapped.
    const Vec2 onBone = boneSprite->convertToNodeSpace(toolLayer->convertToWorldSpace(marker));
    const char* pictures[2] = {"nose_tool_nz_2.png", "nose_tool_nz.png"};
    const int zs[2] = {2, -1};
    for (int k = 0; k < 2; ++k) {
        Sprite* half = Sprite::create(pictures[k]);
        if (!half) continue;
        half->setAnchorPoint(Vec2(0.5f, 0.741573f));
        half->setPosition(onBone);
        half->setRotation(-45);
        half->setScale(0.8f);
        boneSprite->addChild(half, zs[k]);
        // Only the upper half, at z 2, is remembered, and its bounding box is the area that
        // onTouchBegan accepts as a tap.
        if (k == 0) placedClip = half;
    }
    tool->setTouchEnabled(false);
    // The dragged clip is hidden rather than removed, since noseGuGeOkCallBack shows it again at
    // the marker and sends it off the screen.
    tool->setOpacity(0);
    tool->setPosition(marker);
    clipStage = 1;
    HomeChangePrompt();
    removeIconPicture();
    HomeShowPrompt(tool);
}

bool KM_NoseOperationScene::onTouchBegan(Touch* touch, Event*) {
    // While the tape is locked, a touch on the roll opens the unlock dialog at any step of the
    // operation, not only when the tape's turn has come.
    if (!OperationFrame::isUnlocked(GameKeys::NOSE_UNLCOK_JIAOBU_KEY) && tapeRoll && tapeRoll->getParent() &&
        OperationFrame::touchHits(touch, tapeRoll))
        OperationFrame::openUnlockDialog(kUnlockPriceGems, "ui_js_26.png", 0, this);
    if (clipStage == 1 && toolDoneFlags[kForceps2] && !toolDoneFlags[kClip] && placedClip && placedClip->getParent()) {
        // The touch is converted into the parent's space because getBoundingBox is expressed
        // there, with the clip's own rotation and scale included.
        const Vec2 p = TQUtilities::getPointInParentNode(touch, placedClip->getParent());
        if (placedClip->getBoundingBox().containsPoint(p)) {
            HomeChangePrompt();
            // The stage changes before the animation starts, so further taps during the turn fail
            // the test for stage 1 and cannot start a second sequence.
            clipStage = 2;
            if (boneSprite)
                boneSprite->runAction(Sequence::create(
                    RotateTo::create(0.3f, 0),
                    CallFuncN::create(this, callfuncN_selector(KM_NoseOperationScene::noseGuGeOkCallBack)),
                    DelayTime::create(0.3f),
                    CallFuncN::create(this, callfuncN_selector(KM_NoseOperationScene::noseGuGeOkCallBack))));
        }
    }
    return true;
}

void KM_NoseOperationScene::onTouchMoved(Touch*, Event*) {}
void KM_NoseOperationScene::onTouchEnded(Touch*, Event*) {}

// The tap's sequence calls this twice. At 0.3 seconds, with the bone turned straight, stage 2
// becomes 3; at 0.6 seconds stage 3 clears the clip from the bone and sends the tool away.
void KM_NoseOperationScene::noseGuGeOkCallBack(Node*) {
    if (clipStage == 2) {
        clipStage = 3;
        return;
    }
    if (clipStage != 3) return;
    // The plate joins the bone two steps later, so clearing all the children here cannot take it
    // away. placedClip must be cleared with them, because its node goes too.
    if (boneSprite) boneSprite->removeAllChildrenWithCleanup(true);
    placedClip = nullptr;
    if (!clipTool) return;
    clipTool->setOpacity(255);
    clipTool->runAction(Sequence::create(
        MoveTo::create(0.2f, Vec2(1.2f * designSize.width, -clipTool->getContentSize().height)),
        CallFuncN::create(this, callfuncN_selector(KM_NoseOperationScene::toolMoveOutScreenCallBack))));
}

// --- step 6, ointment on the bone ----------------------------------------------------------------

void KM_NoseOperationScene::moveYaoGao(KWTouchableSprite* tool) {
    if (!boneOverlay || !boneSprite || !hitsTargetMarker(tool->getPosition())) return;
    const float s = layoutScale;
    targetMarker->setVisible(false);
    tool->setTouchEnabled(false);
    tool->setRotation(-45);
    tool->setPosition(markerPointInToolLayer());
    stepRunning = true;
    tool->runAction(Sequence::create(
        MoveBy::create(0.5f, Vec2(39 * s, -31 * s)),
        CallFuncN::create(this, callfuncN_selector(KM_NoseOperationScene::yaoGaoMoveEndCallBack))));
    HomeChangePrompt();
    removeIconPicture();

    if (Sprite* picture = Sprite::create("nose_tool_nhj_2.png")) {
        if (ProgressTimer* smear = ProgressTimer::create(picture)) {
            smear->setType(ProgressTimer::Type::Bar);
            // Midpoint and change rate together make the bar grow along its height from the top
            // edge; with the anchor on that edge, the smear starts at the point where the tube
            // begins.
            smear->setMidpoint(Vec2(0, 1));
            smear->setBarChangeRate(Vec2(0, 1));
            // The tag 10 is how yaoGaoMoveEndCallBack finds this smear again to fade it.
            boneOverlay->addChild(smear, 0, 10);
            smear->setAnchorPoint(Vec2(0.5f, 1));
            // The place is given in the bone's coordinates, but the smear belongs to the overlay,
            // so it passes through world space.
            smear->setPosition(boneOverlay->convertToNodeSpace(boneSprite->convertToWorldSpace(Vec2(27 * s, 294 * s))));
            smear->setScale(1.2f);
            smear->setRotation(-45);
            smear->setPercentage(0);
            smear->runAction(ProgressTo::create(0.5f, 100));
        }
    }
}

void KM_NoseOperationScene::yaoGaoMoveEndCallBack(Node* node) {
    stepRunning = false;
    if (boneOverlay) {
        // The smear gets a fade of its own, as long as the overlay's, so both are gone when
        // yaoGaoDisplayOkCallBack removes the overlay.
        if (Node* smear = boneOverlay->getChildByTag(10)) smear->runAction(FadeOut::create(0.5f));
        boneOverlay->runAction(Sequence::create(
            FadeOut::create(0.5f), CallFuncN::create(this, callfuncN_selector(KM_NoseOperationScene::yaoGaoDisplayOkCallBack))));
    }
    const Vec2 out = toolLayer->convertToNodeSpace(innerViewLayer->convertToWorldSpace(
        Vec2(1.2f * designSize.width, -0.5f * node->getContentSize().height)));
    // The tube is off the screen after 0.2 seconds, before the 0.5 second fade ends. Its callback
    // therefore only clears stepRunning, and the credit waits for yaoGaoDisplayOkCallBack.
    node->runAction(Sequence::create(
        MoveTo::create(0.2f, out), CallFuncN::create(this, callfuncN_selector(KM_NoseOperationScene::toolMoveOutScreenCallBack))));
}

void KM_NoseOperationScene::yaoGaoDisplayOkCallBack(Node*) {
    if (boneOverlay) {
        boneOverlay->removeFromParentAndCleanup(true);
        boneOverlay = nullptr;
    }
    afterMovetooTarget(ointmentTool);
    removeTool(kOintment);
}

// --- step 7, steel plate -----------------------------------------------------------------------------

void KM_NoseOperationScene::moveGangBan(KWTouchableSprite* tool) {
    if (!boneSprite || !hitsTargetMarker(tool->getPosition())) return;
    targetMarker->setVisible(false);
    tool->setTouchEnabled(false);
    // This reference carries the plate over the gap between its two parents, as in the forceps
    // step.
    RefPtr<KWTouchableSprite> keep(tool);
    tool->stopAllActions();
    tool->removeFromParentAndCleanup(true);
    const Size bone = boneSprite->getContentSize();
    boneSprite->addChild(tool);
    // The plate sits on the bone's middle line, somewhat above its centre: on a bone of 200 by 300
    // that is (100, 195).
    tool->setPosition(0.5f * bone.width, 0.65f * bone.height);
    HomeChangePrompt();
    removeIconPicture();
    // The plate has no closing animation, so it is credited at once, and that starts the delay
    // before yaoGaoOk.
    afterMovetooTarget(tool);
}

// --- zoom out of the bone --------------------------------------------------------------------------

void KM_NoseOperationScene::yaoGaoOk(float) {
    for (Sprite* sprite : {innerView, boneSprite})
        if (sprite)
            sprite->runAction(Sequence::create(
                DelayTime::create(0.2f), Spawn::create(FadeOut::create(0.6f), ScaleTo::create(0.6f, 0.2f))));
    if (openWound)
        openWound->runAction(Sequence::create(
            DelayTime::create(0.4f), Spawn::create(FadeIn::create(0.6f), ScaleTo::create(0.6f, 1)),
            CallFunc::create(this, callfunc_selector(KM_NoseOperationScene::StomachInfoDispearOk))));
    shouShuAfterToolMoveIn();
}

void KM_NoseOperationScene::shouShuAfterToolMoveIn() {
    for (int index : {kSuture, kOintment2, kGauze})
        if (KWTouchableSprite* tool = getTool(index)) tool->runAction(MoveTo::create(0.5f, toolHomes[index]));
    if (tapeRoll) tapeRoll->runAction(MoveTo::create(0.5f, Vec2(0.8f * designSize.width, 0.1f * designSize.height)));
}

void KM_NoseOperationScene::StomachInfoDispearOk() {
    if (innerView) {
        // The plate went onto the bone and leaves with it.
        plateTool = nullptr;
        // The pointers into the bone view are all cleared along with it, so the null tests in the
        // other handlers stop them from using removed nodes.
        innerView->removeFromParentAndCleanup(true);
        innerView = nullptr;
        boneSprite = nullptr;
        boneOverlay = nullptr;
        placedClip = nullptr;
    }
    const float W = designSize.width;
    if (openWound) {
        // The forceps are still children of the wound, so their exit points are converted from the
        // tool layer into its space. The first leaves at the lower left, the second at the lower
        // right.
        if (forcepsTool1) {
            const Vec2 out = openWound->convertToNodeSpace(toolLayer->convertToWorldSpace(
                Vec2(-forcepsTool1->getContentSize().width, -forcepsTool1->getContentSize().height)));
            forcepsTool1->runAction(Sequence::create(
                MoveTo::create(0.3f, out), CallFuncN::create(this, callfuncN_selector(KM_NoseOperationScene::toolMoveOutScreenCallBack))));
        }
        if (forcepsTool2) {
            const Vec2 out = openWound->convertToNodeSpace(
                toolLayer->convertToWorldSpace(Vec2(1.2f * W, -forcepsTool2->getContentSize().height)));
            forcepsTool2->runAction(Sequence::create(
                MoveTo::create(0.3f, out), CallFuncN::create(this, callfuncN_selector(KM_NoseOperationScene::toolMoveOutScreenCallBack))));
        }
    }
    setToolStatus(true, sutureTool);
    HomeShowPrompt(sutureTool);
}

// --- step 8, suture needle -------------------------------------------------------------------------

void KM_NoseOperationScene::moveFengZhen(KWTouchableSprite* tool) {
    // Between a stitch and the needle's return this flag is set; toolMoveToDeskCallBack clears it,
    // so one drop cannot count as two stitches.
    if (stepRunning) return;
    const float d = detailScale;
    // The needle hits by its point, not by its anchor.
    if (!hitsTargetMarker(toToolLayer(tool, Vec2(92 * d, 14 * d)))) return;
    targetMarker->setVisible(false);
    removeIconPicture();
    tool->setTouchEnabled(false);
    tool->setRotation(-45);
    // The seat is an offset from the marker in its parent's coordinates. At scale 1, a marker at
    // (100, 50) gives (94, 144), which is then converted for the tool layer.
    const Vec2 seat(targetMarker->getPositionX() - 6 * d, targetMarker->getPositionY() + 94 * d);
    tool->setPosition(toolLayer->convertToNodeSpace(targetMarker->getParent()->convertToWorldSpace(seat)));
    stepRunning = true;
    // During the stitch the needle shifts 20 scaled units to the left while it turns from -45 to
    // 45 degrees.
    tool->runAction(Sequence::create(
        Spawn::create(MoveBy::create(0.4f, Vec2(-20 * d, 0)), RotateBy::create(0.4f, 90)),
        CallFuncN::create(this, callfuncN_selector(KM_NoseOperationScene::fengZhenEndCallBack))));
}

void KM_NoseOperationScene::fengZhenEndCallBack(Node* node) {
    static const char* const kStitches[4] = {"nose_problem_ssd_5.png", "nose_problem_ssd_6.png",
                                             "nose_problem_ssd_7.png", "nose_problem_ssd_8.png"};
    // stitchCount is used before it is raised, so counts 0 to 3 select the four pictures in order.
    // The first three stitches send the needle home for another round, and the fourth sends it off
    // the screen.
    if (openWound && stitchCount >= 0 && stitchCount < 4) {
        // Only the texture: the wound keeps the rectangle of its first picture.
        if (Texture2D* texture = TextureCache::instance().addImage(kStitches[stitchCount])) openWound->setTexture(texture);
    }
    ++stitchCount;
    if (stitchCount < 4) {
        HomeShowPrompt(sutureTool);
        // The desk callback restores the needle's picture, angle and touch, without which the next
        // stitch could not be started.
        node->runAction(Sequence::create(
            MoveTo::create(0.2f, toolHomes[kSuture]),
            CallFuncN::create(this, callfuncN_selector(KM_NoseOperationScene::toolMoveToDeskCallBack))));
        return;
    }
    HomeChangePrompt();
    removeIconPicture();
    node->runAction(Sequence::create(
        MoveTo::create(0.2f, Vec2(1.2f * designSize.width, -node->getContentSize().height)),
        CallFuncN::create(this, callfuncN_selector(KM_NoseOperationScene::toolMoveOutScreenCallBack))));
}

// --- step 9, second ointment --------------------------------------------------------------------------

void KM_NoseOperationScene::moveYaoGao2(KWTouchableSprite* tool) {
    if (!openWound || !hitsTargetMarker(tool->getPosition())) return;
    const Size wound = openWound->getContentSize();
    targetMarker->setVisible(false);
    tool->setTouchEnabled(false);
    tool->setRotation(-60);
    // The tube starts at the middle of the wound's lower edge and rises by the wound's height,
    // which fits because yaoGaoOk has brought the wound back to scale 1.
    tool->setPosition(toToolLayer(openWound, Vec2(0.5f * wound.width, 0)));
    stepRunning = true;
    tool->runAction(Sequence::create(
        MoveBy::create(0.5f, Vec2(0, wound.height)),
        CallFuncN::create(this, callfuncN_selector(KM_NoseOperationScene::yaoGao2MoveEndCallBack))));
    HomeChangePrompt();
    removeIconPicture();

    if (Sprite* picture = Sprite::create("nose_tool_yg_2.png")) {
        if (ProgressTimer* stripe = ProgressTimer::create(picture)) {
            stripe->setType(ProgressTimer::Type::Bar);
            // Here the bar grows from its lower edge upwards, following the tube for the same 0.5
            // seconds. The stripe is a child of the wound and remains there after the tube leaves.
            stripe->setMidpoint(Vec2(0, 0));
            stripe->setBarChangeRate(Vec2(0, 1));
            openWound->addChild(stripe, 0, 10);
            stripe->setAnchorPoint(Vec2(0.5f, 0));
            stripe->setPosition(0.5f * wound.width, 0);
            stripe->setPercentage(0);
            stripe->runAction(ProgressTo::create(0.5f, 100));
        }
    }
}

void KM_NoseOperationScene::yaoGao2MoveEndCallBack(Node* node) {
    stepRunning = false;
    const Vec2 out = toolLayer->convertToNodeSpace(innerViewLayer->convertToWorldSpace(
        Vec2(1.2f * designSize.width, -0.5f * node->getContentSize().height)));
    // The second ointment has no overlay to wait for, so toolMoveOutScreenCallBack both credits
    // and removes it.
    node->runAction(Sequence::create(
        MoveTo::create(0.2f, out), CallFuncN::create(this, callfuncN_selector(KM_NoseOperationScene::toolMoveOutScreenCallBack))));
}

// --- step 10, gauze ----------------------------------------------------------------------------------

void KM_NoseOperationScene::moveShaBu(KWTouchableSprite* tool) {
    if (stepRunning || !hitsTargetMarker(tool->getPosition())) return;
    tool->setTouchEnabled(false);
    stepRunning = true;
    // The gauze first glides onto the marker; toolMoveToTargetCallback then swaps it for a laid
    // copy and credits the step.
    tool->runAction(Sequence::create(
        MoveTo::create(0.3f, markerPointInToolLayer()),
        CallFuncN::create(this, callfuncN_selector(KM_NoseOperationScene::toolMoveToTargetCallback))));
    HomeChangePrompt();
    removeIconPicture();
}

// --- step 11, tape ----------------------------------------------------------------------------------

void KM_NoseOperationScene::moveJiaoBu(KWTouchableSprite* tool) {
    // Two strips are needed. stepRunning blocks a new drop while one is settling, and the count
    // blocks a third.
    if (stepRunning || tapeStripCount >= 2 || !hitsTargetMarker(tool->getPosition())) return;
    targetMarker->setVisible(false);
    tool->setTouchEnabled(false);
    stepRunning = true;
    tool->runAction(Sequence::create(
        RotateTo::create(0.2f, 0), MoveTo::create(0.2f, markerPointInToolLayer()),
        CallFuncN::create(this, callfuncN_selector(KM_NoseOperationScene::BengDaiMoveEndCallBack))));
    removeIconPicture();
    // A count of 1 means this is the second and last strip, so the book is closed and the bar's
    // buttons are turned off before the finish begins.
    if (tapeStripCount == 1) {
        if (toolsBook) toolsBook->setBookIsOpen(false);
        if (toolBar) toolBar->setAllButtonTouchEnable(false);
    }
}

void KM_NoseOperationScene::BengDaiMoveEndCallBack(Node* node) {
    auto* strip = static_cast<Sprite*>(node);
    ++tapeStripCount;
    // A copy is laid on the background and the draggable strip is reused: it is hidden, sent home
    // and turned back, ready for the second round. Sharing the anchor point makes the copy land
    // exactly where the strip was.
    if (Sprite* laid = Sprite::create("nose_tool_sb_2.png")) {
        laid->setAnchorPoint(strip->getAnchorPoint());
        laid->setPosition(backgroundPicture->convertToNodeSpace(strip->getParent()->convertToWorldSpace(strip->getPosition())));
        // Level 6 puts the tape above the gauze, which is laid at level 5.
        backgroundPicture->addChild(laid, 6);
    }
    strip->setOpacity(0);
    strip->setPosition(toolHomes[kTapeStrip]);
    strip->setRotation(90);
    // After the first strip the tool is only armed again; the step is credited after the second,
    // which leads to the finish.
    if (tapeStripCount == 1) {
        showSkip(true);
        if (tapeStripTool) tapeStripTool->setTouchEnabled(true);
        HomeShowPrompt(tapeStripTool);
        stepRunning = false;
        return;
    }
    stepRunning = false;
    if (tapeRoll)
        tapeRoll->runAction(Sequence::create(
            DelayTime::create(0.3f),
            MoveTo::create(0.2f, Vec2(1.2f * designSize.width, -tapeRoll->getContentSize().height))));
    afterMovetooTarget(tapeStripTool);
}

// --- the shared tool callbacks -------------------------------------------------------------------

void KM_NoseOperationScene::toolMoveOutScreenCallBack(Node* node) {
    stepRunning = false;
    const int index = toolIndexOf(node);
    switch (index) {
        case kScalpel:
        case kClip:
        case kSuture:
        case kOintment2:
            // Credit first, then removal: removeTool empties the slot that afterMovetooTarget is
            // given its tool from.
            afterMovetooTarget(getTool(index));
            removeTool(index);
            break;
        // The forceps were credited when they were seated in the wound, so only their removal is
        // left.
        case kForceps1:
        case kForceps2:
            removeTool(index);
            break;
        default:
            break;  // the ointment is credited and removed when the bone overlay has faded
    }
}

void KM_NoseOperationScene::toolMoveToDeskCallBack(Node* node) {
    const int index = toolIndexOf(node);
    auto* tool = static_cast<KWTouchableSprite*>(node);
    // The needle comes here between stitches, and the tape strip after a drop that missed. Other
    // tools, when released, go home without this callback.
    if (index == kSuture) {
        tool->setTexture(std::string("nose_ui_fz.png"));
        tool->setTouchEnabled(true);
        tool->setScale(0.8f);
        tool->setRotation(0);
        stepRunning = false;
    } else if (index == kTapeStrip) {
        tool->setRotation(90);
        tool->setTouchEnabled(true);
        tool->setOpacity(0);
        stepRunning = false;
        if (tapeStripCount < 2) HomeShowPrompt(tool);
    }
    showSkip(true);
}

void KM_NoseOperationScene::toolMoveToTargetCallback(Node* node) {
    HomeChangePrompt();
    removeIconPicture();
    // The laid copy takes over from the gauze only when the callback really comes from the gauze
    // tool.
    if (node != gauzeTool || !gauzeTool) return;
    if (Sprite* laid = Sprite::create("nose_tool_sb.png")) {
        laid->setAnchorPoint(gauzeTool->getAnchorPoint());
        laid->setPosition(backgroundPicture->convertToNodeSpace(toolLayer->convertToWorldSpace(gauzeTool->getPosition())));
        backgroundPicture->addChild(laid, 5);
    }
    // The gauze tool is hidden, not removed, so its slot stays filled while afterMovetooTarget
    // looks it up.
    gauzeTool->setOpacity(0);
    afterMovetooTarget(gauzeTool);
    stepRunning = false;
}

// --- locked tape ----------------------------------------------------------------------------------

void KM_NoseOperationScene::onToolPurchaseSucceeded(int) {
    if (lockSprite) lockSprite->setVisible(false);
    OperationFrame::storeUnlocked(GameKeys::NOSE_UNLCOK_JIAOBU_KEY);
    // Buying the tape early only stores the unlock; the strip becomes touchable here only if its
    // turn in the chain has already come.
    if (tapeTurnHasCome() && tapeStripTool) tapeStripTool->setTouchEnabled(true);
    NotificationCenter::instance().postNotification(GameNotifications::NOTIFICATION_COINS_NUM_CHANGE);
}

// --- finish and skip --------------------------------------------------------------------------------

void KM_NoseOperationScene::allToolsFinishedCallBack(float) {
    onToolBarClickNextCoins();
}

void KM_NoseOperationScene::onToolBarClickNextCoins() {
    // This flag records a completed operation until onAllToolsHavedUsed passes it to
    // leaveOperation; the skip path sets it to false instead.
    finished = true;
    GameSharedService* shared = GameSharedService::getGameInstance();
    shared->setSceneId(2);
    shared->setIsPassLevelFirst(true, 1);
    if (toolsBook) toolsBook->closeResultDialog();
    OperationFrame::openBalloons(balloonLayer, this);
}

// The finish passes false and the skip passes true, which is how the congratulations are told
// which path led to them.
void KM_NoseOperationScene::CheerfulBalloonActionEnd() {
    OperationFrame::openCongratulations(false, this);
}

void KM_NoseOperationScene::onToolBarClickSkipCoins() {
    OperationFrame::playButtonSound();
    GameSharedService::getGameInstance()->setIsPassLevelFirst(true, 1);
    finished = false;
    OperationFrame::openCongratulations(true, this);
}

// With a tools book, the result dialog comes before the scene is left; without one the scene is
// left directly, so a missing book cannot hold the player here.
void KM_NoseOperationScene::okCongratulationsAlert() {
    if (toolsBook) toolsBook->showDialog(true);
    else onAllToolsHavedUsed();
}

void KM_NoseOperationScene::onAllToolsHavedUsed() {
    // The book may report its close more than once; the scene is replaced once.
    if (leaving) return;
    // The flag is set before leaveOperation is called, so a repeated report that arrives during
    // the change of scene is already turned away.
    leaving = true;
    OperationFrame::leaveOperation(finished);
}
