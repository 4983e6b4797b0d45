// The face operation: set-up of the patient, the problem spots and the two-page tool table,
// the prompts and effects, the six tool steps, and the finish and skip chains.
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
#include "game/dialogs/ToolItemInfoClass.h"
#include "game/dialogs/UI_GameToolsResultDialog.h"
#include "game/ui/TQBgLayer.h"
#include "game/ui/TQUtilities.h"
#include "game/ui/VLX_Element.h"

using engine::Node;
using engine::Sprite;
using engine::Vec2;

namespace {

// One tool of the table: pictures, placement and its line in the tools book. Homes and
// start points are fractions of the design size.
struct ToolDef {
    const char* restingPicture;
    const char* heldPicture;
    Vec2 anchor;
    Vec2 start;
    Vec2 home;
    int z;
    bool startsEnabled;
    const char* bookPicture;
    int coins;
    const char* tipPicture;
};

constexpr ToolDef kTools[KM_FacialSurgeryScene::kToolCount] = {
    {"face_ui_czz.png", "face_tool_czz.png", {0.65789473f, 0.99333334f}, {0.19f, 0.23f}, {0.19f, 0.23f}, 2, true,
     "ui_js_20.png", 30, "tst_ts_33.png"},
    {"face_ui_jgqz.png", "face_tool_jgqz.png", {0.056338027f, 1.0f}, {0.25f, 0.25f}, {0.25f, 0.25f}, 1, false,
     "ui_js_21.png", 30, "tst_ts_34.png"},
    {"face_ui_yg.png", "face_tool_yg.png", {0.5f, 1.0f}, {0.65f, 0.23f}, {0.65f, 0.23f}, 1, false, "ui_js_24.png",
     40, "tst_ts_35.png"},
    {"face_ui_qdz.png", "face_tool_qdz.png", {0.5f, 0.98373985f}, {0.85f, 0.23f}, {0.85f, 0.23f}, 1, false,
     "ui_js_23.png", 40, "tst_ts_36.png"},
    {"face_ui_mq.png", "face_tool_mq.png", {0.5f, 0.95238096f}, {1.5f, 0.17f}, {0.2f, 0.17f}, 1, true,
     "ui_js_22.png", 60, "tst_ts_37.png"},
    {"face_ui_mrzg.png", "face_tool_zg.png", {0.5f, 0.5f}, {1.5f, 0.1f}, {0.4f, 0.1f}, 6, false, "ui_js_25.png",
     200, "tst_ts_38.png"},
};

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

constexpr int kNeedle = 0, kLaser = 1, kOintment = 2, kAcne = 3, kSwab = 4, kSyringe = 5;
constexpr int kWrinkleCount = 5;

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
    toolRecords = GameRefArray::create();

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

    engine::WeakNodePtr<KWTouchableSprite>* members[kToolCount] = {&needleTool, &laserTool, &ointmentTool,
                                               &acneTool,   &swabTool,  &syringeTool};
    toolHomes.clear();
    for (int i = 0; i < kToolCount; ++i) {
        const ToolDef& def = kTools[i];
        KWTouchableSprite* tool = KWTouchableSprite::spriteWithFileName(def.restingPicture);
        *members[i] = tool;
        if (tool) {
            tool->setDelegate(this);
            tool->setAnchorPoint(def.anchor);
            tool->setPosition(Vec2(def.start.x * W, def.start.y * H));
            tool->setTouchEnabled(def.startsEnabled);
            tool->setColor(def.startsEnabled ? kWhite : kWaitingTint);
            toolLayer->addChild(tool, def.z);
        }
        ToolItemInfoClass* record = ToolItemInfoClass::create();
        record->setFileNameStr(def.bookPicture);
        record->setIsToolUsed(false);
        record->setWinCoins(def.coins);
        toolRecords->addObject(record);
        toolHomes.emplace_back(def.home.x * W, def.home.y * H);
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
        tipPicture, tipLayer, kTools[index].tipPicture,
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

// --- drags ---------------------------------------------------------------------------------------

void KM_FacialSurgeryScene::didStartMovingSprite(KWTouchableSprite* tool) {
    const int index = toolIndexOf(tool);
    if (index < 0) return;
    tool->stopAllActions();
    tool->setScale(1.0f);
    replaceIconPicture(tool);
    runSkipButtonScale(0);

    switch (index) {
        case kNeedle: {
            setToolPicture(tool, kTools[kNeedle].heldPicture);
            const engine::Size size = tool->getContentSize();
            if (!toolFillBar) {
                toolFillBar = makeBar("face_tool_czz_3.png", Vec2(0.5f, 1), 0);
                if (toolFillBar) {
                    toolFillBar->setPosition(Vec2(size.width * 0.5f, size.height * 0.5f));
                    tool->addChild(toolFillBar, -2);
                }
            }
            if (!needlePlunger) {
                needlePlunger = Sprite::create(std::string("face_tool_czz_2.png"));
                if (needlePlunger) {
                    needlePlunger->setPosition(Vec2(size.width * 0.5f, size.height * 0.65f));
                    tool->addChild(needlePlunger, -1);
                }
            }
            if (firstPickFlags[kNeedle]) {
                firstPickFlags[kNeedle] = false;
                showPrompt(needleTool, 1);
            }
            break;
        }
        case kLaser:
            setToolPicture(tool, kTools[kLaser].heldPicture);
            addJiGuangAnimation();
            scheduleLaserSound(0);
            schedule(schedule_selector(KM_FacialSurgeryScene::scheduleLaserSound), 1.0f);
            break;
        case kOintment:
        case kAcne:
        case kSwab:
            setToolPicture(tool, kTools[index].heldPicture);
            break;
        case kSyringe: {
            tool->setScale(0.8f);
            tool->setRotation(140);
            setToolPicture(tool, kTools[kSyringe].heldPicture);
            const engine::Size size = tool->getContentSize();
            if (!toolFillBar) {
                toolFillBar = makeBar("face_tool_zg_4.png", Vec2(0.5f, 0), 0);
                if (toolFillBar) {
                    toolFillBar->setAnchorPoint(Vec2(0.5f, 0));
                    toolFillBar->setPosition(Vec2(size.width * 0.5f, size.height * 0.29f));
                    tool->addChild(toolFillBar, -1);
                }
            }
            if (!syringePlunger) {
                syringePlunger = Sprite::create(std::string("face_tool_zg_2.png"));
                if (syringePlunger) {
                    syringePlunger->setAnchorPoint(Vec2(0.5f, 0.44f));
                    syringePlunger->setPosition(Vec2(size.width * 0.5f, size.height * 0.27f));
                    tool->addChild(syringePlunger, -1);
                }
            }
            if (firstPickFlags[kSyringe]) {
                firstPickFlags[kSyringe] = false;
                moveInMedicine();
            }
            if (toolStage == 2 && wrinklePromptPending) {
                wrinklePromptPending = false;
                showPrompt(syringeTool, 2);
            }
            break;
        }
        default:
            break;
    }
}

void KM_FacialSurgeryScene::didMoveSprite(KWTouchableSprite* tool) {
    if (tool == needleTool) moveNeedle(tool);
    else if (tool == laserTool) moveLaserPen(tool);
    else if (tool == ointmentTool) moveYaoGao(tool);
    else if (tool == acneTool) moveQuDou(tool);
    else if (tool == swabTool) moveMianQian(tool);
    else if (tool == syringeTool) moveEmptyNeedle(tool);
}

void KM_FacialSurgeryScene::didEndMovingSprite(KWTouchableSprite* tool) {
    const int index = toolIndexOf(tool);
    if (index < 0) return;
    removeIconPicture();
    runSkipButtonScale(1.0f);

    engine::FiniteTimeAction* home = engine::MoveTo::create(0.3f, toolHomes[index]);
    switch (index) {
        case kNeedle:
            setToolPicture(tool, kTools[kNeedle].restingPicture);
            removeFillBarAndPlunger(needlePlunger);
            tool->runAction(home);
            break;
        case kLaser:
            setToolPicture(tool, kTools[kLaser].restingPicture);
            tool->runAction(engine::Sequence::create(
                home, engine::CallFuncN::create([this](Node* node) { setToolTouchEnable(node); })));
            removeNode(laserBeam);
            laserBeam = nullptr;
            engine::AudioEngine::instance().stopEffect(laserSoundId);
            unschedule(schedule_selector(KM_FacialSurgeryScene::scheduleLaserSound));
            break;
        case kSyringe:
            if (!medicineDrawn) {
                tool->setRotation(0);
                setToolPicture(tool, kTools[kSyringe].restingPicture);
                removeFillBarAndPlunger(syringePlunger);
            } else {
                tool->setScale(0.6f);
            }
            tool->runAction(home);
            break;
        default:
            setToolPicture(tool, kTools[index].restingPicture);
            tool->runAction(home);
            break;
    }
}

void KM_FacialSurgeryScene::setToolTouchEnable(Node* node) {
    if (node == laserTool && toolUseCounts[kLaser] == 2) laserTool->setTouchEnabled(false);
}

// --- step 0: the needle on the cheeks --------------------------------------------------------

void KM_FacialSurgeryScene::moveNeedle(KWTouchableSprite* tool) {
    const Vec2 point = toolLayerToBody(tool->getPosition());
    for (int i = 0; i < 2; ++i) {
        VLX_Element* cheek = spotHitAt(kCheekTag + i, point);
        if (!cheek) continue;
        currentSpot = cheek;
        cheek->setShow(false);
        tool->setTouchEnabled(false);
        tool->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::MoveTo::create(0.3f, bodyToToolLayer(cheek->getPosition())),
                                  engine::RotateTo::create(0.3f, i == 0 ? 30.0f : -30.0f)),
            engine::CallFuncN::create([this](Node* node) { afterMoveTool(node, needleTool); })));
        changePrompt(i);
        return;
    }
}

void KM_FacialSurgeryScene::tapNeedlePlunger(const Vec2& needlePoint) {
    if (!needlePlunger || toolActionFlags[kNeedle] || toolDoneFlags[kNeedle]) return;
    // Stage 1 is the needle resting on a cheek; a press during the snap would run out of step.
    if (toolStage != 1) return;
    if (!needlePlunger->getBoundingBox().containsPoint(needlePoint)) return;
    toolStage = 2;
    toolActionFlags[kNeedle] = true;
    changePrompt(2);
    const engine::Size size = needleTool->getContentSize();
    needlePlunger->runAction(engine::MoveTo::create(0.8f, Vec2(size.width * 0.5f, size.height * 0.26f)));
    if (toolFillBar)
        toolFillBar->runAction(engine::Sequence::create(
            engine::ProgressFromTo::create(1.0f, 0, 100), engine::DelayTime::create(0.2f),
            engine::CallFuncN::create([this](Node*) { afterMoveTool(needleTool, needleTool); })));
    else
        needleTool->runAction(engine::Sequence::create(
            engine::DelayTime::create(1.2f),
            engine::CallFuncN::create([this](Node* node) { afterMoveTool(node, needleTool); })));
    if (currentSpot) currentSpot->runAction(engine::FadeOut::create(0.8f));
}

// --- step 1: the laser pen on the moles ---------------------------------------------------------

void KM_FacialSurgeryScene::moveLaserPen(KWTouchableSprite* tool) {
    const float ceiling = 0.71f * designSize.height;
    if (tool->getPositionY() > ceiling) tool->setPositionY(ceiling);
    Vec2 tip = tool->getPosition();
    if (laserBeam) {
        const engine::Size beam = laserBeam->getContentSize();
        tip = tip + Vec2(-beam.width, beam.height);
    }
    const Vec2 point = toolLayerToBody(tip);
    for (int i = 0; i < 2; ++i) {
        VLX_Element* mole = spotHitAt(kMoleTag + i, point);
        if (!mole) continue;
        toolUseCounts[kLaser] += 1;
        mole->setShow(false);
        mole->runAction(engine::Sequence::create(
            engine::FadeOut::create(0.2f),
            engine::CallFuncN::create([this](Node* node) { afterMoveTool(node, laserTool); })));
        playSmokeEffect();
        return;
    }
}

// --- step 2: the ointment on the burns ------------------------------------------------------------

void KM_FacialSurgeryScene::moveYaoGao(KWTouchableSprite* tool) {
    const Vec2 point = toolLayerToBody(tool->getPosition());
    for (int i = 0; i < 2; ++i) {
        VLX_Element* burn = spotHitAt(kBurnTag + i, point);
        if (!burn) continue;
        toolUseCounts[kOintment] += 1;
        burn->setShow(false);
        tool->setTouchEnabled(false);
        const Vec2 target = bodyToToolLayer(Vec2(burn->getPositionX(), burn->getPositionY() * 0.98f));
        tool->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::RotateTo::create(0.3f, i == 1 ? 20.0f : -20.0f),
                                  engine::MoveTo::create(0.3f, target)),
            engine::CallFuncN::create([this, burn](Node* node) { afterMoveYao(node, burn); })));
    }
}

void KM_FacialSurgeryScene::afterMoveYao(Node*, VLX_Element* burn) {
    if (!burn) return;
    if (Sprite* gel = Sprite::create(std::string("face_tool_yg_2.png"))) {
        Node* parent = burn->getParent();
        const Vec2 world = parent ? parent->convertToWorldSpace(burn->getPosition()) : burn->getPosition();
        gel->setPosition(burn->convertToNodeSpace(world));
        gel->setRotation(burn->getRotation());
        gel->setOpacity(0);
        gel->setScale(0);
        burn->addChild(gel, 1, burn->getTag() + 10);
        gel->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.3f),
            engine::Spawn::create(engine::FadeIn::create(0.5f), engine::ScaleTo::create(0.5f, 1.0f)),
            engine::CallFuncN::create([this](Node* node) { afterMoveToolCallBack(node, ointmentTool); }),
            engine::DelayTime::create(1.0f), engine::FadeOut::create(2.0f)));
    } else {
        // Without the gel the ointment still comes home when the gel would have.
        ointmentTool->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.8f),
            engine::CallFuncN::create([this](Node* node) { afterMoveToolCallBack(node, ointmentTool); })));
    }
    burn->runAction(engine::Sequence::create(
        engine::FadeOut::create(2.0f),
        engine::CallFuncN::create([this](Node* node) { afterToolMoveToTarget(node, ointmentTool); })));
}

// --- step 3: the acne needle on the pimples ---------------------------------------------------

void KM_FacialSurgeryScene::moveQuDou(KWTouchableSprite* tool) {
    const Vec2 point = toolLayerToBody(tool->getPosition());
    for (int i = 0; i < 3; ++i) {
        VLX_Element* pimple = spotHitAt(kPimpleTag + i, point);
        if (!pimple) continue;
        pimple->setShow(false);
        pimple->runAction(engine::Sequence::create(
            engine::FadeOut::create(0.3f),
            engine::CallFuncN::create([this](Node* node) { afterMoveTool(node, acneTool); })));
    }
}

// --- step 4: the swab on the acne marks ------------------------------------------------------------

void KM_FacialSurgeryScene::moveMianQian(KWTouchableSprite* tool) {
    const Vec2 point = toolLayerToBody(tool->getPosition());
    for (int i = 0; i < 3; ++i) {
        VLX_Element* mark = spotHitAt(kAcneMarkTag + i, point);
        if (!mark) continue;
        toolUseCounts[kSwab] += 1;
        mark->setShow(false);
        tool->setTouchEnabled(false);
        mark->runAction(engine::Sequence::create(
            engine::FadeOut::create(0.6f),
            engine::CallFuncN::create([this](Node* node) { afterToolMoveToTarget(node, swabTool); })));
        const Vec2 t = bodyToToolLayer(mark->getPosition());
        const float d = 10 * layoutScale;
        std::vector<engine::FiniteTimeAction*> scrub;
        for (int pass = 0; pass < 2; ++pass) {
            scrub.push_back(engine::MoveTo::create(0.1f, Vec2(t.x - d, t.y)));
            scrub.push_back(engine::MoveTo::create(0.1f, t));
            scrub.push_back(engine::MoveTo::create(0.1f, Vec2(t.x + d, t.y)));
        }
        scrub.push_back(engine::CallFuncN::create([this](Node* node) { afterMoveTool(node, swabTool); }));
        tool->runAction(engine::Sequence::create(scrub));
    }
}

// --- step 5: the syringe, its bottle and the wrinkles ----------------------------------------

void KM_FacialSurgeryScene::moveInMedicine() {
    const float W = designSize.width;
    const float H = designSize.height;
    const Vec2 rest(0.7f * W, 0.2f * H);
    if (!bottleSprite) {
        bottleSprite = Sprite::create(std::string("face_tool_mry.png"));
        if (bottleSprite) {
            bottleSprite->setPosition(Vec2(1.4f * W, 0.2f * H));
            toolLayer->addChild(bottleSprite, 1);
            bottleSprite->runAction(engine::MoveTo::create(0.1f, rest));
        }
    }
    if (!bottleCap) {
        bottleCap = Sprite::create(std::string("face_tool_mry_3.png"));
        if (bottleCap) {
            bottleCap->setPosition(bottleSprite ? bottleSprite->getPosition() : Vec2(1.4f * W, 0.2f * H));
            toolLayer->addChild(bottleCap, 5);
            bottleCap->runAction(engine::MoveTo::create(0.1f, rest));
        }
    }
    if (!bottleLiquidBar && bottleSprite) {
        bottleLiquidBar = makeBar("face_tool_mry_2.png", Vec2(0.5f, 1), 100);
        if (bottleLiquidBar) {
            const engine::Size size = bottleSprite->getContentSize();
            bottleLiquidBar->setPosition(Vec2(size.width / 2, size.height / 2));
            bottleSprite->addChild(bottleLiquidBar, 1);
        }
    }
    showPrompt(bottleSprite, 0);
    toolStage = 0;
}

void KM_FacialSurgeryScene::moveEmptyNeedle(KWTouchableSprite* tool) {
    if (bottleSprite && !medicineDrawn && bottleSprite->getBoundingBox().containsPoint(tool->getPosition())) {
        syringeInUse = true;
        tool->setTouchEnabled(false);
        tool->setLocalZOrder(3);
        const Vec2 bottle = bottleSprite->getPosition();
        const float bh = bottleSprite->getContentSize().height;
        const float sh = tool->getContentSize().height;
        tool->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::MoveTo::create(0.3f, Vec2(bottle.x, bottle.y + 0.5f * bh + 0.5f * sh)),
                                  engine::RotateTo::create(0.3f, 0)),
            engine::DelayTime::create(0.3f), engine::MoveTo::create(0.8f, Vec2(bottle.x, bottle.y + 1.2f * 0.8f * bh)),
            engine::DelayTime::create(0.3f),
            engine::CallFuncN::create([this](Node* node) { afterMoveTool(node, syringeTool); })));
        return;
    }
    if (!medicineDrawn) return;

    const engine::Size size = tool->getContentSize();
    savedPoint = tool->convertToWorldSpace(Vec2(0.5f * size.width, 0));
    const Vec2 point = bodyLayer->convertToNodeSpace(savedPoint);
    struct Offset {
        float x, y, wrinkleY;
    };
    // Where the syringe rests beside each wrinkle: x in syringe widths; y in syringe heights
    // plus wrinkle heights.
    constexpr Offset kOffsets[kWrinkleCount] = {
        {0.8f, -0.5f, 1.0f}, {0.94f, -0.5f * 0.8f, 1.2f}, {-0.9f, -0.47f * 0.8f, 1.3f},
        {0.8f, -0.5f, 0.8f}, {0.9f, -0.5f, 0.8f}};
    for (int i = 0; i < kWrinkleCount; ++i) {
        VLX_Element* wrinkle = spotHitAt(kWrinkleTag + i, point);
        if (!wrinkle) continue;
        toolStage = 3;
        wrinkle->setShow(false);
        tool->setTouchEnabled(false);
        setTouchEnabled(false);
        const float wh = wrinkle->getContentSize().height;
        const Vec2 offset(kOffsets[i].x * size.width, kOffsets[i].y * size.height + kOffsets[i].wrinkleY * wh);
        const Vec2 target = bodyToToolLayer(wrinkle->getPosition() + offset);
        engine::FiniteTimeAction* move = engine::MoveTo::create(0.3f, target);
        if (i == 2) move = engine::Spawn::create(move, engine::RotateTo::create(0.3f, 220));
        tool->runAction(engine::Sequence::create(
            move, engine::CallFuncN::create([this](Node* node) { afterMoveTool(node, syringeTool); })));
        currentWrinkle = wrinkle;
        changePrompt(i + 3);
        return;
    }
}

void KM_FacialSurgeryScene::tapSyringePlunger(const Vec2& syringePoint) {
    if (!syringePlunger || toolActionFlags[kSyringe] || toolDoneFlags[kSyringe]) return;
    if (!syringePlunger->getBoundingBox().containsPoint(syringePoint)) return;
    const float barHeight = toolFillBar ? toolFillBar->getContentSize().height : 0;
    if (toolStage == 1 && !medicineDrawn) {
        toolActionFlags[kSyringe] = true;
        toolStage = 2;
        changePrompt(2);
        syringePlunger->runAction(engine::MoveBy::create(0.8f, Vec2(0, barHeight)));
        engine::Node* runner = toolFillBar ? static_cast<Node*>(toolFillBar) : syringeTool;
        engine::FiniteTimeAction* fill = toolFillBar ? static_cast<engine::FiniteTimeAction*>(
                                                           engine::ProgressFromTo::create(0.8f, 0, 100))
                                                     : engine::DelayTime::create(0.8f);
        runner->runAction(engine::Sequence::create(
            fill, engine::DelayTime::create(0.3f),
            engine::CallFuncN::create([this](Node*) { afterMoveTool(syringeTool, syringeTool); })));
        return;
    }
    if (toolStage == 3 && medicineDrawn) {
        if (wrinkleInjections >= 6) return;
        const int n = ++wrinkleInjections;
        if (n == kWrinkleCount) {
            // The last injection: nothing may leave the scene under it.
            if (toolBar) toolBar->setAllButtonTouchEnable(false);
            if (miniGameButton) miniGameButton->setEnabled(false);
            if (toolsBook) toolsBook->setBookIsOpen(false);
        }
        toolUseCounts[kSyringe] += 1;
        toolStage = 4;
        toolActionFlags[kSyringe] = true;
        changePrompt(1);
        const float step = barHeight / kWrinkleCount;
        syringePlunger->runAction(engine::MoveBy::create(0.8f, Vec2(0, -step)));
        // Each injection empties a fifth of the bar, so the fifth leaves it at 0 %.
        const float p = 100.0f / kWrinkleCount;
        engine::Node* runner = toolFillBar ? static_cast<Node*>(toolFillBar) : syringeTool;
        engine::FiniteTimeAction* empty =
            toolFillBar ? static_cast<engine::FiniteTimeAction*>(
                              engine::ProgressFromTo::create(0.8f, 100 - (n - 1) * p, 100 - n * p))
                        : engine::DelayTime::create(0.8f);
        runner->runAction(engine::Sequence::create(
            empty, engine::DelayTime::create(0.2f),
            engine::CallFuncN::create([this](Node*) { afterMoveTool(syringeTool, syringeTool); })));
        if (currentWrinkle) currentWrinkle->runAction(engine::FadeOut::create(0.8f));
    }
}

void KM_FacialSurgeryScene::removeSp(Node* node) {
    if (!node || node != bottleSprite) return;
    removeNode(bottleLiquidBar);
    bottleLiquidBar = nullptr;
    removeNode(bottleCap);
    bottleCap = nullptr;
    // Its arrow, if still shown, goes with it.
    if (promptArrows[8] && promptArrows[8]->getParent() == bottleSprite) changePrompt(8);
    removeNode(bottleSprite);
    bottleSprite = nullptr;
}

// --- the stages after a move or a plunger action ----------------------------------------------

void KM_FacialSurgeryScene::afterMoveTool(Node* node, KWTouchableSprite* tool) {
    if (tool == needleTool) {
        if (toolStage == 0) {
            toolStage = 1;
            showPrompt(needleTool, 2);
        } else if (toolStage == 2) {
            afterToolMoveToTarget(needleTool, needleTool);
            needleTool->runAction(engine::Sequence::create(
                engine::MoveTo::create(0.3f, toolHomes[kNeedle]),
                engine::CallFuncN::create([this](Node* n) { afterMoveToolCallBack(n, needleTool); })));
        }
    } else if (tool == laserTool || tool == acneTool) {
        // node is the mole or pimple that has just faded: its burn or acne mark appears there.
        auto* spot = dynamic_cast<VLX_Element*>(node);
        Node* parent = spot ? spot->getParent() : nullptr;
        if (!parent) return;
        const bool laser = tool == laserTool;
        VLX_Element* mark = VLX_Element::spriteWithFileName(laser ? "face_problem_z_2.png" : "face_problem_dou_2.png");
        if (mark) {
            mark->setPosition(spot->getPosition());
            parent->addChild(mark, 3, spot->getTag() + (laser ? 20 : 50));
            mark->setScale(0);
            mark->runAction(engine::ScaleTo::create(0.3f, 1.0f));
        }
        afterToolMoveToTarget(node, tool);
    } else if (tool == swabTool) {
        swabTool->setTouchEnabled(toolUseCounts[kSwab] < 3);
        swabTool->runAction(engine::Sequence::create(
            engine::MoveTo::create(0.3f, toolHomes[kSwab]),
            engine::CallFuncN::create([this](Node* n) { afterMoveToolCallBack(n, swabTool); })));
    } else if (tool == syringeTool) {
        const float W = designSize.width;
        switch (toolStage) {
            case 0:
                changePrompt(8);
                toolStage = 1;
                showPrompt(syringeTool, 1);
                break;
            case 2:
                removeIconPicture();
                syringeTool->runAction(engine::Sequence::create(
                    engine::Spawn::create(engine::MoveTo::create(0.3f, toolHomes[kSyringe]),
                                          engine::RotateTo::create(0.3f, 140), engine::ScaleTo::create(0.3f, 0.6f)),
                    engine::CallFuncN::create([this](Node* n) { afterMoveToolCallBack(n, syringeTool); })));
                if (bottleSprite)
                    bottleSprite->runAction(engine::Sequence::create(
                        engine::MoveTo::create(0.3f, Vec2(1.3f * W, bottleSprite->getPositionY())),
                        engine::CallFuncN::create([this](Node* n) { removeSp(n); })));
                if (bottleCap) bottleCap->runAction(engine::MoveTo::create(0.3f, Vec2(1.3f * W, bottleCap->getPositionY())));
                break;
            case 3:
                showPrompt(syringeTool, 3);
                setTouchEnabled(true);
                break;
            case 4:
                removeIconPicture();
                syringeTool->runAction(engine::Sequence::create(
                    engine::Spawn::create(engine::MoveTo::create(0.3f, toolHomes[kSyringe]),
                                          engine::RotateTo::create(0.3f, 140)),
                    engine::CallFuncN::create([this](Node* n) { afterMoveToolCallBack(n, syringeTool); })));
                break;
            default:
                break;
        }
    }
}

void KM_FacialSurgeryScene::afterMoveToolCallBack(Node*, KWTouchableSprite* tool) {
    runSkipButtonScale(1.0f);
    if (tool == needleTool) {
        needleTool->setRotation(0);
        setToolPicture(needleTool, kTools[kNeedle].restingPicture);
        removeFillBarAndPlunger(needlePlunger);
        if (!toolDoneFlags[kNeedle]) {
            toolStage = 0;
            needleTool->setTouchEnabled(true);
            toolActionFlags[kNeedle] = false;
        }
    } else if (tool == ointmentTool) {
        removeIconPicture();
        ointmentTool->setRotation(0);
        ointmentTool->setTouchEnabled(toolUseCounts[kOintment] < 2);
        setToolPicture(ointmentTool, kTools[kOintment].restingPicture);
        ointmentTool->runAction(engine::MoveTo::create(0.3f, toolHomes[kOintment]));
    } else if (tool == swabTool) {
        setToolPicture(swabTool, kTools[kSwab].restingPicture);
    } else if (tool == syringeTool) {
        syringeTool->setTouchEnabled(toolUseCounts[kSyringe] < kWrinkleCount);
        if (toolStage == 2) {
            medicineDrawn = true;
        } else if (toolStage == 4) {
            syringeTool->setScale(0.6f);
            toolStage = 0;
            syringeTool->setLocalZOrder(6);
        }
        toolActionFlags[kSyringe] = false;
        afterToolMoveToTarget(syringeTool, syringeTool);
    }
}

void KM_FacialSurgeryScene::afterToolMoveToTarget(Node*, KWTouchableSprite* tool) {
    const int index = toolIndexOf(tool);
    if (index < 0) return;
    if (tool == needleTool || tool == swabTool) removeIconPicture();
    if (toolDoneFlags[index]) return;

    auto allGone = [this](int firstTag, int count) {
        for (int k = 0; k < count; ++k)
            if (!isSpotGone(firstTag + k)) return false;
        return true;
    };
    switch (index) {
        case kNeedle:
            if (!allGone(kCheekTag, 2)) return;
            toolDoneFlags[kNeedle] = true;
            setToolStatus(true, laserTool);
            break;
        case kLaser:
            if (!allGone(kMoleTag, 2)) return;
            toolDoneFlags[kLaser] = true;
            setToolStatus(true, ointmentTool);
            break;
        case kOintment:
            if (!allGone(kBurnTag, 2)) return;
            toolDoneFlags[kOintment] = true;
            setToolStatus(true, acneTool);
            break;
        case kAcne:
            if (!allGone(kPimpleTag, 3)) return;
            toolDoneFlags[kAcne] = true;
            moveTool();
            break;
        case kSwab:
            if (!allGone(kAcneMarkTag, 3)) return;
            toolDoneFlags[kSwab] = true;
            setToolStatus(true, syringeTool);
            break;
        case kSyringe:
            if (toolUseCounts[kSyringe] != kWrinkleCount) return;
            toolDoneFlags[kSyringe] = true;
            syringeInUse = false;
            if (toolBar && toolBar->skipButton) toolBar->skipButton->setVisible(false);
            break;
        default:
            return;
    }
    if (toolsBook) toolsBook->setHavedUsedToolItemIndex(index);
    if (index == kSyringe) onToolBarClickNextCoins();
}

// --- the scene's own touches: the lock and the plungers -------------------------------------

bool KM_FacialSurgeryScene::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (syringeTool && !syringeUnlocked() && OperationFrame::touchHits(touch, syringeTool))
        OperationFrame::openUnlockDialog(kSyringePrice, kTools[kSyringe].bookPicture, 0, this);
    if (needleTool) tapNeedlePlunger(TQUtilities::getPointInParentNode(touch, needleTool));
    if (syringeTool) tapSyringePlunger(TQUtilities::getPointInParentNode(touch, syringeTool));
    return true;
}

void KM_FacialSurgeryScene::onTouchMoved(engine::Touch*, engine::Event*) {}

void KM_FacialSurgeryScene::onTouchEnded(engine::Touch*, engine::Event*) {}

// --- finish, skip and the dialogs ---------------------------------------------------------------

void KM_FacialSurgeryScene::onToolBarClickAddCoins() {}

void KM_FacialSurgeryScene::onToolBarClickNextCoins() {
    GameSharedService* shared = GameSharedService::getGameInstance();
    shared->setSceneId(4);
    shared->setIsPassLevelFourth(true, 1);
    finished = true;
    if (toolBar && toolBar->nextButton) {
        toolBar->nextButton->stopAllActions();
        toolBar->nextButton->setScale(1.0f);
    }
    shared->setToolsArray(toolRecords.get());
    OperationFrame::openBalloons(nullptr, this);
}

void KM_FacialSurgeryScene::CheerfulBalloonActionEnd() {
    OperationFrame::openCongratulations(false, this);
}

void KM_FacialSurgeryScene::okCongratulationsAlert() {
    if (toolsBook) toolsBook->showDialog(true);
    if (toolBar) toolBar->setAllButtonTouchEnable(false);
}

void KM_FacialSurgeryScene::closeCongratulationsAlert() {
    if (!toolBar) return;
    if (toolBar->skipButton) toolBar->skipButton->setEnabled(true);
    if (toolBar->nextButton) toolBar->nextButton->setEnabled(true);
}

void KM_FacialSurgeryScene::onToolBarClickSkipCoins() {
    OperationFrame::playButtonSound();
    GameSharedService* shared = GameSharedService::getGameInstance();
    shared->setSceneId(1);
    shared->setIsPassLevelFourth(true, 1);
    shared->setToolsArray(toolRecords.get());
    finished = false;
    OperationFrame::openCongratulations(true, this);
}

void KM_FacialSurgeryScene::onToolPurchaseSucceeded(int) {
    if (lockSprite) lockSprite->setVisible(false);
    if (toolDoneFlags[kSwab] && syringeTool) syringeTool->setTouchEnabled(true);
    OperationFrame::storeUnlocked(GameKeys::unlock_emptyNeedle);
    engine::NotificationCenter::instance().postNotification(GameNotifications::NOTIFICATION_COINS_NUM_CHANGE);
}

void KM_FacialSurgeryScene::onToolClosePurchaseCoins() {}

void KM_FacialSurgeryScene::onAllToolsHavedUsed() {
    if (leaving) return;
    leaving = true;
    OperationFrame::leaveOperation(finished);
}
