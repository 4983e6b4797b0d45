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
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "game/app/AppGlobals.h"
#include "game/app/GameSharedService.h"
#include "game/app/QXAD.h"
#include "game/operations/nose/KM_NoseOperationScene.h"
#include "game/ui/TQBgLayer.h"
#include "game/ui/TQUtilities.h"

using namespace engine;

namespace {

const Color3B kGrey(50, 50, 50);
constexpr const char* kTipPictures[4] = {"tst_ts_21.png", "tst_ts_22.png", "tst_ts_23.png", "tst_ts_24.png"};

Vec2 centreOf(const Node* node) {
    const Size& size = node->getContentSize();
    return Vec2(size.width / 2, size.height / 2);
}

}  // namespace

Scene* KM_NoseOperationReadyScene::scene() {
    Scene* result = Scene::create();
    if (TQBgLayer* background = TQBgLayer::layerWithFile("ui_nose.jpg")) result->addChild(background, 0);
    KM_NoseOperationReadyScene* layer = create();
    if (!layer) {
        logError("KM_NoseOperationReadyScene: the scene layer could not be built");
        return result;
    }
    result->addChild(layer, 0);
    for (Layer* sub : {layer->bodyLayer, layer->toolLayer, layer->buttonLayer, layer->adLayer, layer->barLayer})
        result->addChild(sub, 0);
    result->addChild(layer->spareLayer, 14);
    layer->pendingLayers.clear();
    return result;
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
    Layer** layers[] = {&bodyLayer, &toolLayer, &buttonLayer, &adLayer, &barLayer, &spareLayer};
    for (Layer** slot : layers) {
        Layer* layer = Layer::create();
        if (!layer) return false;
        *slot = layer;
        pendingLayers.emplace_back(layer);
    }
    designSize = kSizeDevice;
    wipeRunning = false;
    layoutScale = 1.0f;
    tabletOffsetX = TQUtilities::isIpadShow() ? 64 : 0;
    const float W = designSize.width, H = designSize.height;

    adStrip = Sprite::create("common/ui_ad.png");
    if (adStrip) {
        adStrip->setAnchorPoint(Vec2(0, 1));
        adStrip->setPosition(0, H);
        adStrip->setScaleX(W / adStrip->getContentSize().width);
        adLayer->addChild(adStrip, 0);
    }

    initBody();
    initTool();

    miniGameButton = addMiniGameButton(buttonLayer);
    if (miniGameButton && miniGameButton->getParent()) {
        const Size button = miniGameButton->getContentSize();
        miniGameButton->getParent()->setPosition(0.5f * button.width, 200 * layoutScale + 0.5f * button.height);
    }

    toolBar = KM_CommonTopToolBarLayer::create(this, false);
    if (toolBar) barLayer->addChild(toolBar, 13);

    playZhaYanAnimation(0);
    blinkInterval = static_cast<float>(lrand48() % 3 + 3);
    schedule(schedule_selector(KM_NoseOperationReadyScene::playZhaYanAnimation), blinkInterval);

    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);
    return true;
}

Vec2 KM_NoseOperationReadyScene::pointIn(const Node* from, const Vec2& point, const Node* to) const {
    return to->convertToNodeSpace(from->convertToWorldSpace(point));
}

Sprite* KM_NoseOperationReadyScene::addPatientPart(const char* picture, float x, float y) {
    Sprite* part = Sprite::create(picture);
    if (!part) return nullptr;
    part->setPosition(layoutScale * x + tabletOffsetX, (y + bodyOffsetY) * layoutScale);
    bodyLayer->addChild(part, 2);
    return part;
}

void KM_NoseOperationReadyScene::initBody() {
    patientIndex = GameSharedService::getGameInstance()->getPeopleIndex();
    const int p = patientIndex;
    addPatientPart(format("body_body_%d.png", 3 * p - 2).c_str(), 320, 480);
    addPatientPart("body_ssm_2.png", 316, 382);
    faceSprite = addPatientPart(format("body_face_%d.png", p).c_str(), 322, 512);
    if (!faceSprite) {
        logError("KM_NoseOperationReadyScene: no face picture for patient %d", p);
        faceSprite = Sprite::create();
        bodyLayer->addChild(faceSprite, 2);
        faceSprite->setPosition(322 * layoutScale + tabletOffsetX, (512 + bodyOffsetY) * layoutScale);
    }
    addPatientPart(format("body_hair_%d.png", 2 * p - 1).c_str(), 320, 502);
    expressionSprite = addPatientPart(format("body_bq_%d.png", p).c_str(), 322, 428);
    if (!expressionSprite) {
        expressionSprite = Sprite::create();
        bodyLayer->addChild(expressionSprite, 2);
    }
    addPatientPart("body_ssm_1.png", 320, 602);
    if (Sprite* g = addPatientPart("body_ssf_1.png", 320, 480)) {
        const Size gs = g->getContentSize();
        const Vec2 gp = g->getPosition();
        if (Sprite* left = Sprite::create("body_ssf_2.png")) {
            left->setAnchorPoint(Vec2(1, 0));
            left->setPosition(gp.x - 0.5f * gs.width, gp.y - 0.5f * gs.height);
            bodyLayer->addChild(left, 2);
        }
        if (Sprite* right = Sprite::create("body_ssf_3.png")) {
            right->setAnchorPoint(Vec2(0, 0));
            right->setPosition(gp.x + 0.5f * gs.width, gp.y - 0.5f * gs.height);
            bodyLayer->addChild(right, 2);
        }
    }
    addPatientPart(format("body_nose_%d.png", 2 * p - 1).c_str(), 318, 460);

    if (Sprite* line = Sprite::create("nose_problem_ssd.png")) {
        cutLineBar = ProgressTimer::create(line);
        if (cutLineBar) {
            cutLineBar->setType(ProgressTimer::Type::Bar);
            cutLineBar->setMidpoint(Vec2(0.5f, 1));
            cutLineBar->setBarChangeRate(Vec2(0, 1));
            cutLineBar->setScale(0.4f);
            cutLineBar->setPercentage(0);
            cutLineBar->setPosition(layoutScale * 320 + tabletOffsetX, (428 + bodyOffsetY) * layoutScale);
            bodyLayer->addChild(cutLineBar, 2);
        }
    }
    if (!cutLineBar) {
        logError("KM_NoseOperationReadyScene: the cut line could not be made");
        cutLineBar = ProgressTimer::create(Sprite::create());
        if (cutLineBar) bodyLayer->addChild(cutLineBar, 2);
    }
}

KWTouchableSprite* KM_NoseOperationReadyScene::makeTool(const char* picture, const Vec2& anchor, const Vec2& home,
                                                        float rotation) {
    KWTouchableSprite* tool = KWTouchableSprite::create(picture);
    if (!tool) {
        logError("KM_NoseOperationReadyScene: tool picture \"%s\" is missing", picture);
        tool = createAutoreleased<KWTouchableSprite>();
    }
    tool->setDelegate(this);
    tool->setAnchorPoint(anchor);
    tool->setPosition(home);
    tool->setRotation(rotation);
    tool->setTouchEnabled(false);
    tool->setColor(kGrey);
    toolLayer->addChild(tool, 1);
    return tool;
}

void KM_NoseOperationReadyScene::initTool() {
    const float W = designSize.width, H = designSize.height;
    const float s = layoutScale;
    deskSprite = Sprite::create("ui_table.jpg");
    if (deskSprite) {
        deskSprite->setAnchorPoint(Vec2(0.5f, 1));
        deskSprite->setPosition(0.5f * W, 0.17f * H);
        deskSprite->setScaleX(H / W);
        bodyLayer->addChild(deskSprite, 3);
    }
    if (Sprite* stand = Sprite::create("ui_zb.png")) {
        stand->setAnchorPoint(Vec2(0.5f, 0));
        stand->setPosition(0.5f * W, 0.18f * H);
        bodyLayer->addChild(stand, 1);
    }

    toolHomes = {Vec2(0.15f * W, 0.12f * H), Vec2(0.40f * W, 0.23f * H), Vec2(0.54f * W, 0.17f * H),
                 Vec2(0.85f * W, 0.15f * H), Vec2(0.85f * W, 0.65f * H)};
    wipeTool = Sprite::create("nose_ui_zj.png");
    if (!wipeTool) wipeTool = Sprite::create();
    wipeTool->setPosition(toolHomes[kWipe]);
    toolLayer->addChild(wipeTool, 1);
    needleTool = makeTool("nose_ui_yzg.png", Vec2(0.5f, 0.9815951f), toolHomes[kNeedle], 0);
    penTool = makeTool("nose_tool_b.png", Vec2(0.5f, 0.9836066f), toolHomes[kPen], -30);
    clothTool = makeTool("nose_ui_mj.png", Vec2(0.5f, 0.5f), toolHomes[kCloth], 0);
    lampTool = makeTool("mouth_tool_ssde.png", Vec2(0.10760668f, 0.6980728f), toolHomes[kLamp], 0);

    toolDoneFlags.assign(kToolCount, false);
    toolInUseFlags.assign(kToolCount, false);
    promptPendingFlags.assign(kToolCount, true);

    problemMark = Sprite::create(format("nose_problem_zz_%d.png", patientIndex));
    if (!problemMark) problemMark = Sprite::create();
    problemMark->setPosition(pointIn(faceSprite, Vec2(226 * s, faceSprite->getContentSize().height - 395 * s), toolLayer));
    problemMark->setVisible(false);
    toolLayer->addChild(problemMark, 3);

    playToolAnimation(wipeTool);
}

// --- face ------------------------------------------------------------------------------------

void KM_NoseOperationReadyScene::runExpression(const std::vector<std::string>& frames, FiniteTimeAction* then) {
    expressionSprite->stopAllActions();
    Animation* animation = Animation::create(frames, 0.3f);
    Animate* animate = animation ? Animate::create(animation) : nullptr;
    if (!animate) return;
    if (then) expressionSprite->runAction(Sequence::create(animate, then));
    else expressionSprite->runAction(animate);
}

void KM_NoseOperationReadyScene::playZhaYanAnimation(float) {
    const int p = patientIndex;
    runExpression({format("body_bq_%d.png", p), format("body_bq_%d_1.png", p), format("body_bq_%d.png", p)}, nullptr);
}

void KM_NoseOperationReadyScene::scheduleBlinking() {
    blinkInterval = static_cast<float>(lrand48() % 3 + 3);
    schedule(schedule_selector(KM_NoseOperationReadyScene::playZhaYanAnimation), blinkInterval);
}

void KM_NoseOperationReadyScene::playJingKongAnimation() {
    unschedule(schedule_selector(KM_NoseOperationReadyScene::playZhaYanAnimation));
    const int p = patientIndex;
    runExpression({format("body_bq_%d.png", p), format("body_bq_%d_4.png", p), format("body_bq_%d_5.png", p)},
                  Sequence::create(DelayTime::create(0.3f),
                                   CallFunc::create(this, callfunc_selector(KM_NoseOperationReadyScene::updateLook))));
}

void KM_NoseOperationReadyScene::updateLook() {
    playZhaYanAnimation(0);
    scheduleBlinking();
}

void KM_NoseOperationReadyScene::playBiYanAnimation() {
    unschedule(schedule_selector(KM_NoseOperationReadyScene::playZhaYanAnimation));
    const int p = patientIndex;
    runExpression({format("body_bq_%d.png", p), format("body_bq_%d_1.png", p)}, nullptr);
}

// --- tips and prompts ----------------------------------------------------------------------

void KM_NoseOperationReadyScene::replaceIconPicture(Node* tool) {
    removeIconPicture();
    int index = -1;
    if (tool == wipeTool) index = kWipe;
    else if (tool == needleTool) index = kNeedle;
    else if (tool == penTool) index = kPen;
    else if (tool == clothTool) index = kCloth;
    if (index < 0) return;  // the lamp has no tip
    Sprite* tip = Sprite::create(kTipPictures[index]);
    if (!tip) return;
    tipPicture = tip;
    tip->setScale(0);
    tip->setOpacity(0);
    const float adHeight = adStrip ? adStrip->getContentSize().height : 0;
    const float plusHeight =
        toolBar && toolBar->addGemsButton ? toolBar->addGemsButton->getContentSize().height : 0;
    const Size size = tip->getContentSize();
    tip->setPosition(designSize.width - 0.5f * size.width,
                     designSize.height - adHeight - 0.5f * size.height - 1.5f * plusHeight);
    buttonLayer->addChild(tip, 7);
    tip->runAction(Spawn::create(ScaleTo::create(0.3f, 1), FadeIn::create(0.3f)));
}

void KM_NoseOperationReadyScene::removeIconPicture() {
    if (!tipPicture) return;
    tipPicture->removeFromParentAndCleanup(true);
    tipPicture = nullptr;
}

void KM_NoseOperationReadyScene::showPrompt(Node* tool, int kind) {
    if (tool == needleTool && kind == 1) {
        if (targetMarker) return;
        targetMarker = Sprite::create("zhengyan1.png");
        if (!targetMarker) return;
        const Size face = faceSprite->getContentSize();
        targetMarker->setPosition(pointIn(
            faceSprite, Vec2(0.49586776859504134f * face.width, 0.37962962962962965f * face.height), toolLayer));
        toolLayer->addChild(targetMarker, 10);
        targetMarker->runAction(RepeatForever::create(
            Sequence::create(DelayTime::create(0.2f), FadeIn::create(0.2f), FadeOut::create(0.2f))));
    } else if (tool == needleTool && kind == 2) {
        if (!arrowPrompt) {
            arrowPrompt = Sprite::create("jiantou_1.png");
            if (!arrowPrompt) return;
            arrowPrompt->setPosition(-0.35f * arrowPrompt->getContentSize().width,
                                     0.2f * needleTool->getContentSize().height);
            needleTool->addChild(arrowPrompt, 30);
        }
        const float rise = 40 * layoutScale;
        arrowPrompt->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.3f, Vec2(0, rise)), DelayTime::create(0.2f),
                             MoveBy::create(0.3f, Vec2(0, -rise)), DelayTime::create(0.2f))));
    } else if (tool == penTool && promptPendingFlags[kPen] && !fingerPrompt) {
        fingerPrompt = Sprite::create("ui_shouzhi.png");
        if (!fingerPrompt) return;
        const Size bar = cutLineBar->getContentSize();
        const Size finger = fingerPrompt->getContentSize();
        const Vec2 offset(0.5f * finger.width, -0.35f * finger.height);
        const Vec2 top = pointIn(cutLineBar, Vec2(0.5f * bar.width, bar.height), toolLayer) + offset;
        const Vec2 bottom = pointIn(cutLineBar, Vec2(0.5f * bar.width, 0), toolLayer) + offset;
        fingerPrompt->setPosition(top);
        toolLayer->addChild(fingerPrompt, 10);
        fingerPrompt->runAction(RepeatForever::create(Sequence::create(
            RotateBy::create(0.2f, -15), DelayTime::create(0.1f), MoveTo::create(0.6f, bottom), DelayTime::create(0.3f),
            Spawn::create(MoveTo::create(0.05f, top), RotateTo::create(0.05f, 0)), DelayTime::create(0.2f))));
    }
}

void KM_NoseOperationReadyScene::changePrompt() {
    for (Sprite** prompt : {&targetMarker, &arrowPrompt}) {
        if (!*prompt) continue;
        (*prompt)->stopAllActions();
        (*prompt)->removeFromParentAndCleanup(true);
        *prompt = nullptr;
    }
}

// --- tool states -----------------------------------------------------------------------------

void KM_NoseOperationReadyScene::setToolStatus(bool on, KWTouchableSprite* tool) {
    if (!on || !tool) return;
    tool->setTouchEnabled(true);
    tool->setColor(Color3B::white());
    playToolAnimation(tool);
}

void KM_NoseOperationReadyScene::playToolAnimation(Sprite* tool) {
    if (!tool) return;
    tool->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.3f, 1.0f), DelayTime::create(0.1f), ScaleTo::create(0.3f, 0.7f))));
    if (ParticleSystemQuad* particles = ParticleSystemQuad::create(std::string("jilu_ok.plist"))) {
        particles->setAutoRemoveOnFinish(true);
        particles->setPosition(centreOf(tool));
        tool->addChild(particles, 11);
    }
}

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
    return index >= 0 && index < static_cast<int>(toolHomes.size()) ? toolHomes[index] : Vec2();
}

bool KM_NoseOperationReadyScene::isToolDone(int index) const {
    return index >= 0 && index < static_cast<int>(toolDoneFlags.size()) && toolDoneFlags[index];
}

void KM_NoseOperationReadyScene::removeNeedleParts() {
    if (needleLiquid) needleLiquid->removeFromParentAndCleanup(true);
    if (needlePlunger) needlePlunger->removeFromParentAndCleanup(true);
    needleLiquid = nullptr;
    needlePlunger = nullptr;
}

void KM_NoseOperationReadyScene::setLampLock(bool locked) {
    if (toolBar) toolBar->setAllButtonTouchEnable(!locked);
    if (miniGameButton) miniGameButton->setEnabled(!locked);
}

// --- drags of tools 1 to 4 -------------------------------------------------------------------

void KM_NoseOperationReadyScene::didStartMovingSprite(KWTouchableSprite* tool) {
    tool->stopAllActions();
    tool->setScale(1);
    if (tool == needleTool) {
        playJingKongAnimation();
        replaceIconPicture(tool);
        tool->setRotation(30);
        tool->setTexture(std::string("nose_tool_zt.png"));
        const Size size = tool->getContentSize();
        if (!needleLiquid) {
            if (Sprite* liquid = Sprite::create("nose_tool_zt_3.png")) {
                needleLiquid = ProgressTimer::create(liquid);
                if (needleLiquid) {
                    needleLiquid->setType(ProgressTimer::Type::Bar);
                    needleLiquid->setBarChangeRate(Vec2(0, 1));
                    needleLiquid->setMidpoint(Vec2(0.5f, 1));
                    needleLiquid->setPosition(0.5f * size.width, 0.6f * size.height);
                    needleLiquid->setPercentage(100);
                    tool->addChild(needleLiquid, -1);
                }
            }
        }
        if (!needlePlunger) {
            needlePlunger = Sprite::create("nose_tool_zt_2.png");
            if (needlePlunger) {
                needlePlunger->setPosition(0.5f * size.width, 0.5f * size.height);
                tool->addChild(needlePlunger, -1);
            }
        }
    } else if (tool == penTool) {
        problemMark->setVisible(false);
        replaceIconPicture(tool);
        if (!toolInUseFlags[kPen]) tool->setRotation(0);
        penLastCoord = tool->getPositionY();
    } else if (tool == clothTool) {
        replaceIconPicture(tool);
    } else if (tool == lampTool) {
        setLampLock(true);
    }
}

void KM_NoseOperationReadyScene::didMoveSprite(KWTouchableSprite* tool) {
    if (tool == needleTool) moveNeedle(tool);
    else if (tool == penTool) movePen(tool);
    else if (tool == clothTool) moveCloth(tool);
    else if (tool == lampTool) moveLamp(tool);
}

void KM_NoseOperationReadyScene::didEndMovingSprite(KWTouchableSprite* tool) {
    if (tool == needleTool) {
        removeIconPicture();
        tool->setRotation(0);
        tool->setTexture(std::string("nose_ui_yzg.png"));
        tool->runAction(MoveTo::create(0.3f, toolHomes[kNeedle]));
        removeNeedleParts();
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
    if (wipeTool->getBoundingBox().containsPoint(p) && !toolDoneFlags[kWipe] && !wipeRunning) {
        wipeTool->stopAllActions();
        wipeTool->setScale(1);
        if (!wipeCopy) {
            replaceIconPicture(wipeTool);
            wipeCopy = Sprite::create("nose_tool_zj.png");
            if (wipeCopy) {
                wipeCopy->setAnchorPoint(Vec2(0.44578314f, 0.9672131f));
                wipeCopy->setPosition(p);
                toolLayer->addChild(wipeCopy, 2);
            }
        }
        if (promptPendingFlags[kWipe]) {
            promptPendingFlags[kWipe] = false;
            showPrompt(needleTool, 1);
        }
    }
    if (needlePlunger && !toolInUseFlags[kNeedle] && !toolDoneFlags[kNeedle] && toolDoneFlags[kWipe]) {
        const Vec2 q = TQUtilities::getPointInParentNode(touch, needlePlunger->getParent());
        if (needlePlunger->getBoundingBox().containsPoint(q)) {
            needleStage = 2;
            toolInUseFlags[kNeedle] = true;
            changePrompt();
            const Size size = needleTool->getContentSize();
            needlePlunger->runAction(MoveTo::create(0.8f, Vec2(0.5f * size.width, 0.7f * size.height)));
            if (needleLiquid) needleLiquid->runAction(ProgressFromTo::create(0.8f, 100, 0));
            needleTool->runAction(Sequence::create(
                DelayTime::create(0.8f),
                CallFuncN::create(this, callfuncN_selector(KM_NoseOperationReadyScene::afterMoveTool))));
        }
    }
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
    const Vec2 copy = pointIn(toolLayer, wipeCopy->getPosition(), bodyLayer);
    const Rect zone(f.x - 0.5f * face.width + 232 * s, f.y - 0.5f * face.height + 178 * s, 100 * s, 184 * s);
    if (zone.containsPoint(copy)) startWipe(f);
}

void KM_NoseOperationReadyScene::startWipe(const Vec2& faceCentre) {
    wipeRunning = true;
    setTouchEnabled(false);
    changePrompt();
    const Vec2 f = pointIn(bodyLayer, faceCentre, toolLayer);
    const float reach = 60 * layoutScale;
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

void KM_NoseOperationReadyScene::dropWipeCopy() {
    removeIconPicture();
    wipeCopyFalling = true;
    wipeCopy->runAction(Sequence::create(
        MoveTo::create(0.3f, Vec2(wipeCopy->getPositionX(), -1.3f * designSize.height)),
        CallFuncN::create(this, callfuncN_selector(KM_NoseOperationReadyScene::removeSp))));
}

void KM_NoseOperationReadyScene::removeSp(Node* node) {
    if (!node) return;
    const bool wasCopy = node == wipeCopy;
    node->removeFromParentAndCleanup(true);
    if (!wasCopy) return;
    wipeCopy = nullptr;
    wipeCopyFalling = false;
    setTouchEnabled(true);
}

void KM_NoseOperationReadyScene::setSpriteVisibleTrue() {
    problemMark->setVisible(true);
}

// --- steps 1 to 4 ----------------------------------------------------------------------------

void KM_NoseOperationReadyScene::moveNeedle(KWTouchableSprite* tool) {
    if (needleStage != 0 || !targetMarker) return;
    const Vec2 p = pointIn(tool->getParent(), tool->getPosition(), toolLayer);
    if (!targetMarker->getBoundingBox().containsPoint(p)) return;
    needleStage = 1;
    tool->setTouchEnabled(false);
    const Vec2 m = problemMark->getPosition();
    const Size mark = problemMark->getContentSize();
    needleLiftPoint = Vec2(m.x - 0.3f * mark.width, m.y + 0.5f * mark.height);
    const Vec2 b(needleLiftPoint.x + 0.5f * mark.height * 0.9129452507276277f, m.y);
    tool->runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.3f, needleLiftPoint), RotateTo::create(0.3f, 145)),
        CallFunc::create(this, callfunc_selector(KM_NoseOperationReadyScene::setSpriteVisibleTrue)),
        MoveTo::create(0.8f, b), CallFuncN::create(this, callfuncN_selector(KM_NoseOperationReadyScene::afterMoveTool))));
    changePrompt();
}

void KM_NoseOperationReadyScene::movePen(KWTouchableSprite* tool) {
    const Size bar = cutLineBar->getContentSize();
    const float travel = bar.height * 0.4f;
    if (penDrawing == 0) {
        if (!targetMarker || toolInUseFlags[kPen]) return;
        const Vec2 p = pointIn(tool->getParent(), tool->getPosition(), toolLayer);
        if (!targetMarker->getBoundingBox().containsPoint(p)) return;
        toolInUseFlags[kPen] = true;
        tool->setTouchEnabled(false);
        const Vec2 top(cutLineBar->getPositionX(), cutLineBar->getPositionY() + 0.5f * travel);
        const Vec2 start = pointIn(cutLineBar->getParent(), top, tool->getParent());
        changePrompt();
        tool->runAction(Sequence::create(
            Spawn::create(MoveTo::create(0.1f, start), RotateTo::create(0.3f, -45)),
            CallFuncN::create(this, callfuncN_selector(KM_NoseOperationReadyScene::afterMoveTool))));
        lineStartPoint = start;
        penLastCoord = start.y;
        return;
    }
    Vec2 p = tool->getPosition();
    p.x = pointIn(cutLineBar, centreOf(cutLineBar), tool->getParent()).x;
    if (p.y > penLastCoord) p.y = penLastCoord;
    tool->setPosition(p);
    penLastCoord = p.y;
    const float percent = travel > 0 ? (lineStartPoint.y - penLastCoord) / travel * 100 : 100;
    if (percent != 0) cutLineBar->setPercentage(percent);
    if (cutLineBar->getPercentage() < 100) return;
    cutLineBar->setPercentage(100);
    tool->setTouchEnabled(false);
    if (fingerPrompt) {
        fingerPrompt->stopAllActions();
        fingerPrompt->removeFromParentAndCleanup(true);
        fingerPrompt = nullptr;
    }
    tool->runAction(Sequence::create(MoveTo::create(0.3f, toolHomes[kPen]),
                                     CallFuncN::create(this, callfuncN_selector(KM_NoseOperationReadyScene::afterMoveTool))));
}

void KM_NoseOperationReadyScene::moveCloth(KWTouchableSprite* tool) {
    const Vec2 p = pointIn(tool->getParent(), tool->getPosition(), bodyLayer);
    if (!faceSprite->getBoundingBox().containsPoint(p)) return;
    tool->setTouchEnabled(false);
    const Vec2 onLine(cutLineBar->getPositionX(), cutLineBar->getPositionY() + 0.1f * tool->getContentSize().height);
    tool->runAction(Sequence::create(
        MoveTo::create(0.3f, pointIn(cutLineBar->getParent(), onLine, tool->getParent())), DelayTime::create(0.3f),
        CallFuncN::create(this, callfuncN_selector(KM_NoseOperationReadyScene::afterMoveTool))));
}

void KM_NoseOperationReadyScene::moveLamp(KWTouchableSprite* tool) {
    const float leftmost = 0.3f * designSize.width;
    if (tool->getPositionX() < leftmost) tool->setPositionX(leftmost);
    const Vec2 f = faceSprite->getPosition();
    const Size face = faceSprite->getContentSize();
    const Vec2 p = pointIn(tool->getParent(), tool->getPosition(), bodyLayer);
    if (!Rect(f.x - 0.5f * face.width, f.y - 0.5f * face.height, face.width, face.height).containsPoint(p)) return;
    tool->setTouchEnabled(false);
    const Vec2 target(f.x - 0.17f * face.width, f.y + 0.2f * face.height);
    tool->runAction(Sequence::create(
        MoveTo::create(0.3f, pointIn(bodyLayer, target, tool->getParent())),
        CallFuncN::create(this, callfuncN_selector(KM_NoseOperationReadyScene::afterMoveTool))));
}

void KM_NoseOperationReadyScene::afterMoveTool(Node* node) {
    if (node == wipeCopy) {
        wipeRunning = false;
        node->runAction(Sequence::create(
            MoveTo::create(0.3f, Vec2(node->getPositionX(), -1.3f * designSize.height)),
            CallFuncN::create(this, callfuncN_selector(KM_NoseOperationReadyScene::afterToolMoveToTarget)),
            CallFuncN::create(this, callfuncN_selector(KM_NoseOperationReadyScene::removeSp))));
    } else if (node == needleTool) {
        if (needleStage == 1) {
            showPrompt(needleTool, 2);
        } else if (needleStage == 2) {
            playBiYanAnimation();
            node->runAction(Sequence::create(
                MoveTo::create(0.8f, needleLiftPoint), MoveTo::create(0.3f, toolHomes[kNeedle]),
                CallFuncN::create(this, callfuncN_selector(KM_NoseOperationReadyScene::afterToolMoveToTarget))));
        }
    } else if (node == penTool) {
        if (penDrawing == 0) {
            penDrawing = 1;
            penTool->setTouchEnabled(true);
            showPrompt(penTool, 0);
        } else {
            penTool->setRotation(-30);
            toolInUseFlags[kPen] = false;
            afterToolMoveToTarget(penTool);
        }
    } else if (node == clothTool) {
        clothTool->setTexture(std::string("nose_tool_lz.png"));
        afterToolMoveToTarget(clothTool);
    } else if (node == lampTool) {
        if (Sprite* light = Sprite::create("mouth_tool_ssde_2.png")) {
            const Size lamp = lampTool->getContentSize();
            light->setPosition(0.3f * lamp.width, 0.3f * lamp.height);
            light->setScale(0.9f);
            light->setOpacity(0);
            lampTool->addChild(light, -1);
            light->runAction(Sequence::create(FadeIn::create(0.3f), DelayTime::create(0.5f)));
        }
        lampTool->runAction(Sequence::create(
            DelayTime::create(0.8f),
            CallFuncN::create(this, callfuncN_selector(KM_NoseOperationReadyScene::afterToolMoveToTarget))));
    }
}

void KM_NoseOperationReadyScene::afterToolMoveToTarget(Node* node) {
    removeIconPicture();
    if (node == wipeCopy) {
        if (toolDoneFlags[kWipe]) return;
        toolDoneFlags[kWipe] = true;
        setToolStatus(true, needleTool);
        showPrompt(needleTool, 1);
    } else if (node == needleTool) {
        needleTool->setTexture(std::string("nose_ui_yzg.png"));
        needleTool->setRotation(0);
        removeNeedleParts();
        if (toolDoneFlags[kNeedle]) return;
        toolDoneFlags[kNeedle] = true;
        setToolStatus(true, penTool);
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
        if (toolDoneFlags[kLamp]) return;
        toolDoneFlags[kLamp] = true;
        Scene* next = KM_NoseOperationScene::scene();
        TransitionFade* fade = next ? TransitionFade::create(1.0f, next) : nullptr;
        if (fade) Director::instance().replaceScene(fade);
        else if (next) Director::instance().replaceScene(next);
    }
}
