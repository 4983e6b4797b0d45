// The face operation's set-up: the patient, the problem spots, the tool table, the prompts
// and effects, and the tool states.
#include "game/operations/eye_face/KM_FacialSurgeryScene.h"

#include <cstdlib>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "game/app/AppGlobals.h"
#include "game/app/GameRefArray.h"
#include "game/app/GameSettingsKeys.h"
#include "game/app/GameSharedService.h"
#include "game/app/QXAD.h"
#include "game/dialogs/UI_GameToolsResultDialog.h"
#include "game/operations/eye_face/KM_FacialSurgerySceneParts.h"
#include "game/ui/TQBgLayer.h"
#include "game/ui/TQUtilities.h"
#include "game/ui/VLX_Element.h"

using engine::Node;
using engine::Sprite;
using engine::Vec2;

namespace FacialSurgery {

using OperationFrame::ToolEntry;

// Row i is tool i, built in this order, each with its book record. The tools not waiting
// start with touch on; the swab and the syringe slide in from the right later.
const std::vector<OperationFrame::ToolSpec> kTools = {
    {"face_ui_czz.png", {0.65789473f, 0.99333334f}, 2, 1, 0, false, ToolEntry::kAtHome, {0.19f, 0.23f},
     "tst_ts_33.png", "ui_js_20.png", 30, 0, "face_tool_czz.png"},
    {"face_ui_jgqz.png", {0.056338027f, 1.0f}, 1, 1, 0, true, ToolEntry::kAtHome, {0.25f, 0.25f}, "tst_ts_34.png",
     "ui_js_21.png", 30, 0, "face_tool_jgqz.png"},
    {"face_ui_yg.png", {0.5f, 1.0f}, 1, 1, 0, true, ToolEntry::kAtHome, {0.65f, 0.23f}, "tst_ts_35.png",
     "ui_js_24.png", 40, 0, "face_tool_yg.png"},
    {"face_ui_qdz.png", {0.5f, 0.98373985f}, 1, 1, 0, true, ToolEntry::kAtHome, {0.85f, 0.23f}, "tst_ts_36.png",
     "ui_js_23.png", 40, 0, "face_tool_qdz.png"},
    {"face_ui_mq.png", {0.5f, 0.95238096f}, 1, 1, 0, false, ToolEntry::kSlidesIn, {0.2f, 0.17f}, "tst_ts_37.png",
     "ui_js_22.png", 60, 0, "face_tool_mq.png"},
    {"face_ui_mrzg.png", {0.5f, 0.5f}, 6, 1, 0, true, ToolEntry::kSlidesIn, {0.4f, 0.1f}, "tst_ts_38.png",
     "ui_js_25.png", 200, 0, "face_tool_zg.png"},
};

// A bar display of `picture` growing along y from `midpoint`, at `percent`.
engine::ProgressTimer* makeBar(const char* picture, const Vec2& midpoint, float percent) {
    engine::ProgressTimer* bar = engine::ProgressTimer::create(Sprite::create(std::string(picture)));
    if (!bar) return nullptr;
    bar->setType(engine::ProgressTimer::Type::Bar);
    bar->setBarChangeRate(Vec2(0, 1));
    bar->setMidpoint(midpoint);
    bar->setPercentage(percent);
    return bar;
}

void removeNode(Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}

}  // namespace FacialSurgery

using namespace FacialSurgery;

namespace {

// A problem spot: tag, picture and its point from the top-left of the 640 x 960 area.
struct SpotDef {
    int tag;
    std::string picture;
    float x;
    float y;
};

const engine::Color3B kWhite(255, 255, 255);
using OperationFrame::kWaitingTint;

constexpr const char* kBlinkArrow = "ui_jt.png";
constexpr const char* kBobArrow = "jiantou_1.png";
constexpr const char* kLaserSound = "jiguang.mp3";
constexpr const char* kSmoke = "smoke.plist";

// Wait, fade in, fade out, forever.
engine::Action* blinkForever() {
    return engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(0.2f), engine::FadeIn::create(0.2f), engine::FadeOut::create(0.2f)));
}

// Up by `rise`, rest, down again, rest, forever.
engine::Action* bobForever(float rise) {
    return engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveBy::create(0.3f, Vec2(0, rise)), engine::DelayTime::create(0.2f),
        engine::MoveBy::create(0.3f, Vec2(0, -rise)), engine::DelayTime::create(0.2f)));
}

}  // namespace

// --- creation --------------------------------------------------------------------------------

KM_FacialSurgeryScene::KM_FacialSurgeryScene() : bodyOffsetY(50) {}

KM_FacialSurgeryScene::~KM_FacialSurgeryScene() = default;

KM_FacialSurgeryScene* KM_FacialSurgeryScene::create() {
    return engine::createAutoreleased<KM_FacialSurgeryScene>();
}

engine::Scene* KM_FacialSurgeryScene::scene() {
    engine::Scene* result = engine::Scene::create();
    if (!result) return nullptr;
    if (TQBgLayer* background = TQBgLayer::layerWithFile("ui_face.jpg")) result->addChild(background, 0);
    KM_FacialSurgeryScene* layer = create();
    if (!layer) {
        engine::logError("KM_FacialSurgeryScene: the scene layer could not be built");
        return result;
    }
    result->addChild(layer, 0);
    layer->heldSubLayers.handTo(result, {0, 0, 0, 0, 0, 14});
    return result;
}

void KM_FacialSurgeryScene::releaseSubLayers() { heldSubLayers.release(); }

bool KM_FacialSurgeryScene::init() {
    if (!TQIAPScene::init()) return false;
    QXAD::showInmobi();
    finished = false;

    // Held until scene() adds them, in this order.
    if (!heldSubLayers.make(6)) return false;
    engine::WeakNodePtr<engine::Layer>* slots[] = {&bodyLayer, &toolLayer, &tipLayer, &adLayer, &barLayer, &bookLayer};
    for (int i = 0; i < 6; ++i) *slots[i] = heldSubLayers.at(i);

    layoutScale = 1.0f;
    designSize = kSizeDevice;
    bodyOffsetX = TQUtilities::isIpadShow() ? 64 : 0;
    const float W = designSize.width;
    const float H = designSize.height;
    const float s = layoutScale;

    adStrip = OperationFrame::addAdStrip(adLayer, "ui_ad.png", 0, designSize);

    initBody();
    initIll();
    initTool();

    miniGameButton = addMiniGameButton(tipLayer);
    if (miniGameButton && miniGameButton->getParent()) {
        const engine::Size size = miniGameButton->getContentSize();
        miniGameButton->getParent()->setPosition(Vec2(W - size.width * 0.5f, 200 * s + size.height * 0.6f));
    }

    toolsBook = UI_GameToolsResultDialog::AddToolsResultDialogToParentNode(bookLayer, Vec2(W, H - 300 * s),
                                                                         toolRecords.get());
    if (toolsBook) toolsBook->setGameToolsResultDialogDelegate(this);

    toolBar = KM_CommonTopToolBarLayer::create(this, true);
    if (toolBar) barLayer->addChild(toolBar, 13);

    // The blink pace is drawn once and kept for the scene's life.
    playZhaYanAnimation(0);
    blinkInterval = static_cast<float>(lrand48() % 3 + 3);
    schedule(schedule_selector(KM_FacialSurgeryScene::playZhaYanAnimation), blinkInterval);

    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);
    return true;
}

void KM_FacialSurgeryScene::onEnter() {
    TQIAPScene::onEnter();
    QXAD::showInmobi();
    if (!syringeUnlocked()) return;
    if (lockSprite) lockSprite->setVisible(false);
    // A finished syringe is never handed back.
    if (toolDoneFlags[kSwab] && !syringeInUse && !toolDoneFlags[kSyringe] && syringeTool)
        syringeTool->setTouchEnabled(true);
}

void KM_FacialSurgeryScene::initBody() {
    patientIndex = GameSharedService::getGameInstance()->getPeopleIndex();
    if (patientIndex < 1 || patientIndex > 4) {
        engine::logWarning("KM_FacialSurgeryScene: patient index %d is outside 1..4; showing patient 1", patientIndex);
        patientIndex = 1;
    }
    const int p = patientIndex;
    const float s = layoutScale;
    auto place = [&](const std::string& picture, float x, float y, int z) -> Sprite* {
        Sprite* sprite = Sprite::create(picture);
        if (!sprite) return nullptr;
        sprite->setPosition(Vec2(x * s + bodyOffsetX, (y + bodyOffsetY) * s));
        bodyLayer->addChild(sprite, z);
        return sprite;
    };
    bodySprite = place(engine::format("body_body_%d.png", 3 * p - 2), 320, 480, 2);
    place("body_ssm_2.png", 316, 382, 2);
    faceSprite = place(engine::format("body_face_%d.png", p), 322, 512, 2);
    hairSprite = place(engine::format("body_hair_%d.png", 2 * p - 1), 320, 502, 3);
    expressionSprite = place(engine::format("body_bq_%d_2.png", p), 322, 428, 3);
    capSprite = place("body_ssm_1.png", 320, 602, 3);
    if (Sprite* gown = place("body_ssf_1.png", 320, 480, 2)) {
        const Vec2 at = gown->getPosition();
        const engine::Size size = gown->getContentSize();
        if (Sprite* left = Sprite::create(std::string("body_ssf_2.png"))) {
            left->setAnchorPoint(Vec2(1, 0));
            left->setPosition(Vec2(at.x - size.width / 2, at.y - size.height / 2));
            bodyLayer->addChild(left, 2);
        }
        if (Sprite* right = Sprite::create(std::string("body_ssf_3.png"))) {
            right->setAnchorPoint(Vec2(0, 0));
            right->setPosition(Vec2(at.x + size.width / 2, at.y - size.height / 2));
            bodyLayer->addChild(right, 2);
        }
    }
}

void KM_FacialSurgeryScene::initIll() {
    const int p = patientIndex;
    const float s = layoutScale;
    const SpotDef spots[] = {
        {kCheekTag, engine::format("body_lj_%d.png", 2 * p - 1), 201, 626},
        {kCheekTag + 1, engine::format("body_lj_%d.png", 2 * p + 7), 443, 626},
        {kPimpleTag, "face_problem_dou.png", 211.5f, 316.5f},
        {kPimpleTag + 1, "face_problem_dou.png", 192.5f, 630.5f},
        {kPimpleTag + 2, "face_problem_dou.png", 411.5f, 583.5f},
        {kMoleTag, "face_problem_z.png", 391, 282},
        {kMoleTag + 1, "face_problem_z.png", 406, 694},
        {kWrinkleTag, "face_problem_zw.png", 311, 339},
        {kWrinkleTag + 1, "face_problem_zw_1.png", 141, 463.5f},
        {kWrinkleTag + 2, "face_problem_zw_2.png", 497, 463.5f},
        {kWrinkleTag + 3, "face_problem_zw_3.png", 260, 590},
        {kWrinkleTag + 4, "face_problem_zw_4.png", 377, 590},
    };
    for (const SpotDef& spot : spots) {
        VLX_Element* sprite = VLX_Element::spriteWithFileName(spot.picture.c_str());
        if (!sprite) continue;
        sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
        sprite->setPosition(Vec2(spot.x * s + bodyOffsetX, (960 - spot.y + bodyOffsetY) * s));
        // The cheeks lie under the other spots.
        bodyLayer->addChild(sprite, spot.tag >= kCheekTag && spot.tag < kCheekTag + 2 ? 2 : 3, spot.tag);
    }
}

void KM_FacialSurgeryScene::initTool() {
    const float W = designSize.width;
    const float H = designSize.height;

    deskSprite = Sprite::create(std::string("ui_table.jpg"));
    if (deskSprite) {
        deskSprite->setAnchorPoint(Vec2(0.5f, 1));
        deskSprite->setPosition(Vec2(0.5f * W, 0.17f * H));
        deskSprite->setScaleX(H / W);
        bodyLayer->addChild(deskSprite, 3);
    }
    if (Sprite* stand = Sprite::create(std::string("ui_zb.png"))) {
        stand->setAnchorPoint(Vec2(0.5f, 0));
        stand->setPosition(Vec2(0.5f * W, 0.17f * H));
        bodyLayer->addChild(stand, 1);
    }

    toolRecords = OperationFrame::makeToolRecords(kTools);
    const std::vector<OperationFrame::BuiltTool> built = OperationFrame::buildTools(
        kTools, toolLayer, this, designSize, [W](const Vec2& home) { return Vec2(1.5f * W, home.y); },
        "KM_FacialSurgeryScene");
    engine::WeakNodePtr<KWTouchableSprite>* members[kToolCount] = {&needleTool, &laserTool, &ointmentTool,
                                                                   &acneTool,   &swabTool,  &syringeTool};
    toolHomes.clear();
    for (int i = 0; i < kToolCount; ++i) {
        *members[i] = built[i].sprite;
        if (!kTools[i].waiting) built[i].sprite->setTouchEnabled(true);
        toolHomes.push_back(built[i].home);
    }

    if (syringeTool) {
        lockSprite = Sprite::create(std::string("suo.png"));
        if (lockSprite) {
            const engine::Size size = syringeTool->getContentSize();
            lockSprite->setPosition(Vec2(size.width * 0.5f, size.height * 0.4f));
            syringeTool->addChild(lockSprite, 1);
        }
    }

    toolDoneFlags.assign(kToolCount, false);
    toolActionFlags.assign(kToolCount, false);
    firstPickFlags.assign(kToolCount, true);
    toolUseCounts.assign(kToolCount, 0);

    playToolAnimation(needleTool);
    setTouchEnabled(true);
}

// --- effects and prompts ---------------------------------------------------------------------

void KM_FacialSurgeryScene::playZhaYanAnimation(float) {
    if (!expressionSprite) return;
    expressionSprite->stopAllActions();
    const int p = patientIndex;
    engine::Animation* blink = engine::Animation::create(
        std::vector<std::string>{engine::format("body_bq_%d_2.png", p), engine::format("body_bq_%d_3.png", p),
                                 engine::format("body_bq_%d_2.png", p)},
        0.3f);
    if (engine::Animate* animate = blink ? engine::Animate::create(blink) : nullptr)
        expressionSprite->runAction(animate);
}

void KM_FacialSurgeryScene::moveTool() {
    const float W = designSize.width;
    removeIconPicture();
    for (KWTouchableSprite* tool : {needleTool, laserTool, ointmentTool, acneTool, swabTool})
        if (tool) tool->setTouchEnabled(false);
    // A tool still on its way home would fight the slide out.
    for (KWTouchableSprite* tool : {needleTool, laserTool, ointmentTool, acneTool}) {
        if (!tool) continue;
        tool->stopAllActions();
        tool->runAction(engine::MoveTo::create(0.3f, Vec2(-1.5f * W, tool->getPositionY())));
    }
    if (swabTool)
        swabTool->runAction(engine::Sequence::create(
            engine::MoveTo::create(0.3f, toolHomes[kSwab]),
            engine::CallFunc::create([this] { playToolAnimation(swabTool); })));
    if (syringeTool) syringeTool->runAction(engine::MoveTo::create(0.3f, toolHomes[kSyringe]));
    if (toolFillBar) {
        toolFillBar->removeFromParentAndCleanup(true);
        toolFillBar = nullptr;
    }
    runSkipButtonScale(1.0f);
    setTouchEnabled(true);
}

void KM_FacialSurgeryScene::replaceIconPicture(KWTouchableSprite* tool) {
    const int index = toolIndexOf(tool);
    if (index < 0) return;
    const float H = designSize.height;
    OperationFrame::showTip(
        tipPicture, tipLayer, OperationFrame::tipOf(kTools, index),
        [H](const engine::Size& size) { return Vec2(size.width * 0.5f, H - size.height * 2.1f); }, 0.3f);
}

void KM_FacialSurgeryScene::removeIconPicture() { OperationFrame::removeTip(tipPicture); }

void KM_FacialSurgeryScene::addJiGuangAnimation() {
    if (!laserTool) return;
    removeNode(laserBeam);
    laserBeam = Sprite::create(std::string("face_tool_jg_1.png"));
    if (!laserBeam) return;
    const engine::Size pen = laserTool->getContentSize();
    laserBeam->setAnchorPoint(Vec2(1, 0));
    laserBeam->setPosition(Vec2(pen.width * 4 / 71, pen.height * 525 / 530));
    laserTool->addChild(laserBeam, -1);
    engine::Animation* flicker =
        engine::Animation::create(std::vector<std::string>{"face_tool_jg_1.png", "face_tool_jg_2.png"}, 0.2f);
    if (engine::Animate* animate = flicker ? engine::Animate::create(flicker) : nullptr)
        laserBeam->runAction(engine::RepeatForever::create(animate));
}

void KM_FacialSurgeryScene::scheduleLaserSound(float) {
    laserSoundId = engine::AudioEngine::instance().playEffect(kLaserSound, false, 1.0f, 0.0f, 1.0f);
}

void KM_FacialSurgeryScene::playSmokeEffect() {
    engine::ParticleSystemQuad* smoke = engine::ParticleSystemQuad::create(std::string(kSmoke));
    if (!smoke) return;
    smoke->setAnchorPoint(Vec2(0, 1));
    smoke->setPosition(Vec2(525 * layoutScale, 487 * layoutScale));
    smoke->setAutoRemoveOnFinish(true);
    smoke->setVisible(true);
    bodyLayer->addChild(smoke, 3);
}

void KM_FacialSurgeryScene::showPrompt(Node* tool, int stage) {
    if (!tool) return;
    const float s = layoutScale;
    auto slotEmpty = [this](int slot) { return !promptArrows[slot]; };
    auto makeArrow = [](const char* picture) { return Sprite::create(std::string(picture)); };

    if (tool == needleTool && stage == 1) {
        for (int k = 0; k < 2; ++k) {
            Node* cheek = bodyLayer->getChildByTag(kCheekTag + k);
            if (!cheek || !slotEmpty(k)) continue;
            Sprite* arrow = makeArrow(kBlinkArrow);
            if (!arrow) continue;
            arrow->setRotation(k == 0 ? -180.0f : 0.0f);
            const engine::Size size = cheek->getContentSize();
            const Vec2 world = cheek->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
            arrow->setPosition(toolLayer->convertToNodeSpace(world));
            toolLayer->addChild(arrow, 10);
            arrow->runAction(blinkForever());
            promptArrows[k] = arrow;
        }
    } else if (tool == needleTool && stage == 2) {
        // The bob starts with the arrow; a second start would drift it.
        if (!slotEmpty(2)) return;
        Sprite* arrow = makeArrow(kBobArrow);
        if (!arrow) return;
        const float r = needleTool->getRotation();
        const float aw = arrow->getContentSize().width;
        if (r > 0) {
            arrow->setPosition(Vec2(aw * 1.35f, 0));
            arrow->setRotation(r - 200);
        } else {
            arrow->setPosition(Vec2(-aw * 0.35f, 0));
            arrow->setRotation(r - 160);
        }
        needleTool->addChild(arrow, 30);
        arrow->runAction(bobForever(40 * s));
        promptArrows[2] = arrow;
    } else if (tool == syringeTool && stage == 1) {
        if (!slotEmpty(2)) return;
        Sprite* arrow = makeArrow(kBobArrow);
        if (!arrow) return;
        const engine::Size size = syringeTool->getContentSize();
        const engine::Size arrowSize = arrow->getContentSize();
        const Vec2 shift(arrowSize.width * 0.5f, -arrowSize.height * 0.1f);
        const Vec2 a = toolLayer->convertToNodeSpace(
                           syringeTool->convertToWorldSpace(Vec2(size.width, size.height * 0.7f))) + shift;
        const Vec2 b = toolLayer->convertToNodeSpace(
                           syringeTool->convertToWorldSpace(Vec2(size.width, size.height * 0.9f))) + shift;
        arrow->setRotation(0);
        arrow->setPosition(a);
        toolLayer->addChild(arrow, 10);
        arrow->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::DelayTime::create(0.1f), engine::MoveTo::create(0.6f, b), engine::DelayTime::create(0.3f),
            engine::Spawn::create(engine::RotateTo::create(0.05f, 0), engine::MoveTo::create(0.05f, a)),
            engine::DelayTime::create(0.2f))));
        promptArrows[2] = arrow;
    } else if (tool == syringeTool && stage == 2) {
        constexpr float kRotations[kWrinkleCount] = {0, -90, 0, -90, 0};
        for (int k = 0; k < kWrinkleCount; ++k) {
            Node* wrinkle = bodyLayer->getChildByTag(kWrinkleTag + k);
            if (!wrinkle || !slotEmpty(3 + k)) continue;
            Sprite* arrow = makeArrow(kBlinkArrow);
            if (!arrow) continue;
            const engine::Size size = wrinkle->getContentSize();
            arrow->setAnchorPoint(Vec2(0, 0));
            arrow->setRotation(kRotations[k]);
            arrow->setPosition(Vec2(size.width / 2, size.height / 2));
            wrinkle->addChild(arrow, 10, kPromptArrowTag);
            arrow->runAction(blinkForever());
            promptArrows[3 + k] = arrow;
        }
    } else if (tool == syringeTool && stage == 3) {
        if (!slotEmpty(1)) return;
        Sprite* arrow = makeArrow(kBobArrow);
        if (!arrow) return;
        const float r = syringeTool->getRotation();
        const float aw = arrow->getContentSize().width;
        const float sh = syringeTool->getContentSize().height;
        arrow->setRotation(-180);
        arrow->setPosition(r > 0 ? Vec2(aw * 1.45f, sh * 0.8f) : Vec2(-aw * 0.5f, sh * 0.8f));
        syringeTool->addChild(arrow, 30);
        arrow->runAction(bobForever(40 * s));
        promptArrows[1] = arrow;
    } else if (tool == bottleSprite) {
        if (!slotEmpty(8)) return;
        Sprite* arrow = makeArrow(kBlinkArrow);
        if (!arrow) return;
        const engine::Size size = bottleSprite->getContentSize();
        arrow->setAnchorPoint(Vec2(0, 0));
        arrow->setPosition(Vec2(size.width / 2, size.height));
        bottleSprite->addChild(arrow, 10, kPromptArrowTag);
        arrow->runAction(blinkForever());
        promptArrows[8] = arrow;
    }
}

void KM_FacialSurgeryScene::changePrompt(int slot) {
    if (slot < 0 || slot >= kPromptSlots) {
        engine::logWarning("KM_FacialSurgeryScene: no prompt slot %d", slot);
        return;
    }
    engine::RefPtr<Sprite> arrow = std::move(promptArrows[slot]);
    promptArrows[slot] = nullptr;
    if (!arrow) return;
    arrow->stopAllActions();
    arrow->removeFromParentAndCleanup(true);
}

Sprite* KM_FacialSurgeryScene::getPromptArrow(int slot) const {
    return slot >= 0 && slot < kPromptSlots ? promptArrows[slot].get() : nullptr;
}

// --- tool states -------------------------------------------------------------------------------

void KM_FacialSurgeryScene::setToolStatus(bool enable, KWTouchableSprite* tool) {
    if (!enable || !tool) return;
    if (tool != syringeTool || syringeUnlocked()) tool->setTouchEnabled(true);
    tool->setColor(kWhite);
    playToolAnimation(tool);
}

void KM_FacialSurgeryScene::playToolAnimation(KWTouchableSprite* tool) {
    if (!tool) return;
    OperationFrame::playToolAnimation(tool);
    if (tool == swabTool) {
        swabTool->setColor(kWhite);
        swabTool->setTouchEnabled(true);
    }
}

KWTouchableSprite* KM_FacialSurgeryScene::getTool(int index) const {
    switch (index) {
        case kNeedle: return needleTool;
        case kLaser: return laserTool;
        case kOintment: return ointmentTool;
        case kAcne: return acneTool;
        case kSwab: return swabTool;
        case kSyringe: return syringeTool;
        default: return nullptr;
    }
}

int KM_FacialSurgeryScene::toolIndexOf(const Node* tool) const {
    if (!tool) return -1;
    for (int i = 0; i < kToolCount; ++i)
        if (getTool(i) == tool) return i;
    return -1;
}

Vec2 KM_FacialSurgeryScene::getToolHome(int index) const {
    return OperationFrame::entryOr(toolHomes, index);
}

bool KM_FacialSurgeryScene::isToolDone(int index) const {
    return OperationFrame::entryOr(toolDoneFlags, index);
}

int KM_FacialSurgeryScene::getToolUseCount(int index) const {
    return OperationFrame::entryOr(toolUseCounts, index);
}

bool KM_FacialSurgeryScene::syringeUnlocked() const { return readSetting(GameKeys::unlock_emptyNeedle); }

void KM_FacialSurgeryScene::setToolPicture(KWTouchableSprite* tool, const char* picture) {
    if (tool) tool->setTexture(std::string(picture));
}

void KM_FacialSurgeryScene::runSkipButtonScale(float scale) {
    if (!toolBar || !toolBar->skipButton) return;
    toolBar->skipButton->stopAllActions();
    toolBar->skipButton->runAction(engine::ScaleTo::create(0.3f, scale));
}

void KM_FacialSurgeryScene::removeFillBarAndPlunger(engine::WeakNodePtr<engine::Sprite>& plunger) {
    removeNode(toolFillBar);
    toolFillBar = nullptr;
    removeNode(plunger);
    plunger = nullptr;
}

// --- spots ---------------------------------------------------------------------------------------

Vec2 KM_FacialSurgeryScene::toolLayerToBody(const Vec2& point) const {
    return bodyLayer->convertToNodeSpace(toolLayer->convertToWorldSpace(point));
}

Vec2 KM_FacialSurgeryScene::bodyToToolLayer(const Vec2& point) const {
    return toolLayer->convertToNodeSpace(bodyLayer->convertToWorldSpace(point));
}

bool KM_FacialSurgeryScene::isSpotGone(int tag) const {
    Node* spot = bodyLayer->getChildByTag(tag);
    return !spot || spot->getOpacity() == 0;
}

VLX_Element* KM_FacialSurgeryScene::spotHitAt(int tag, const Vec2& bodyPoint) const {
    auto* spot = dynamic_cast<VLX_Element*>(bodyLayer->getChildByTag(tag));
    if (!spot || !spot->getShow() || !spot->getBoundingBox().containsPoint(bodyPoint)) return nullptr;
    return spot;
}
