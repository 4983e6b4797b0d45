// The eye preparation: the wipe is picked up by the layer's own touches, the other four tools
// are dragged; each completed step enables the next, and the lamp opens the eye operation.
#include "game/operations/eye_face/KM_EyeOperationReadyScene.h"

#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "game/app/AppGlobals.h"
#include "game/app/GameSharedService.h"
#include "game/app/QXAD.h"
#include "game/operations/OperationFrame.h"
#include "game/operations/PreparationTemplate.h"
#include "game/operations/eye_face/KM_EyeOperation.h"
#include "game/ui/TQBgLayer.h"
#include "game/ui/TQUtilities.h"

using namespace engine;

namespace {

// Indexed by the tool constants, so the order of the pictures must follow theirs.
// replaceIconPicture looks the entry up after matching the tool to its index.
constexpr const char* kTipNames[KM_EyeOperationReadyScene::kToolCount] = {"tst_ts_29.png", "tst_ts_30.png",
                                                                          "tst_ts_31.png", "tst_ts_32.png", ""};
// One key starts, stops and queries the blink timer, so isBlinking and playBiYanAnimation work
// only while all of them use this same constant.
constexpr const char* kBlinkKey = "playZhaYanAnimation";
constexpr float kPutBackSeconds = 0.3f;
// The bar's content size does not include this scale, so movePen multiplies the width by it to get
// the length of the line as drawn on the body layer.
constexpr float kCutLineScale = 0.3f;

}  // namespace

// --- creation --------------------------------------------------------------------------------

// body, tool, button, ad and bar layers are drawn in that order; the spare one on top.
Scene* KM_EyeOperationReadyScene::scene() {
    return PreparationTemplate::makeScene("KM_EyeOperationReadyScene", &KM_EyeOperationReadyScene::subLayers);
}

KM_EyeOperationReadyScene* KM_EyeOperationReadyScene::create() {
    return createAutoreleased<KM_EyeOperationReadyScene>();
}

// bodyPoint adds this offset to each authored height before scaling, which lifts the patient's
// parts and the cut line by 50 units at scale 1.
KM_EyeOperationReadyScene::KM_EyeOperationReadyScene() : bodyOffsetY(50) {}

KM_EyeOperationReadyScene::~KM_EyeOperationReadyScene() = default;

bool KM_EyeOperationReadyScene::init() {
    if (!TQIAPScene::init()) return false;
    QXAD::showInmobi();

    // The layers have to exist before initBody and initTool run, because both add their sprites
    // straight into them.
    subLayers.make(6);
    bodyLayer = subLayers.at(0);
    toolLayer = subLayers.at(1);
    buttonLayer = subLayers.at(2);
    adLayer = subLayers.at(3);
    barLayer = subLayers.at(4);
    spareLayer = subLayers.at(5);

    designSize = kSizeDevice;
    wipeRunning = false;
    layoutScale = 1.0f;
    tabletOffsetX = TQUtilities::isIpadShow() ? 64 : 0;
    // The touch handlers index these lists without a range check, so they are filled to full
    // length before touches are switched on.
    toolDoneFlags.assign(kToolCount, false);
    toolInUseFlags.assign(kToolCount, false);
    promptPendingFlags.assign(kToolCount, true);

    adStrip = OperationFrame::addAdStrip(adLayer, "common/ui_ad.png", 0, designSize);

    // Sets patientIndex and the face and expression sprites, which the first blink further down
    // depends on. The tool layer must already be there too, since the problem mark goes into it.
    initBody();
    initTool();

    miniGameButton = addMiniGameButton(buttonLayer);
    PreparationTemplate::placeMiniGameButton(miniGameButton, layoutScale);

    toolBar = KM_CommonTopToolBarLayer::create(this, false);
    if (toolBar) barLayer->addChild(toolBar, 13);

    playZhaYanAnimation(0);
    // Gives 3, 4 or 5 seconds: a random value of 7 leaves 1 and becomes 4. It is drawn once, so
    // the rhythm stays the same while the timer runs.
    blinkInterval = static_cast<float>(std::rand() % 3 + 3);
    startBlinking();

    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);
    return true;
}

void KM_EyeOperationReadyScene::onEnter() {
    TQIAPScene::onEnter();
    QXAD::showInmobi();
}

// The tablet shift is added after scaling but the height offset before it. At scale 1 the point
// (420, 492) becomes (420, 542), or (484, 542) when the tablet shift of 64 applies.
Vec2 KM_EyeOperationReadyScene::bodyPoint(float x, float y) const {
    return Vec2(layoutScale * x + tabletOffsetX, (y + bodyOffsetY) * layoutScale);
}

// Returns null without adding anything when the picture cannot be created, so callers keep a null
// pointer for a missing part.
Sprite* KM_EyeOperationReadyScene::addBodyPart(const std::string& file, float x, float y) {
    Sprite* part = Sprite::create(file);
    if (!part) return nullptr;
    part->setPosition(bodyPoint(x, y));
    bodyLayer->addChild(part, 2);
    return part;
}

void KM_EyeOperationReadyScene::initBody() {
    patientIndex = GameSharedService::getGameInstance()->getPeopleIndex();
    const int p = patientIndex;
    const float s = layoutScale;

    // The template decides which parts make up the patient, while the callback places them through
    // bodyPoint so that they line up with this scene's cut line.
    const PreparationTemplate::PatientParts parts = PreparationTemplate::addPatient(
        p, [this](const std::string& file, float x, float y) { return addBodyPart(file, x, y); });
    faceSprite = parts.face;
    expressionSprite = parts.expression;

    if (Sprite* line = Sprite::create(std::string("eye_problem_xx.png"))) {
        if ((cutLineBar = ProgressTimer::create(line))) {
            cutLineBar->setType(ProgressTimer::Type::Bar);
            // The midpoint at the left edge and a change rate on x only make the line grow from
            // left to right at full height, the direction in which movePen lets the pen travel. At
            // 25 percent the left quarter is drawn.
            cutLineBar->setMidpoint(Vec2(0, 0.5f));
            cutLineBar->setBarChangeRate(Vec2(1, 0));
            cutLineBar->setPosition(bodyPoint(420, 492));
            cutLineBar->setScale(kCutLineScale);
            cutLineBar->setPercentage(0);
            bodyLayer->addChild(cutLineBar, 2);
        }
    }

    if ((problemMark = Sprite::create(format("eye_problem_zz_%d.png", p)))) {
        // The mark starts hidden but is already placed, because moveNeedle aims the syringe by its
        // position and size before setSpriteVisibleTrue shows it.
        problemMark->setVisible(false);
        // The mark is authored from the top of the face, so its height is subtracted: on a face
        // 600 high at scale 1 it lies at 600 - 332 = 268 from the bottom.
        const float faceHeight = faceSprite ? faceSprite->getContentSize().height : 0;
        problemMark->setPosition(
            OperationFrame::convertPoint(faceSprite, Vec2(336 * s, faceHeight - 332 * s), toolLayer));
        // Placed in the tool layer so that its position is in the syringe's own space and
        // moveNeedle can use it as a move target without converting.
        toolLayer->addChild(problemMark, 3);
    }
}

void KM_EyeOperationReadyScene::initTool() {
    deskSprite = PreparationTemplate::addTable(bodyLayer, designSize,
                                               [](const std::string& file) { return Sprite::create(file); });
    toolHomes = PreparationTemplate::toolHomes(designSize);

    // The wipe is a plain sprite and sends no drag callbacks. onTouchBegan tests its box instead,
    // and getTool answers null for it.
    if ((wipeTool = Sprite::create(std::string("nose_ui_zj.png")))) {
        wipeTool->setPosition(toolHomes[kWipe]);
        toolLayer->addChild(wipeTool, 1);
    }
    const PreparationTemplate::TableTools tools = PreparationTemplate::addTools(
        toolLayer, toolHomes, this, [](const char* picture) { return KWTouchableSprite::create(picture); });
    needleTool = tools.needle;
    penTool = tools.pen;
    clothTool = tools.cloth;
    lampTool = tools.lamp;

    playToolAnimation(wipeTool);
    setTouchEnabled(true);
}

// --- helpers ---------------------------------------------------------------------------------

KWTouchableSprite* KM_EyeOperationReadyScene::getTool(int index) const {
    switch (index) {
        case kNeedle: return needleTool;
        case kPen: return penTool;
        case kCloth: return clothTool;
        case kLamp: return lampTool;
        default: return nullptr;
    }
}

Vec2 KM_EyeOperationReadyScene::getToolHome(int index) const {
    return OperationFrame::entryOr(toolHomes, index);
}

bool KM_EyeOperationReadyScene::isToolDone(int index) const {
    return OperationFrame::entryOr(toolDoneFlags, index);
}

bool KM_EyeOperationReadyScene::isToolInUse(int index) const {
    return OperationFrame::entryOr(toolInUseFlags, index);
}

bool KM_EyeOperationReadyScene::isBlinking() const { return isScheduled(kBlinkKey); }

void KM_EyeOperationReadyScene::startBlinking() {
    schedule([this](float dt) { playZhaYanAnimation(dt); }, blinkInterval, kBlinkKey);
}

void KM_EyeOperationReadyScene::setToolStatus(bool on, KWTouchableSprite* tool) {
    // Passing false leaves the tool as it is; this method does not disable anything.
    if (!on || !tool) return;
    OperationFrame::enableTool(tool);
}

void KM_EyeOperationReadyScene::playToolAnimation(Node* tool) { OperationFrame::playToolAnimation(tool); }

void KM_EyeOperationReadyScene::removeSp(Node* node) {
    if (!node) return;
    // Compared before the removal, because the node may be destroyed once its parent lets go of
    // it.
    const bool wasCopy = node == wipeCopy;
    node->removeFromParentAndCleanup(true);
    // Clearing the pointer lets the next press make a new copy. Touches come back on here because
    // onTouchMoved turned them off for the length of the wipe.
    if (wasCopy) {
        wipeCopy = nullptr;
        setTouchEnabled(true);
    }
}

void KM_EyeOperationReadyScene::setSpriteVisibleTrue() {
    if (problemMark) problemMark->setVisible(true);
}

// --- tip and prompts --------------------------------------------------------------------------

void KM_EyeOperationReadyScene::replaceIconPicture(Sprite* tool) {
    int index = -1;
    if (tool == wipeTool) index = kWipe;
    // The null test matters: getTool returns null for a tool that failed to load, and a null
    // argument would otherwise match it.
    for (int i = kNeedle; i < kToolCount; ++i)
        if (tool && tool == getTool(i)) index = i;
    if (index < 0) return;
    const float H = designSize.height;
    const float stripHeight = adStrip ? adStrip->getContentSize().height : 0;
    const float buttonHeight =
        toolBar && toolBar->addGemsButton ? toolBar->addGemsButton->getContentSize().height : 0;
    // The tip is placed once its own size is known, against the left edge and below the ad strip
    // and top buttons. With a height of 960, a strip of 100, a button of 40 and a tip 80 high, its
    // y is 960 - 100 - 40 - 60 = 760.
    OperationFrame::showTip(tipPicture, buttonLayer, kTipNames[index],
                            [H, stripHeight, buttonHeight](const Size& tip) {
                                return Vec2(0.5f * tip.width,
                                            H - stripHeight - 0.5f * tip.height - 1.5f * buttonHeight);
                            },
                            0.3f);
}

void KM_EyeOperationReadyScene::removeIconPicture() { OperationFrame::removeTip(tipPicture); }

// For the syringe, kind 1 shows the blinking target marker and kind 2 the arrow on the syringe.
// For the pen the kind is ignored and a finger sweeps along the cut line. A prompt that is already
// up is left alone, so repeated calls do not stack sprites.
void KM_EyeOperationReadyScene::showPrompt(Node* tool, int kind) {
    const float s = layoutScale;
    if (tool && tool == needleTool && kind == 1) {
        if (targetMarker || !faceSprite) return;
        if (!(targetMarker = Sprite::create(std::string("zhengyan1.png")))) return;
        const Size face = faceSprite->getContentSize();
        // The marker sits at a fixed fraction of the face: on a face of 500 by 500 that is about
        // (351, 244). Its bounding box is the hit area for both the syringe and the pen, and the
        // blinking changes only its opacity, so a hit counts while it is faded out.
        targetMarker->setPosition(OperationFrame::convertPoint(
            faceSprite, Vec2(0.7024793388429752f * face.width, 0.4876543209876543f * face.height), toolLayer));
        toolLayer->addChild(targetMarker, 10);
        targetMarker->runAction(RepeatForever::create(
            Sequence::create(DelayTime::create(0.2f), FadeIn::create(0.2f), FadeOut::create(0.2f))));
        return;
    }
    if (tool && tool == needleTool && kind == 2) {
        if (arrowPrompt) return;
        if (!(arrowPrompt = Sprite::create(std::string("jiantou_1.png")))) return;
        arrowPrompt->setPosition(1.35f * arrowPrompt->getContentSize().width,
                                 0.2f * needleTool->getContentSize().height);
        // As a child of the syringe the arrow moves and turns with it. The two moves cancel out,
        // so the arrow is back at its start after each one-second round.
        needleTool->addChild(arrowPrompt, 30);
        arrowPrompt->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.3f, Vec2(0, 40 * s)), DelayTime::create(0.2f),
                             MoveBy::create(0.3f, Vec2(0, -40 * s)), DelayTime::create(0.2f))));
        return;
    }
    if (tool && tool == penTool) {
        if (!promptPendingFlags[kPen] || fingerPrompt || !cutLineBar) return;
        if (!(fingerPrompt = Sprite::create(std::string("ui_shouzhi.png")))) return;
        const Size bar = cutLineBar->getContentSize();
        const Size finger = fingerPrompt->getContentSize();
        const Vec2 shift(0.5f * finger.width, -0.1f * finger.height);
        const Vec2 left = OperationFrame::convertPoint(cutLineBar, Vec2(0, bar.height), toolLayer) + shift;
        const Vec2 right = OperationFrame::convertPoint(cutLineBar, Vec2(bar.width, bar.height), toolLayer) + shift;
        fingerPrompt->setPosition(left);
        toolLayer->addChild(fingerPrompt, 10);
        // RotateBy adds to the current angle, so the RotateTo back to 0 is needed at the end of a
        // round; without it the finger would turn another 45 degrees each time.
        fingerPrompt->runAction(RepeatForever::create(Sequence::create(
            RotateBy::create(0.2f, -45), DelayTime::create(0.1f), MoveTo::create(0.6f, right), DelayTime::create(0.3f),
            Spawn::create(MoveTo::create(0.05f, left), RotateTo::create(0.05f, 0)), DelayTime::create(0.2f))));
    }
}

// Covers the marker and the arrow only. The finger has to stay up while the line is drawn and is
// removed by movePen when the line is full.
void KM_EyeOperationReadyScene::changePrompt() {
    PreparationTemplate::removePrompt(targetMarker);
    PreparationTemplate::removePrompt(arrowPrompt);
}

// --- the face ----------------------------------------------------------------------------------

void KM_EyeOperationReadyScene::playZhaYanAnimation(float) {
    if (!expressionSprite) return;
    // A blink still in progress is stopped first so that two animations do not set the frame in
    // turn. Three frames of 0.3 seconds take 0.9, well under the shortest interval of 3.
    expressionSprite->stopAllActions();
    if (Animation* blink = Animation::create(PreparationTemplate::faceFrames(patientIndex, {"", "_1", ""}), 0.3f))
        expressionSprite->runAction(Animate::create(blink));
}

void KM_EyeOperationReadyScene::playBiYanAnimation() {
    // The timer has to go first, or its next tick would play a blink over the closed eyes.
    unschedule(kBlinkKey);
    if (!expressionSprite) return;
    expressionSprite->stopAllActions();
    if (Animation* close = Animation::create(PreparationTemplate::faceFrames(patientIndex, {"", "_1"}), 0.3f)) {
        // Keeps the closed-eye frame on screen when the animation ends instead of going back to
        // the picture shown before it.
        close->setRestoreOriginalFrame(false);
        expressionSprite->runAction(Animate::create(close));
    }
}

// --- the layer's touches: the wipe and the plunger ---------------------------------------------

bool KM_EyeOperationReadyScene::onTouchBegan(Touch* touch, Event*) {
    if (wipeTool) {
        const Vec2 P = TQUtilities::getPointInParentNode(touch, toolLayer);
        if (wipeTool->getBoundingBox().containsPoint(P) && !toolDoneFlags[kWipe] && !wipeRunning) {
            wipeTool->stopAllActions();
            wipeTool->setScale(1);
            // A copy from an earlier press may still be falling; it is kept rather than joined by
            // a second one, since wipeCopy can track only one.
            if (!wipeCopy) {
                replaceIconPicture(wipeTool);
                if ((wipeCopy = Sprite::create(std::string("nose_tool_zj.png")))) {
                    // The anchor is near the top of the picture, about 97 percent up, so the wipe
                    // hangs below the finger and it is the top end that onTouchMoved tests against
                    // the eye.
                    wipeCopy->setAnchorPoint(Vec2(0.44578314f, 0.9672131f));
                    wipeCopy->setPosition(P);
                    toolLayer->addChild(wipeCopy, 2);
                }
            }
            if (promptPendingFlags[kWipe]) {
                promptPendingFlags[kWipe] = false;
                showPrompt(needleTool, 1);
            }
        }
    }
    // The plunger reacts only after the syringe has arrived on the mark and before it is spent.
    // The in-use flag set below blocks a second press while the injection plays. The touch is
    // converted to the syringe's space because the plunger is its child.
    if (needlePlunger && needleTool && needleOnMark && !toolInUseFlags[kNeedle] && !toolDoneFlags[kNeedle] &&
        toolDoneFlags[kWipe] &&
        needlePlunger->getBoundingBox().containsPoint(TQUtilities::getPointInParentNode(touch, needleTool))) {
        // afterMoveTool chooses its branch by this stage: 1 means the needle has gone in, 2 that
        // it has been emptied.
        needleStage = 2;
        toolInUseFlags[kNeedle] = true;
        changePrompt();
        const Size syringe = needleTool->getContentSize();
        // Plunger, liquid and the syringe's delay all last 0.8 seconds, so the needle starts to
        // withdraw just as the liquid reaches zero.
        needlePlunger->runAction(MoveTo::create(0.8f, Vec2(0.5f * syringe.width, 0.7f * syringe.height)));
        if (needleLiquid) needleLiquid->runAction(ProgressFromTo::create(0.8f, 100, 0));
        needleTool->runAction(Sequence::create(DelayTime::create(0.8f),
                                               CallFuncN::create([this](Node* node) { afterMoveTool(node); })));
    }
    // The touch is accepted even when it hits nothing. The later handlers do their own check and
    // return at once when there is no copy to move.
    return true;
}

void KM_EyeOperationReadyScene::onTouchMoved(Touch* touch, Event*) {
    if (!wipeCopy || wipeRunning) return;
    const float s = layoutScale;
    wipeCopy->setPosition(TQUtilities::getPointInParentNode(touch, toolLayer));
    if (!expressionSprite || !faceSprite) return;
    const Vec2 E = expressionSprite->getPosition();
    const Size e = expressionSprite->getContentSize();
    // The eye area is measured from the lower left corner of the expression picture. With its
    // centre at (320, 500), a size of 640 by 800 and scale 1, the corner is (0, 100) and the zone
    // covers x 258 to 376 and y 310 to 376.
    const Rect zone(E.x - 0.5f * e.width + 258 * s, E.y - 0.5f * e.height + 210 * s, 118 * s, 66 * s);
    if (!zone.containsPoint(OperationFrame::positionIn(wipeCopy, bodyLayer))) return;

    changePrompt();
    playBiYanAnimation();
    // From here the wipe runs by itself. The flag keeps onTouchEnded from dropping the copy, and
    // layer touches stay off until removeSp has taken it away.
    wipeRunning = true;
    setTouchEnabled(false);
    const Vec2 face = faceSprite->getPosition();
    const Vec2 F = OperationFrame::convertPoint(
        bodyLayer, Vec2(face.x + 0.2f * faceSprite->getContentSize().width, face.y), toolLayer);
    // A copy released just before may still be falling: its fall must not remove it mid-wipe.
    wipeCopy->stopAllActions();
    // Builds a new left, centre, right stroke on each call, as one action object cannot serve
    // twice in a sequence. Two strokes of three 0.3-second moves take 1.8 seconds.
    auto pass = [&F, s] {
        return Sequence::create(MoveTo::create(0.3f, Vec2(F.x - 60 * s, F.y)), MoveTo::create(0.3f, F),
                                MoveTo::create(0.3f, Vec2(F.x + 60 * s, F.y)));
    };
    wipeCopy->runAction(
        Sequence::create(pass(), pass(), CallFuncN::create([this](Node* node) { afterMoveTool(node); })));
}

void KM_EyeOperationReadyScene::onTouchEnded(Touch*, Event*) {
    if (!wipeCopy || wipeRunning) return;
    removeIconPicture();
    // A release away from the eye earns nothing: the copy falls to 1.3 screen heights below zero,
    // -1248 for a height of 960, and is removed there. The wipe can then be picked up again.
    wipeCopy->runAction(
        Sequence::create(MoveTo::create(0.3f, Vec2(wipeCopy->getPositionX(), -1.3f * designSize.height)),
                         CallFuncN::create([this](Node* node) { removeSp(node); })));
}

// --- the drag ----------------------------------------------------------------------------------

void KM_EyeOperationReadyScene::removeNeedleParts() {
    PreparationTemplate::removeNeedleParts(needleLiquid, needlePlunger);
}

void KM_EyeOperationReadyScene::didStartMovingSprite(KWTouchableSprite* tool) {
    if (!tool) return;
    // Ends any hint animation or move back to the table that would fight the finger. The scale is
    // reset because a stopped animation can leave it part way.
    tool->stopAllActions();
    tool->setScale(1);
    if (tool == needleTool) {
        replaceIconPicture(tool);
        PreparationTemplate::pickUpSyringe(tool, needleLiquid, needlePlunger,
                                           [](const std::string& file) { return Sprite::create(file); });
    } else if (tool == penTool) {
        if (problemMark) problemMark->setVisible(false);
        replaceIconPicture(tool);
        // A pen already placed on the line keeps its angle; only one taken from the table is
        // turned upright.
        if (!toolInUseFlags[kPen]) tool->setRotation(0);
        // movePen does not let the pen go left of this value, so it restarts from where the pen is
        // picked up.
        penLastCoord = tool->getPositionX();
    } else if (tool == clothTool) {
        replaceIconPicture(tool);
    } else if (tool == lampTool) {
        PreparationTemplate::setLampLock(toolBar, miniGameButton, true);
    }
}

void KM_EyeOperationReadyScene::didMoveSprite(KWTouchableSprite* tool) {
    if (!tool) return;
    if (tool == needleTool) moveNeedle(tool);
    else if (tool == penTool) movePen(tool);
    else if (tool == clothTool) moveCloth(tool);
    else if (tool == lampTool) moveLamp(tool);
}

void KM_EyeOperationReadyScene::didEndMovingSprite(KWTouchableSprite* tool) {
    if (!tool) return;
    if (tool == needleTool) {
        removeIconPicture();
        PreparationTemplate::putBackSyringe(tool, toolHomes[kNeedle], needleLiquid, needlePlunger);
    } else if (tool == penTool) {
        removeIconPicture();
        tool->setRotation(-30);
        // Once the pen is on the line it stays where it was let go, so the drawing can be taken up
        // again from that point.
        if (!toolInUseFlags[kPen]) tool->runAction(MoveTo::create(kPutBackSeconds, toolHomes[kPen]));
    } else if (tool == clothTool) {
        removeIconPicture();
        tool->runAction(MoveTo::create(kPutBackSeconds, toolHomes[kCloth]));
    } else if (tool == lampTool) {
        PreparationTemplate::setLampLock(toolBar, miniGameButton, false);
    }
}

void KM_EyeOperationReadyScene::moveNeedle(KWTouchableSprite* tool) {
    if (!targetMarker || !problemMark) return;
    if (!targetMarker->getBoundingBox().containsPoint(OperationFrame::positionIn(tool, toolLayer))) return;
    needleStage = 1;
    // didMoveSprite comes for each move, so the drag is cut off here to start the sequence once.
    tool->setTouchEnabled(false);
    const Vec2 M = problemMark->getPosition();
    const Size m = problemMark->getContentSize();
    // A lies at the upper left of the mark and B further right at the mark's own height, so the
    // needle goes in at a slant. For a mark at (300, 400) measuring 100 by 60, A is (270, 430) and
    // B about (297.4, 400).
    const Vec2 A(M.x - 0.3f * m.width, M.y + 0.5f * m.height);
    const Vec2 B(A.x + 0.5f * m.height * 0.9129452507276277f, M.y);
    tool->runAction(Sequence::create(Spawn::create(MoveTo::create(0.3f, A), RotateTo::create(0.3f, 145)),
                                     CallFunc::create([this] { setSpriteVisibleTrue(); }), MoveTo::create(0.8f, B),
                                     CallFuncN::create([this](Node* node) { afterMoveTool(node); })));
    // The marker keeps blinking beside the arrow until the plunger is pressed.
}

void KM_EyeOperationReadyScene::movePen(KWTouchableSprite* tool) {
    if (!cutLineBar) return;
    const Size bar = cutLineBar->getContentSize();
    // Until the pen has been placed it is dragged freely and only the marker matters. Reaching the
    // marker snaps it to the left end of the line, and afterMoveTool then switches to drawing.
    if (penDrawing == 0) {
        if (!targetMarker || toolInUseFlags[kPen]) return;
        if (!targetMarker->getBoundingBox().containsPoint(OperationFrame::positionIn(tool, toolLayer))) return;
        toolInUseFlags[kPen] = true;
        tool->setTouchEnabled(false);
        // The left end of the line as drawn: with the bar at x 420 and a content width of 400,
        // that is 420 - 0.5 * 400 * 0.3 = 360 on the body layer, then converted for the pen.
        const Vec2 S = OperationFrame::convertPoint(
            bodyLayer,
            Vec2(cutLineBar->getPositionX() - 0.5f * bar.width * kCutLineScale, cutLineBar->getPositionY()),
            tool->getParent());
        changePrompt();
        // The move takes 0.1 seconds but the turn 0.3, and a spawn lasts as long as its longest
        // part, so drawing begins after 0.3 seconds.
        tool->runAction(Sequence::create(Spawn::create(MoveTo::create(0.1f, S), RotateTo::create(0.3f, -45)),
                                         CallFuncN::create([this](Node* node) { afterMoveTool(node); })));
        lineStartPoint = S;
        penLastCoord = S.x;
        return;
    }
    const Vec2 line =
        OperationFrame::convertPoint(cutLineBar, Vec2(0, 0.5f * kCutLineScale * bar.height), tool->getParent());
    tool->setPositionY(line.y);
    // The pen may not go back: a move to the left is undone, so the line drawn so far does not
    // shrink.
    if (tool->getPositionX() < penLastCoord) tool->setPositionX(penLastCoord);
    penLastCoord = tool->getPositionX();
    const float length = bar.width * kCutLineScale;
    // Progress is the distance from the start over the scaled length. For a content width of 400
    // the length is 120, so 30 units to the right give 25 percent. A zero length counts as
    // complete and avoids the division.
    const float percent = length > 0 ? (penLastCoord - lineStartPoint.x) / length * 100 : 100;
    if (percent != 0) cutLineBar->setPercentage(percent);
    if (cutLineBar->getPercentage() < 100) return;
    cutLineBar->setPercentage(100);
    tool->setTouchEnabled(false);
    PreparationTemplate::removePrompt(fingerPrompt);
    tool->runAction(Sequence::create(MoveTo::create(kPutBackSeconds, toolHomes[kPen]),
                                     CallFuncN::create([this](Node* node) { afterMoveTool(node); })));
}

void KM_EyeOperationReadyScene::moveCloth(KWTouchableSprite* tool) {
    if (!faceSprite) return;
    // Anywhere on the face's box is enough for the cloth. The face belongs to the body layer, so
    // the cloth's position is converted before the test.
    if (!faceSprite->getBoundingBox().containsPoint(OperationFrame::positionIn(tool, bodyLayer))) return;
    tool->setTouchEnabled(false);
    const Vec2 face = faceSprite->getPosition();
    const Vec2 target = OperationFrame::convertPoint(
        bodyLayer, Vec2(face.x, face.y - 0.05f * faceSprite->getContentSize().height), tool->getParent());
    tool->runAction(Sequence::create(MoveTo::create(0.3f, target), DelayTime::create(0.3f),
                                     CallFuncN::create([this](Node* node) { afterMoveTool(node); })));
}

void KM_EyeOperationReadyScene::moveLamp(KWTouchableSprite* tool) {
    const float minX = 0.3f * designSize.width;
    // The lamp is held to the right of 30 percent of the width, x 192 on a width of 640. This
    // comes before the face test, so the test sees the corrected position.
    if (tool->getPositionX() < minX) tool->setPositionX(minX);
    if (!faceSprite) return;
    const Vec2 F = faceSprite->getPosition();
    const Size f = faceSprite->getContentSize();
    const Rect box(F.x - 0.5f * f.width, F.y - 0.5f * f.height, f.width, f.height);
    if (!box.containsPoint(OperationFrame::positionIn(tool, bodyLayer))) return;
    tool->setTouchEnabled(false);
    const Vec2 target = OperationFrame::convertPoint(bodyLayer, Vec2(F.x, F.y + 0.2f * f.height), tool->getParent());
    tool->runAction(Sequence::create(MoveTo::create(0.3f, target),
                                     CallFuncN::create([this](Node* node) { afterMoveTool(node); })));
}

// --- stage ends --------------------------------------------------------------------------------

void KM_EyeOperationReadyScene::afterMoveTool(Node* node) {
    if (!node) return;
    if (node == wipeCopy) {
        wipeRunning = false;
        // The credit has to come before the removal: afterToolMoveToTarget knows the wipe by
        // comparing it with wipeCopy, which removeSp clears.
        wipeCopy->runAction(
            Sequence::create(MoveTo::create(0.3f, Vec2(wipeCopy->getPositionX(), -1.3f * designSize.height)),
                             CallFuncN::create([this](Node* copy) { afterToolMoveToTarget(copy); }),
                             CallFuncN::create([this](Node* copy) { removeSp(copy); })));
        return;
    }
    if (node == needleTool) {
        // The needle now rests in the mark and nothing more happens until the plunger is pressed;
        // needleOnMark is what lets onTouchBegan accept that press.
        if (needleStage == 1) {
            needleOnMark = true;
            showPrompt(needleTool, 2);
        } else if (needleStage == 2 && problemMark) {
            // Works out the same point A as moveNeedle, so the needle comes out along the path it
            // went in before flying home.
            const Vec2 M = problemMark->getPosition();
            const Size m = problemMark->getContentSize();
            const Vec2 A(M.x - 0.3f * m.width, M.y + 0.5f * m.height);
            needleTool->runAction(Sequence::create(
                MoveTo::create(0.8f, A), MoveTo::create(0.3f, toolHomes[kNeedle]),
                CallFuncN::create([this](Node* syringe) { afterToolMoveToTarget(syringe); })));
        }
        return;
    }
    if (node == penTool) {
        // The pen arrives here twice: first at the start of the line, where it is handed back to
        // the player to draw, and again from the table once the line is complete.
        if (penDrawing == 0) {
            penDrawing = 1;
            penTool->setTouchEnabled(true);
            showPrompt(penTool, 0);
        } else {
            penTool->setRotation(-30);
            toolInUseFlags[kPen] = false;
            afterToolMoveToTarget(penTool);
        }
        return;
    }
    if (node == clothTool) {
        clothTool->setTexture(std::string("eye_tool_lz.png"));
        afterToolMoveToTarget(clothTool);
        return;
    }
    if (node == lampTool) {
        if (Sprite* light = Sprite::create(std::string("mouth_tool_ssde_2.png"))) {
            const Size lamp = lampTool->getContentSize();
            light->setPosition(0.28f * lamp.width, 0.32f * lamp.height);
            light->setScale(0.9f);
            light->setOpacity(0);
            lampTool->addChild(light, -1);
            // The fade and the wait add up to 0.8 seconds, matching the delay on the lamp below.
            // The lamp runs its own delay, so the step still ends if the light picture is missing.
            light->runAction(Sequence::create(FadeIn::create(0.3f), DelayTime::create(0.5f)));
        }
        lampTool->runAction(Sequence::create(DelayTime::create(0.8f),
                                             CallFuncN::create([this](Node* lamp) { afterToolMoveToTarget(lamp); })));
    }
}

// Credits a finished step and enables the next tool, in the order wipe, syringe, pen, cloth, lamp.
// If creditStep returns false the branch stops there, so the next tool is not enabled and the
// scene is not replaced.
void KM_EyeOperationReadyScene::afterToolMoveToTarget(Node* node) {
    removeIconPicture();
    if (!node) return;
    if (node == wipeCopy) {
        if (!OperationFrame::creditStep(toolDoneFlags, kWipe)) return;
        setToolStatus(true, needleTool);
        // Starting the wipe removed the marker, and moveNeedle does nothing without one, so it is
        // put back here.
        showPrompt(needleTool, 1);
    } else if (node == needleTool) {
        needleTool->setTexture(std::string("nose_ui_yzg.png"));
        // Undoes the 145-degree turn from the injection, so the syringe lies on the table as it
        // did at the start.
        needleTool->setRotation(0);
        removeNeedleParts();
        if (!OperationFrame::creditStep(toolDoneFlags, kNeedle)) return;
        setToolStatus(true, penTool);
        // The syringe is passed although it is finished, because that argument is what builds the
        // marker. The pen needs it: movePen ignores an unplaced pen while no marker is up.
        showPrompt(needleTool, 1);
    } else if (node == penTool) {
        if (!OperationFrame::creditStep(toolDoneFlags, kPen)) return;
        setToolStatus(true, clothTool);
    } else if (node == clothTool) {
        if (!OperationFrame::creditStep(toolDoneFlags, kCloth)) return;
        setToolStatus(true, lampTool);
    } else if (node == lampTool) {
        if (!OperationFrame::creditStep(toolDoneFlags, kLamp)) return;
        Scene* next = KM_EyeOperation::scene();
        // If the next scene cannot be built, the player stays here and the failure is logged,
        // rather than the director being given a null scene.
        if (next) Director::instance().replaceScene(next);
        else logError("KM_EyeOperationReadyScene: the eye operation could not be built");
    }
}
