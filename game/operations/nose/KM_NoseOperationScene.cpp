// The nose operation's scene graph: the patient's wound on the background, the hidden bone
// view, the eleven tools with their homes and book records, and the prompts of each step.
#include "game/operations/nose/KM_NoseOperationScene.h"

#include <cmath>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "game/app/AppGlobals.h"
#include "game/app/GameRefArray.h"
#include "game/app/GameSettingsKeys.h"
#include "game/app/GameSharedService.h"
#include "game/app/QXAD.h"
#include "game/app/QXAnalyticsEvents.h"
#include "game/dialogs/UI_GameToolsResultDialog.h"

using namespace engine;

namespace {

// Applied here to the tape roll and both forceps tips; setToolStatus() puts them back to white
// when their turn comes.
const Color3B kGrey = OperationFrame::kWaitingTint;

using OperationFrame::ToolEntry;

// Row i is tool i, built in this order; the records of tools 0 to 9 are the book's, in order
// (the first forceps earns nothing and has none). Homes of tools that slide in are where
// they stop; the tape strip's lies on its roll.
const std::vector<OperationFrame::ToolSpec> kTools = {
    {"nose_tool_mhq_1.png", {0.0897436f, 0.5f}, 2, 0.8f, 45, false, ToolEntry::kAtHome, {0.09f, 0.13f}, "tst_ts_1.png", "ui_js_1.png", 5},
    {"nose_tool_ssd.png", {0.184783f, 0.936975f}, 2, 0.5f, -15, true, ToolEntry::kAtHome, {0.28f, 0.23f}, "tst_ts_2.png", "ui_js_2.png", 5},
    {"nose_tool_qz_2.png", {0.5f, 0.96f}, 0, 0.6f, -15, true, ToolEntry::kAtHome, {0.8f, 0.215f}, "tst_ts_3.png", "ui_js_3.png", 5},
    {"nose_ui_nz.png", {0.5f, 0.894958f}, 2, 0.8f, -30, true, ToolEntry::kSlidesIn, {0.22f, 0.16f}, "tst_ts_6.png", "ui_js_13.png", 5},
    {"nose_ui_nhj.png", {0.5f, 0.986928f}, 2, 0.8f, 0, true, ToolEntry::kSlidesIn, {0.55f, 0.16f}, "tst_ts_5.png", "ui_js_5.png", 5},
    {"nose_ui_jt.png", {0.5f, 0.5f}, 2, 0.8f, 0, true, ToolEntry::kSlidesIn, {0.8f, 0.09f}, "tst_ts_4.png", "ui_js_4.png", 5},
    {"nose_ui_fz.png", {0.5f, 1}, 2, 0.8f, 0, true, ToolEntry::kSlidesIn, {0.14f, 0.18f}, "tst_ts_7.png", "ui_js_6.png", 5},
    {"nose_ui_yg.png", {0.5f, 0.985632f}, 2, 0.8f, 0, true, ToolEntry::kSlidesIn, {0.35f, 0.18f}, "tst_ts_8.png", "ui_js_7.png", 5},
    {"nose_ui_sb.png", {0.5f, 0.5f}, 2, 0.8f, 0, true, ToolEntry::kSlidesIn, {0.55f, 0.1f}, "tst_ts_40.png", "ui_js_29.png", 10},
    {"nose_tool_sb_2.png", {0.501887f, 0.671053f}, 2, 1, 90, false, ToolEntry::kPlacedByScene, {}, "tst_ts_9.png", "ui_js_8.png", 50},
    {"nose_tool_qz_2.png", {0.5f, 0.96f}, 1, 0.6f, -15, true, ToolEntry::kAtHome, {0.55f, 0.215f}, "tst_ts_3.png", nullptr, 0},
};

using OperationFrame::centreOf;

}  // namespace

// The result may be null, or an empty scene when only the layer failed, so a caller cannot take a
// non-null result as proof that the operation was built. On success the layer goes in at z 3,
// beneath the tool bar at 4, and its sub-layers become its siblings.
Scene* KM_NoseOperationScene::scene() {
    Scene* result = Scene::create();
    KM_NoseOperationScene* layer = create();
    if (!result || !layer) {
        logError("KM_NoseOperationScene: the scene could not be built");
        return result;
    }
    result->addChild(layer, 3);
    // The z values are listed in the order in which init() makes the layers: inner view, tools,
    // spare, ad, tip, balloon. Reordering one list means reordering the other.
    layer->pendingLayers.handTo(result, {4, 9, 6, 7, 9, 10});

    layer->toolBar = KM_CommonTopToolBarLayer::create(layer, true);
    if (layer->toolBar) result->addChild(layer->toolBar, 4);
    // Until this timer fires toolsBook is null, so code that can run in the first moments has to
    // check it.
    layer->scheduleOnce(schedule_selector(KM_NoseOperationScene::bookInit), 0.01f);
    return result;
}

KM_NoseOperationScene* KM_NoseOperationScene::create() {
    return createAutoreleased<KM_NoseOperationScene>();
}

KM_NoseOperationScene::~KM_NoseOperationScene() = default;

// The book picture is loaded only to measure its height and is never added to a node; without it
// the height counts as 0. With layoutScale 1 and a picture 100 high, the book lands at y = H - 130
// - 110 = H - 240.
void KM_NoseOperationScene::bookInit(float) {
    Sprite* book = Sprite::create("book_1.png");
    const float h = book ? book->getContentSize().height : 0;
    const float W = designSize.width, H = designSize.height;
    toolsBook = UI_GameToolsResultDialog::AddToolsResultDialogToParentNode(
        tipLayer, Vec2(0.2f * W, H - 130 * layoutScale - 1.1f * h), toolRecords.get());
    if (toolsBook) toolsBook->setGameToolsResultDialogDelegate(this);
}

// The order matters. The sub-layers come first because everything after hangs nodes on them, then
// the background, whose height the wound positions need. initShanKou() must precede initTool(),
// which ends by showing the cotton's prompt and needs swabSmear for it.
bool KM_NoseOperationScene::init() {
    if (!TQIAPScene::init()) return false;
    QXAD::showInmobi();
    QXAD::logFlurryEvent(QXAnalyticsEvents::KM_NoseOperationScene);

    finished = false;
    designSize = kSizeDevice;
    layoutScale = 1.0f;
    const float W = designSize.width, H = designSize.height;

    // The layer members are weak pointers, so pendingLayers is what keeps the sub-layers alive
    // until scene() attaches them.
    if (!pendingLayers.make(6)) return false;
    engine::WeakNodePtr<Layer>* layers[] = {&innerViewLayer, &toolLayer, &spareLayer, &adLayer, &tipLayer, &balloonLayer};
    for (int i = 0; i < 6; ++i) *layers[i] = pendingLayers.at(i);
    detailScale = 1.0f;

    adStrip = OperationFrame::addAdStrip(adLayer, "ui_ad.png", 0, designSize);

    backgroundPicture = Sprite::create("ui_nose.jpg");
    if (!backgroundPicture) {
        logError("KM_NoseOperationScene: no background picture; the scene is built on an empty sprite");
        backgroundPicture = Sprite::create();
        backgroundPicture->setContentSize(designSize);
    }
    backgroundPicture->setAnchorPoint(Vec2(0, 0));
    backgroundPicture->setPosition(0, 0);
    addChild(backgroundPicture);
    const Size bg = backgroundPicture->getContentSize();
    const Size win = Director::instance().getWinSize();
    setAnchorPoint(Vec2(0, 0));
    // The layer itself is stretched, each axis on its own, until the picture fills the window: a
    // picture 640 wide in a window 960 wide gives a scale of 1.5. The sub-layers are siblings and
    // do not take part in this, so points on the wound must be converted before they are used in
    // toolLayer.
    setScaleX(bg.width > 0 ? win.width / bg.width : 1.0f);
    setScaleY(bg.height > 0 ? win.height / bg.height : 1.0f);
    setPosition(0, 0);

    patientIndex = GameSharedService::getGameInstance()->getPeopleIndex();
    if (Sprite* face = Sprite::create(format("ui_nose_p%d.png", patientIndex))) {
        // Offsets on the background are measured from its top edge, hence the subtraction from its
        // height: in a picture 960 high the face is centred at y = 960 - 379 = 581.
        face->setPosition(326 * layoutScale, bg.height - 379 * layoutScale);
        backgroundPicture->addChild(face, 0);
    }

    initShanKou();
    initTool();
    initStomachInfo();

    miniGameButton = addMiniGameButton(adLayer);
    if (miniGameButton && miniGameButton->getParent())
        miniGameButton->getParent()->setPosition(W - miniGameButton->getContentSize().width * 0.5f, 0.3f * H);

    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);
    return true;
}

// Builds the wound as a stack of pictures around one point of the background. The mark and smear
// lie at z 0, above the face because they are added later, then the incision bar at 1 and the open
// wound at 2. Apart from the mark, they start transparent or at 0 percent, ready to be revealed. A
// missing picture leaves its member null, which the prompts allow for.
void KM_NoseOperationScene::initShanKou() {
    const float s = layoutScale;
    const float bgH = backgroundPicture->getContentSize().height;
    const Vec2 markPoint(317 * s, bgH - 472 * s);

    woundMark = Sprite::create("nose_problem_ssd.png");
    if (woundMark) {
        woundMark->setPosition(markPoint);
        backgroundPicture->addChild(woundMark, 0);
    }
    swabSmear = Sprite::create("nose_problem_mhq_2.png");
    if (swabSmear) {
        swabSmear->setPosition(markPoint);
        backgroundPicture->addChild(swabSmear, 0);
        swabSmear->setOpacity(0);
    }
    openWound = Sprite::create("nose_problem_ssd_4.png");
    if (openWound) {
        openWound->setAnchorPoint(Vec2(0.5f, 0.5f));
        openWound->setPosition(markPoint);
        backgroundPicture->addChild(openWound, 2);
        openWound->setOpacity(0);
    }
    if (Sprite* barPicture = Sprite::create("nose_problem_ssd_1.png")) {
        incisionBar = ProgressTimer::create(barPicture);
        if (incisionBar) {
            incisionBar->setAnchorPoint(Vec2(0.5f, 1));
            // A change rate of (0, 1) keeps the full width and lets only the height grow; together
            // with the midpoint at y = 1 the cut opens from the top downwards.
            incisionBar->setBarChangeRate(Vec2(0, 1));
            incisionBar->setType(ProgressTimer::Type::Bar);
            backgroundPicture->addChild(incisionBar, 1);
            // The anchor is the bar's top edge, so it is raised by half its height to stay centred
            // on the wound. A bar 100 high spans from markPoint.y + 50 down to markPoint.y - 50.
            incisionBar->setPosition(markPoint.x, markPoint.y + barPicture->getContentSize().height / 2);
            incisionBar->setMidpoint(Vec2(0.5f, 1));
            incisionBar->setPercentage(0);
        }
    }
}

// Lays out the desk, tools, tape roll and target marker in toolLayer, then starts the first turn.
// It needs toolLayer and innerViewLayer to exist and the wound to be built.
void KM_NoseOperationScene::initTool() {
    const float W = designSize.width, H = designSize.height;
    const float s = layoutScale;
    toolHomes.assign(kToolCount, Vec2());

    deskSprite = Sprite::create("ui_table.jpg");
    if (deskSprite) {
        deskSprite->setAnchorPoint(Vec2(0.5f, 0));
        deskSprite->setPosition(0.5f * W, 0);
        deskSprite->setScaleX(Director::instance().getWinSize().width / deskSprite->getContentSize().width);
        toolLayer->addChild(deskSprite, 0);
    }

    toolRecords = OperationFrame::makeToolRecords(kTools);

    // The off-screen start of a tool that slides in later: right of the window at its home's height.
    auto offScreen = [&](const Vec2& home) {
        // The x is 0.2 W beyond the right edge of the design area: 1200 for a width of 1000. Only
        // the height of the home is used.
        return toolLayer->convertToNodeSpace(innerViewLayer->convertToWorldSpace(Vec2(1.2f * W, home.y)));
    };
    // The tape strip lies on its roll, which is laid just before it.
    auto layTapeRoll = [&](int row) {
        if (row != kTapeStrip) return;
        tapeRoll = Sprite::create("nose_ui_jd.png");
        // An empty sprite takes the place of a missing picture because the strip's home, the lock
        // and the later positioning all use the roll without a check.
        if (!tapeRoll) tapeRoll = Sprite::create();
        tapeRoll->setAnchorPoint(Vec2(0.5625f, 0.441176f));
        toolLayer->addChild(tapeRoll, 2);
        tapeRoll->setScale(0.8f);
        tapeRoll->setColor(kGrey);
        // This is the roll's resting place. It has to be set now, because the strip's home is
        // computed from it further down, before the roll is sent off screen.
        tapeRoll->setPosition(0.8f * W, 0.1f * H);
    };
    const std::vector<OperationFrame::BuiltTool> built = OperationFrame::buildTools(
        kTools, toolLayer, this, designSize, offScreen, "KM_NoseOperationScene", layTapeRoll);
    for (int i = 0; i < kToolCount; ++i) {
        // toolSlot() returns a reference, so this assignment fills the named member of each tool.
        // The strip's home stored on the next line is replaced below.
        toolSlot(i) = built[i].sprite;
        toolHomes[i] = built[i].home;
    }
    for (KWTouchableSprite* forceps : {forcepsTool1, forcepsTool2}) {
        if (Sprite* tip = Sprite::create("nose_tool_qz.png")) {
            tip->setPosition(centreOf(tip));
            tip->setColor(kGrey);
            // The tag 10 is how setToolStatus() finds the tip again. The tip is a separate sprite
            // with its own tint, so whitening the forceps alone would leave it grey.
            forceps->addChild(tip, 1, 10);
        }
    }
    // Read while the roll still lies at its resting place; after the move off screen the home
    // would be wrong. If the roll picture were 160 by 136, its anchor would be at (90, 60), so the
    // point (85, 112) lies (-5, 52) from it, and at scale 0.8 the home is (-4, 41.6) from the
    // roll's position.
    toolHomes[kTapeStrip] = toToolLayer(tapeRoll, Vec2(85 * s, 112 * s));
    tapeStripTool->setPosition(toolHomes[kTapeStrip]);
    tapeStripTool->setOpacity(0);
    tapeRoll->setPosition(offScreen(toolHomes[kTapeStrip]));

    lockSprite = Sprite::create("suo.png");
    if (lockSprite) {
        const Size roll = tapeRoll->getContentSize();
        // Centred across the roll but set at the height of its anchor, which is below the middle:
        // 60 in a roll 136 high.
        lockSprite->setPosition(roll.width / 2, roll.height * tapeRoll->getAnchorPoint().y);
        tapeRoll->addChild(lockSprite, 1);
    }

    // Both flag lists must be filled before HomeShowPrompt() at the end of this method, which
    // indexes toolDoneFlags directly.
    toolDoneFlags.assign(kToolCount, false);
    toolPendingFlags.assign(kToolCount, true);

    targetMarker = Sprite::create("yl_tool_tips.png");
    if (!targetMarker) targetMarker = Sprite::create();
    toolLayer->addChild(targetMarker, 5);
    targetMarker->setPosition(0, 0);
    targetMarker->setVisible(false);
    // The pulse runs for the whole life of the marker, shown or hidden; turns only move it and
    // switch its visibility. The changing scale does not alter the hit area, which
    // hitsTargetMarker() takes from the unscaled content size.
    targetMarker->runAction(RepeatForever::create(Sequence::create(
        Spawn::create(ScaleTo::create(0.3f, 0.7f), FadeIn::create(0.3f)),
        Spawn::create(ScaleTo::create(0.3f, 0.5f), FadeTo::create(0.3f, 100)))));

    setToolStatus(true, cottonTool);
    HomeShowPrompt(cottonTool);
}

// Prepares the zoomed view of the bone completely but invisibly. The view, bone and overlay each
// get opacity 0 of their own, so revealing one does not by itself reveal the others.
void KM_NoseOperationScene::initStomachInfo() {
    const float W = designSize.width, H = designSize.height;
    const Size win = Director::instance().getWinSize();
    innerView = Sprite::create("ui_nose_2.jpg");
    if (!innerView) innerView = Sprite::create();
    innerView->setAnchorPoint(Vec2(0.5f, 0.45f));
    // The anchor and the position use the same fractions, so a picture stretched to W by H covers
    // the area exactly: its bottom is at 0.45 H - 0.45 H = 0 and its top at H.
    innerView->setPosition(0.5f * W, 0.45f * H);
    innerView->setOpacity(0);
    const Size picture = innerView->getContentSize();
    // The empty fallback sprite has no size, and dividing by it would give an infinite scale.
    if (picture.width > 0 && picture.height > 0) {
        innerView->setScaleX(win.width / picture.width);
        innerView->setScaleY(win.height / picture.height);
    }
    innerViewLayer->addChild(innerView, 2);

    boneOverlay = Sprite::create("nose_problem_gt_2.png");
    if (!boneOverlay) boneOverlay = Sprite::create();
    // The overlay is placed from the top of the picture, while the bone below is placed from its
    // bottom edge; keep this in mind when moving them together.
    boneOverlay->setPosition(337 * detailScale, picture.height - 318 * detailScale);
    innerView->addChild(boneOverlay, 1);
    boneOverlay->setOpacity(0);

    boneSprite = Sprite::create("nose_problem_gt.png");
    if (!boneSprite) boneSprite = Sprite::create();
    boneSprite->setAnchorPoint(Vec2(0.652174f, 0.964602f));
    boneSprite->setPosition(334 * layoutScale, 588 * layoutScale);
    innerView->addChild(boneSprite, 0);
    boneSprite->setRotation(-9);
    boneSprite->setOpacity(0);
}

void KM_NoseOperationScene::onEnter() {
    TQIAPScene::onEnter();
    QXAD::showInmobi();
    // The setting is read again at each entry, so an unlock made while the scene was away takes
    // effect on return. The strip becomes touchable only if its turn is already there; otherwise
    // setToolStatus() reads the setting when the turn comes.
    if (readSetting(GameKeys::NOSE_UNLCOK_JIAOBU_KEY)) {
        if (lockSprite) lockSprite->setVisible(false);
        if (tapeTurnHasCome() && tapeStripTool) tapeStripTool->setTouchEnabled(true);
    }
}

bool KM_NoseOperationScene::tapeTurnHasCome() const {
    // The gauze comes just before the strip, so the turn is there once entry 8 is cleared, entry 9
    // is still set and no step is in progress. The emptiness test covers a call made before
    // initTool() has filled the list.
    return !toolPendingFlags.empty() && !toolPendingFlags[kGauze] && toolPendingFlags[kTapeStrip] && !stepRunning;
}

// --- lookups ---------------------------------------------------------------------------------

engine::WeakNodePtr<KWTouchableSprite>& KM_NoseOperationScene::toolSlot(int index) {
    // Shared dummy for an index out of range. It is reset to null on each such call, so a value
    // stored through an earlier reference is not seen by the next caller.
    static engine::WeakNodePtr<KWTouchableSprite> none;
    switch (index) {
        case kCotton: return cottonTool;
        case kScalpel: return scalpelTool;
        case kForceps2: return forcepsTool2;
        case kClip: return clipTool;
        case kOintment: return ointmentTool;
        case kPlate: return plateTool;
        case kSuture: return sutureTool;
        case kOintment2: return ointmentTool2;
        case kGauze: return gauzeTool;
        case kTapeStrip: return tapeStripTool;
        case kForceps1: return forcepsTool1;
        default: none = nullptr; return none;
    }
}

KWTouchableSprite* KM_NoseOperationScene::getTool(int index) const {
    // The cast only lets the const getter share the switch in toolSlot(); the slot is read and not
    // changed.
    return const_cast<KM_NoseOperationScene*>(this)->toolSlot(index);
}

int KM_NoseOperationScene::toolIndexOf(const Node* tool) const {
    // Needed because the slot of a removed tool reads as null: without this test a null argument
    // would match the first removed tool and return its index.
    if (!tool) return -1;
    for (int i = 0; i < kToolCount; ++i)
        if (getTool(i) == tool) return i;
    return -1;
}

Vec2 KM_NoseOperationScene::getToolHome(int index) const {
    return OperationFrame::entryOr(toolHomes, index);
}

bool KM_NoseOperationScene::isToolDone(int index) const {
    return OperationFrame::entryOr(toolDoneFlags, index);
}

bool KM_NoseOperationScene::isToolPending(int index) const {
    return OperationFrame::entryOr(toolPendingFlags, index);
}

Vec2 KM_NoseOperationScene::toToolLayer(const Node* node, const Vec2& point) const {
    // World space is the common ground, since the wound lives in this stretched layer and the
    // tools in an unstretched sibling. Using a background point in toolLayer directly would miss
    // by the stretch.
    return toolLayer->convertToNodeSpace(node->convertToWorldSpace(point));
}

Vec2 KM_NoseOperationScene::markerPointInToolLayer() const {
    return toolLayer->convertToNodeSpace(targetMarker->getParent()->convertToWorldSpace(targetMarker->getPosition()));
}

// The area is a square, and its edge does not count. With a marker 100 wide, an offset of (49, 49)
// hits and (50, 0) misses. Visibility is not tested, so a marker placed hidden, as for the
// forceps, still works as a target.
bool KM_NoseOperationScene::hitsTargetMarker(const Vec2& point) const {
    const Vec2 marker = markerPointInToolLayer();
    const float half = targetMarker->getContentSize().width / 2;
    return std::fabs(point.x - marker.x) < half && std::fabs(point.y - marker.y) < half;
}

// --- prompts -----------------------------------------------------------------------------------

void KM_NoseOperationScene::placeMarker(const Node* node, const Vec2& point, bool show) {
    // Without a node the marker keeps its former place and visibility.
    if (!node) return;
    targetMarker->setPosition(toToolLayer(node, point));
    targetMarker->setVisible(show);
}

void KM_NoseOperationScene::showFingerPrompt(const Vec2& from, const Vec2& to, int z) {
    Sprite* finger = Sprite::create("ui_shouzhi.png");
    if (!finger) return;
    finger->setRotation(0);
    promptFinger = finger;
    toolLayer->addChild(finger, z);
    const Size size = finger->getContentSize();
    // Shifts the finger picture so that its upper left part, not its centre, points at the spot. A
    // picture 100 by 120 is moved by (50, -42): its left edge then lies on the spot and its top 18
    // above it.
    const Vec2 offset(0.5f * size.width, -0.35f * size.height);
    const Vec2 start = from + offset;
    const Vec2 end = to + offset;
    finger->setPosition(start);
    // One round lasts 1.45 s. The tilt is relative but the return goes to the absolute angle 0, so
    // the finger does not turn further with each round.
    finger->runAction(RepeatForever::create(Sequence::create(
        RotateBy::create(0.2f, -15), DelayTime::create(0.1f), MoveTo::create(0.6f, end), DelayTime::create(0.3f),
        Spawn::create(RotateTo::create(0.05f, 0), MoveTo::create(0.05f, start)), DelayTime::create(0.2f))));
}

// Shows at most one prompt: while promptFinger is set the call returns at once, and the marker is
// not moved either. Call HomeChangePrompt() first when a tool enters its next stage. Null, unknown
// and finished tools are ignored.
void KM_NoseOperationScene::HomeShowPrompt(KWTouchableSprite* tool) {
    if (promptFinger) return;
    const int index = toolIndexOf(tool);
    if (index < 0 || toolDoneFlags[index]) return;
    const float s = layoutScale, d = detailScale;
    const float bgH = backgroundPicture->getContentSize().height;
    // The marker's position is read at the moment of the call, so each case has to place the
    // marker before it calls this.
    auto fingerToMarker = [&](int z) { showFingerPrompt(toToolLayer(tool, centreOf(tool)), markerPointInToolLayer(), z); };

    switch (index) {
        case kCotton:
            if (swabSmear) {
                const Size w = tool->getContentSize();
                showFingerPrompt(toToolLayer(tool, Vec2(0.4f * w.width, 0.5f * w.height)),
                                 toToolLayer(swabSmear, centreOf(swabSmear)), 10);
            }
            break;
        case kScalpel: {
            if (!incisionBar) break;
            const Size bar = incisionBar->getContentSize();
            // Stage 0 leads the scalpel to the top of the cut. Stage 1 shows the stroke along it:
            // on a bar 100 high the finger runs from y = 100 down to 10.
            if (scalpelStage == 0) {
                placeMarker(incisionBar, Vec2(0.5f * bar.width, bar.height), true);
                fingerToMarker(30);
            } else if (scalpelStage == 1) {
                showFingerPrompt(toToolLayer(incisionBar, Vec2(0.5f * bar.width, bar.height)),
                                 toToolLayer(incisionBar, Vec2(0.5f * bar.width, 0.1f * bar.height)), 30);
            }
            break;
        }
        case kForceps1:
            // The two forceps aim at points 15 units apart on the open wound, at the same height.
            // The marker stays hidden and only supplies the end point for the finger.
            placeMarker(openWound, Vec2(13 * d, 72 * d), false);
            fingerToMarker(10);
            break;
        case kForceps2:
            placeMarker(openWound, Vec2(28 * d, 72 * d), false);
            fingerToMarker(10);
            break;
        case kClip:
            if (clipStage == 0) {
                placeMarker(boneSprite, Vec2(48 * s, 144 * s), true);
                fingerToMarker(30);
            } else if (Sprite* arrow = Sprite::create("ui_jt.png")) {
                // The clip lies transparent on the bone: the arrow blinks beside it, to be tapped.
                const Size w = tool->getContentSize();
                arrow->setAnchorPoint(Vec2(0, 0));
                // Kept in the finger's member so that HomeChangePrompt() removes the arrow in the
                // same way and no second prompt appears beside it.
                promptFinger = arrow;
                toolLayer->addChild(arrow, 30);
                arrow->setPosition(toToolLayer(tool, Vec2(w.width, 0.6f * w.height)));
                arrow->setOpacity(0);
                arrow->runAction(RepeatForever::create(Sequence::create(FadeIn::create(0.3f), DelayTime::create(0.1f),
                                                                        FadeOut::create(0.5f), DelayTime::create(0.1f))));
            }
            break;
        case kOintment:
            // The argument is evaluated before placeMarker() can test the node, so a missing
            // overlay has to be caught here.
            placeMarker(boneOverlay, boneOverlay ? centreOf(boneOverlay) : Vec2(), true);
            fingerToMarker(30);
            break;
        case kPlate:
            if (boneSprite) {
                const Size bone = boneSprite->getContentSize();
                placeMarker(boneSprite, Vec2(0.5f * bone.width, 0.65f * bone.height), true);
            }
            fingerToMarker(30);
            break;
        case kSuture:
            // The stitches run down the wound in steps of 22: counts 0, 1, 2 and 3 give y = 104,
            // 82, 60 and 38. From the fourth stitch on the marker is left alone.
            if (stitchCount >= 0 && stitchCount < 4) placeMarker(openWound, Vec2(20 * d, (104 - 22 * stitchCount) * d), true);
            break;
        case kOintment2:
            placeMarker(openWound, openWound ? centreOf(openWound) : Vec2(), true);
            fingerToMarker(30);
            break;
        case kGauze:
            placeMarker(backgroundPicture, Vec2(318 * s, bgH - 447 * s), false);
            fingerToMarker(30);
            break;
        case kTapeStrip:
            // The first strip goes 405 below the top of the background and the second 485, so 80
            // lower. Only the marker is shown, without a finger.
            if (tapeStripCount == 0) placeMarker(backgroundPicture, Vec2(321.5f * s, bgH - 405 * s), true);
            else if (tapeStripCount == 1) placeMarker(backgroundPicture, Vec2(319.5f * s, bgH - 485 * s), true);
            break;
        default:
            break;
    }
}

// Removes the finger or arrow but leaves the target marker as it is. Clearing the pointer is what
// allows HomeShowPrompt() to act again.
void KM_NoseOperationScene::HomeChangePrompt() {
    if (!promptFinger) return;
    promptFinger->stopAllActions();
    promptFinger->removeFromParentAndCleanup(true);
    promptFinger = nullptr;
}

void KM_NoseOperationScene::replaceIconPicture(KWTouchableSprite* tool) {
    // The old tip goes before the index is checked, so passing null or an unknown tool simply
    // clears it.
    removeIconPicture();
    const int index = toolIndexOf(tool);
    if (index < 0) return;
    const Size design = designSize;
    OperationFrame::showTip(
        tipPicture, tipLayer, OperationFrame::tipOf(kTools, index),
        [design](const Size& tip) { return Vec2(design.width - 0.5f * tip.width, 0.6f * design.height); }, 0.5f);
}

void KM_NoseOperationScene::removeIconPicture() { OperationFrame::removeTip(tipPicture); }

// --- enabling a tool -----------------------------------------------------------------------------

void KM_NoseOperationScene::setToolStatus(bool on, KWTouchableSprite* tool) {
    // Only switching on has an effect; a call with false returns without disabling the tool.
    if (!on || !tool) return;
    if (tool == tapeStripTool) {
        // The strip lies transparent on its roll: the roll shows the turn.
        if (readSetting(GameKeys::NOSE_UNLCOK_JIAOBU_KEY)) tool->setTouchEnabled(true);
        if (tapeRoll) {
            tapeRoll->setColor(Color3B::white());
            playToolAnimation(tapeRoll);
        }
        return;
    }
    tool->setTouchEnabled(true);
    tool->setColor(Color3B::white());
    if (tool == forcepsTool1 || tool == forcepsTool2)
        if (Node* tip = tool->getChildByTag(10)) tip->setColor(Color3B::white());
    playToolAnimation(tool);
}

// Besides the pulse and particles this brings up the skip button, so each announced turn can be
// skipped. The sprite is the tool itself or, for the strip, the roll.
void KM_NoseOperationScene::playToolAnimation(Sprite* sprite) {
    if (!sprite) return;
    OperationFrame::runTurnPulse(sprite);
    OperationFrame::addTurnParticles(toolLayer, toToolLayer(sprite, centreOf(sprite)));
    // The bar is still null when init() starts the cotton's turn, because scene() creates it only
    // afterwards.
    if (toolBar) toolBar->showSkipButton(true);
}

void KM_NoseOperationScene::showSkip(bool show) {
    if (toolBar) toolBar->showSkipButton(show);
}
