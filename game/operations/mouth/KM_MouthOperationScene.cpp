// The mouth operation: set-up, prompts, the four tool steps, the locked tape and the ending.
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
#include "game/ui/TQUtilities.h"

using namespace engine;

namespace {

using OperationFrame::kWaitingTint;
// White multiplies to the picture's own colours, so this tint takes the waiting shade off a tool
// when its turn comes.
const Color3B kCurrentTint(255, 255, 255);

using OperationFrame::ToolEntry;

// Row i is tool i, built in this order, each with its book record. The strip lies on its box.
const std::vector<OperationFrame::ToolSpec> kTools = {
    {"mouth_tool_ct_1.png", {0.52592593f, 0.60264903f}, 2, 1, -90, false, ToolEntry::kPlacedByScene, {},
     "tst_ts_15.png", "ui_js_17.png", KM_MouthOperationScene::kToolCoins[0]},
    {"nose_tool_mhq_1.png", {0.08974359f, 0.5f}, 2, 0.8f, 45, true, ToolEntry::kAtHome, {0.32f, 0.13f},
     "tst_ts_16.png", "ui_js_1.png", KM_MouthOperationScene::kToolCoins[1]},
    {"face_tool_zg.png", {0.5f, 0}, 2, 0.6f, 165, true, ToolEntry::kAtHome, {0.54f, 0.23f},
     "tst_ts_18.png", "ui_js_18.png", KM_MouthOperationScene::kToolCoins[2]},
    {"mouth_ui_jb.png", {0.5f, 0.5f}, 2, 0.8f, 0, true, ToolEntry::kAtHome, {0.83f, 0.12f},
     "tst_ts_20.png", "ui_js_19.png", KM_MouthOperationScene::kToolCoins[3]},
};
// Seconds a released tool needs to glide home, shared by all four tools in didEndMovingSprite().
constexpr float kPutBackTime = 0.2f;
// Tag of the liquid bar among the bottle's children; the bottle's front picture takes 11, so the
// two stay distinct.
constexpr int kBottleLiquidTag = 10;

// A missing picture gives an empty sprite (logged by the loader), so the scene still builds
// and every step keeps running on sizes of zero.
Sprite* pictureOrEmpty(const std::string& file) {
    if (Sprite* sprite = Sprite::create(file)) return sprite;
    logWarning("KM_MouthOperationScene: picture '%s' missing; using an empty sprite", file.c_str());
    return Sprite::create();
}

// Same fallback as above, but it must be a KWTouchableSprite, since callers set a delegate and the
// touch state on the result without a null test.
KWTouchableSprite* toolOrEmpty(const char* file) {
    if (KWTouchableSprite* tool = KWTouchableSprite::create(file)) return tool;
    logWarning("KM_MouthOperationScene: tool picture '%s' missing; using an empty tool", file);
    return createAutoreleased<KWTouchableSprite>();
}

// Builds a bar that changes in height only: the change rate (0, 1) keeps the full width. The
// midpoint's y picks the edge that stays put, 0 for the bottom (the syringe fills upwards) and 1
// for the top (the bottle). The anchor is the bottom centre, so a position given to the bar is the
// middle of its foot.
ProgressTimer* verticalBar(const std::string& file, const Vec2& midpoint, float percent) {
    ProgressTimer* bar = ProgressTimer::create(pictureOrEmpty(file));
    // A bare timer stands in when the real one cannot be made, so the calls below and the callers
    // never meet null.
    if (!bar) bar = createAutoreleased<ProgressTimer>();
    bar->setType(ProgressTimer::Type::Bar);
    bar->setAnchorPoint(Vec2(0.5f, 0));
    bar->setBarChangeRate(Vec2(0, 1));
    bar->setMidpoint(midpoint);
    bar->setPercentage(percent);
    return bar;
}

}  // namespace

// --- construction ----------------------------------------------------------------------------

Scene* KM_MouthOperationScene::scene() {
    // Control starts here: create the layer, hand its sub-layers to the scene, add the top bar,
    // then ask for the tools book. A layer that cannot be built leaves a valid but empty scene, so
    // the caller gets no null.
    Scene* result = Scene::create();
    KM_MouthOperationScene* layer = create();
    if (!layer) {
        logError("KM_MouthOperationScene: the scene layer could not be built");
        return result;
    }
    result->addChild(layer, 3);
    // The numbers are the z-orders of the six layers in the order init() fetched them: inner view
    // 4, tools 9, spare 6, ad 7, tips 9, balloons 10. This layer sits at 3, so tools and tips draw
    // above the face.
    layer->heldLayers.handTo(result, {4, 9, 6, 7, 9, 10});
    layer->toolBar = KM_CommonTopToolBarLayer::create(layer, true);
    if (layer->toolBar) result->addChild(layer->toolBar, 4);
    // The book hangs on tipLayer, which joins the scene only in the hand-over above, so it is
    // built on a later scheduler tick instead of in init().
    layer->scheduleOnce(schedule_selector(KM_MouthOperationScene::bookInit), 0.01f);
    return result;
}

KM_MouthOperationScene* KM_MouthOperationScene::create() {
    return createAutoreleased<KM_MouthOperationScene>();
}

KM_MouthOperationScene::~KM_MouthOperationScene() = default;

// Order matters: the sub-layers come first because the helpers add to them, initBody() makes the
// background that initShanKou() draws on, and initTool() comes last because it ends by starting
// the first step, which needs the moustache sprites.
bool KM_MouthOperationScene::init() {
    if (!TQIAPScene::init()) return false;
    QXAD::showInmobi();
    QXAD::logFlurryEvent(QXAnalyticsEvents::KM_MouthOperationScene);

    finished = false;
    designSize = kSizeDevice;
    stepRunning = false;
    syringeStage = 0;
    moustacheIndex = 0;
    lipInjectionCount = 0;
    layoutScale = 1.0f;

    // The result is tested only after the members are set, but before any of them is used;
    // returning false makes scene() fall back to the empty scene.
    const bool made = heldLayers.make(6);
    innerViewLayer = heldLayers.at(0);
    toolLayer = heldLayers.at(1);
    spareLayer = heldLayers.at(2);
    adLayer = heldLayers.at(3);
    tipLayer = heldLayers.at(4);
    balloonLayer = heldLayers.at(5);
    if (!made) {
        logError("KM_MouthOperationScene: a sub-layer could not be made");
        return false;
    }

    const float W = designSize.width;
    const float H = designSize.height;
    adStrip = pictureOrEmpty("ui_ad.png");
    adStrip->setAnchorPoint(Vec2(0, 1));
    adStrip->setPosition(0, H);
    if (adStrip->getContentSize().width > 0) adStrip->setScaleX(kSizeDevice.width / adStrip->getContentSize().width);
    adLayer->addChild(adStrip);

    initBody();
    initShanKou();
    initTool();

    miniGameButton = addMiniGameButton(adLayer);
    // A menu item is placed through its menu, so the parent is moved and not the button. With W =
    // 640 and a button 100 wide the menu goes to x = 590, half a button in from the right edge.
    if (miniGameButton && miniGameButton->getParent()) {
        const Size button = miniGameButton->getContentSize();
        miniGameButton->getParent()->setPosition(W - button.width * 0.5f, 0.3f * H);
    }

    // Touches reach onTouchBegan() one at a time. This layer must listen itself because the
    // plunger and the locked tape take no touches of their own.
    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);
    return true;
}

// Lays the face pictures onto the background. They are its children, so they stretch with it, and
// any point shared with the unstretched tool layer has to go through carry().
void KM_MouthOperationScene::initBody() {
    const float s = layoutScale;
    backgroundPicture = pictureOrEmpty("ui_mouth.jpg");
    backgroundPicture->setAnchorPoint(Vec2(0, 0));
    backgroundPicture->setPosition(0, 0);
    addChild(backgroundPicture);

    // The layer is stretched so the picture fills the window exactly; the tools are not.
    const Size window = Director::instance().getWinSize();
    const Size picture = backgroundPicture->getContentSize();
    setAnchorPoint(Vec2(0, 0));
    setPosition(0, 0);
    // Width and height are scaled separately: a 640 x 960 picture in a 768 x 1024 window gets 1.2
    // and about 1.067. An empty picture skips this, which avoids dividing by zero.
    if (picture.width > 0 && picture.height > 0) setScale(window.width / picture.width, window.height / picture.height);

    patientIndex = GameSharedService::getGameInstance()->getPeopleIndex();
    const float bgH = picture.height;
    // The coordinates given are measured from the top of the picture, while the engine counts y
    // from the bottom, hence the subtraction. For a picture 960 high and s = 1, y = 493 lands at
    // 467.
    auto part = [&](const std::string& file, float x, float y) {
        Sprite* sprite = pictureOrEmpty(file);
        sprite->setPosition(x * s, bgH - y * s);
        backgroundPicture->addChild(sprite);
        return sprite;
    };
    // These share one z-order, so the order of the calls is the drawing order: the patient's mouth
    // first, then the lip, then both halves of the moustache.
    part(format("ui_mouth_p%d.png", patientIndex), 320, 493);
    lipSprite = part("mouth_problem_m_1.png", 319, 494);
    leftMoustacheSprite = part("mouth_problem_hz.png", 142.5f, 354);
    rightMoustacheSprite = part("mouth_problem_hz_3.png", 501.5f, 354);
}

// Adds the line on the lip, the antiseptic and the wound, all children of the background. Needs
// initBody() to have run, because positions are taken from the background's height.
void KM_MouthOperationScene::initShanKou() {
    const float s = layoutScale;
    const float bgH = backgroundPicture->getContentSize().height;
    lipLineSprite = pictureOrEmpty("mouth_problem_xx.png");
    lipLineSprite->setPosition(328 * s, bgH - 550 * s);
    backgroundPicture->addChild(lipLineSprite);

    antisepticSprite = pictureOrEmpty("mouth_problem_zys.png");
    antisepticSprite->setPosition(319 * s, bgH - 549 * s);
    backgroundPicture->addChild(antisepticSprite);
    // Starts invisible; moveYaoMian() fades it in while the swab sweeps across.
    antisepticSprite->setOpacity(0);

    woundSprite = pictureOrEmpty("mouth_problem_skq.png");
    woundSprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    woundSprite->setPosition(329 * s, bgH - 550 * s);
    // The wound stays transparent in all the steps of this file and works as a position: the tape
    // prompt, the laid tape and the height of the needle are taken from it.
    woundSprite->setOpacity(0);
    backgroundPicture->addChild(woundSprite, 2);
}

// Builds the table, the four tools with their extra parts, the marker and the arrow, then opens
// step 0. The flags and the marker must exist before the last two calls, which read them.
void KM_MouthOperationScene::initTool() {
    const float s = layoutScale;
    const float W = designSize.width;
    const float H = designSize.height;
    const Size window = Director::instance().getWinSize();

    deskSprite = pictureOrEmpty("ui_table.jpg");
    deskSprite->setAnchorPoint(Vec2(0.5f, 0));
    deskSprite->setPosition(0.5f * W, 0);
    if (deskSprite->getContentSize().width > 0) deskSprite->setScaleX(window.width / deskSprite->getContentSize().width);
    toolLayer->addChild(deskSprite, 0);
    // Filled here and passed to the book in bookInit(), so it must stay alive as long as the book
    // may read it.
    toolRecords = OperationFrame::makeToolRecords(kTools);

    // Hook handed to buildTools(). It is given a row number and acts for row 0, where it lays the
    // box the strip belongs to; the other rows have nothing extra.
    auto layStripBox = [&](int row) {
        if (row != 0) return;
        stripBoxSprite = pictureOrEmpty("mouth_ui_ct.png");
        stripBoxSprite->setAnchorPoint(Vec2(0.5625f, 0.44117647f));
        stripBoxSprite->setScale(0.8f);
        stripBoxSprite->setPosition(0.15f * W, 0.10f * H);
        toolLayer->addChild(stripBoxSprite, 2);
    };
    const std::vector<OperationFrame::BuiltTool> built =
        OperationFrame::buildTools(kTools, toolLayer, this, designSize, {}, "KM_MouthOperationScene", layStripBox);
    // The rows of kTools fix the tool numbers: the same 0 to 3 are used in getTool(), in
    // toolHomes, in the flags and in the switches below, so rows cannot be swapped on their own.
    stripTool = built[0].sprite;
    cottonTool = built[1].sprite;
    syringeTool = built[2].sprite;
    tapeTool = built[3].sprite;
    toolHomes.clear();
    for (const OperationFrame::BuiltTool& tool : built) toolHomes.push_back(tool.home);

    // At rest the strip is transparent and only its box is seen; didStartMovingSprite() makes it
    // opaque when it is picked up.
    stripTool->setOpacity(0);
    // The table leaves the strip's place to the scene, so its home is replaced by a point on the
    // box, carried into the tool layer. This has to follow the loop that fills toolHomes.
    toolHomes[0] = carry(stripBoxSprite, Vec2(80 * s, 120 * s), toolLayer);
    stripTool->setPosition(toolHomes[0]);

    const Size syringe = syringeTool->getContentSize();
    // The plunger is a child of the syringe, so it moves and turns with it. Its own touches stay
    // off: it is tapped, not dragged, and the scene layer tests for that tap in tapsPlunger().
    plungerSprite = toolOrEmpty("face_tool_zg_2.png");
    plungerSprite->setDelegate(this);
    plungerSprite->setTouchEnabled(false);
    plungerSprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The base height follows the syringe picture: one that is 300 high puts the plunger at 300 *
    // 0.3 + 20 = 110 when s = 1.
    plungerSprite->setPosition(syringe.width * 0.5f, syringe.height * 0.3f + 20 * s);
    plungerSprite->setColor(kWaitingTint);
    // Negative z-orders put children behind their parent: the plunger lies behind the syringe
    // picture and the liquid, at -2, behind the plunger.
    syringeTool->addChild(plungerSprite, -1);
    syringeLiquidBar = verticalBar("mouth_tool_zg_4.png", Vec2(0.5f, 0), 0);
    syringeLiquidBar->setPosition(syringe.width * 0.5f, 120 * s);
    syringeTool->addChild(syringeLiquidBar, -2);

    bottleSprite = pictureOrEmpty("mouth_tool_mry.png");
    const Size bottle = bottleSprite->getContentSize();
    // The bottle waits left of the screen until yaoMianMoveOutSceneCallback() brings it in.
    bottleSprite->setPosition(-bottle.width, bottle.height);
    toolLayer->addChild(bottleSprite, 2);
    Sprite* bottleFront = pictureOrEmpty("mouth_tool_mry_3.png");
    bottleFront->setPosition(bottleFront->getContentSize().width * 0.5f, bottleFront->getContentSize().height * 0.5f);
    // Front at 3, liquid at 2: the syringe is later put into the bottle at 1, so its needle shows
    // behind both.
    bottleSprite->addChild(bottleFront, 3, 11);
    bottleLiquidBar = verticalBar("mouth_tool_mry_2.png", Vec2(0.5f, 1), 100);
    bottleLiquidBar->setPosition(bottle.width * 0.5f, 10 * s);
    bottleSprite->addChild(bottleLiquidBar, 2, kBottleLiquidTag);

    lockSprite = pictureOrEmpty("suo.png");
    lockSprite->setPosition(tapeTool->getContentSize().width * 0.5f, tapeTool->getContentSize().height * 0.4f);
    // As a child of the tape the lock travels with it. It is hidden again once the tape counts as
    // unlocked, in onEnter() or after a purchase.
    tapeTool->addChild(lockSprite, 1);

    // Indexed by tool number, of which 0 to 3 are in use. The two vectors are flipped together in
    // afterMovetooTarget(): done silences the prompts, pending lets a step be counted once.
    toolDoneFlags.assign(6, false);
    toolPendingFlags.assign(6, true);

    targetMarker = pictureOrEmpty("yl_tool_tips.png");
    targetMarker->setPosition(0, 0);
    targetMarker->setScale(0.5f);
    targetMarker->setVisible(false);
    toolLayer->addChild(targetMarker, 5);
    // The pulse runs on for good, even while the marker is hidden, so showing a target takes no
    // more than a new position and setVisible(true).
    targetMarker->runAction(RepeatForever::create(Sequence::create(
        Spawn::create(ScaleTo::create(0.3f, 0.7f), FadeIn::create(0.3f)),
        Spawn::create(ScaleTo::create(0.3f, 0.5f), FadeTo::create(0.3f, 100)))));

    arrowPrompt = pictureOrEmpty("jiantou_1.png");
    arrowPrompt->setAnchorPoint(Vec2(0.5f, 1));
    arrowPrompt->setPosition(0, 0);
    arrowPrompt->setVisible(false);
    toolLayer->addChild(arrowPrompt, 5);

    // Opens step 0. The top bar does not exist yet at this moment, which is why showSkip() tests
    // for it.
    setToolStatus(true, stripTool);
    HomeShowPrompt(stripTool);
}

// Runs once from the timer set in scene(). The sprite made here is not added to any parent; it
// serves to measure the closed book. On a 640 x 960 layout with s = 1 and a book 100 high the
// place is x = 128, y = 960 - 130 - 110 = 720.
void KM_MouthOperationScene::bookInit(float) {
    if (toolsBook) return;
    const float s = layoutScale;
    Sprite* book = Sprite::create("book_1.png");
    const float bookHeight = book ? book->getContentSize().height : 0;
    const Vec2 position(0.2f * designSize.width, designSize.height - 130 * s - 1.1f * bookHeight);
    toolsBook = UI_GameToolsResultDialog::AddToolsResultDialogToParentNode(tipLayer, position, toolRecords.get());
    // The book may be missing, so this and the later uses test it first. As its delegate the scene
    // receives onAllToolsHavedUsed().
    if (toolsBook) toolsBook->setGameToolsResultDialogDelegate(this);
}

// Runs each time the scene is entered and reads the stored unlock again, so the lock also goes if
// the setting changed while the scene was away.
void KM_MouthOperationScene::onEnter() {
    TQIAPScene::onEnter();
    QXAD::showInmobi();
    if (!readSetting(GameKeys::MOUTH_UNLCOK_JIAOBU_KEY)) return;
    if (lockSprite) lockSprite->setVisible(false);
    // The tape may be touched only in its own turn: syringe finished, tape not yet laid and no
    // step running. Without these tests an unlocked tape could be used ahead of the others.
    if (tapeTool && !toolPendingFlags[2] && toolPendingFlags[3] && !stepRunning) tapeTool->setTouchEnabled(true);
}

// --- helpers -----------------------------------------------------------------------------------

Vec2 KM_MouthOperationScene::carry(const Node* from, const Vec2& local, const Node* to) {
    // With a node missing the point comes back unchanged. Otherwise it goes through world space,
    // which takes in the scale and rotation of every parent, such as the stretched background.
    if (!from || !to) return local;
    return to->convertToNodeSpace(from->convertToWorldSpace(local));
}

// The centre in the node's own coordinates, whatever its anchor or scale: a node of 100 x 40 gives
// (50, 20). Meant to be passed to carry() with the same node.
Vec2 KM_MouthOperationScene::centreOf(const Node* node) {
    const Size size = node->getContentSize();
    return Vec2(size.width * 0.5f, size.height * 0.5f);
}

// Changes the parent while the node stays where it is on the screen. Position alone is kept;
// rotation and scale then count relative to the new parent, so callers set them again where it
// matters.
void KM_MouthOperationScene::moveInto(Node* node, Node* newParent, int z) {
    if (!node || !newParent || !node->getParent()) return;
    // Must be worked out before the removal, while the old parent can still convert it.
    const Vec2 world = node->getParent()->convertToWorldSpace(node->getPosition());
    // The parent may hold the last reference, so this one keeps the node alive between removal and
    // adding.
    RefPtr<Node> keep(node);
    // Passing false leaves the node's actions and callbacks in place through the move.
    node->removeFromParentAndCleanup(false);
    newParent->addChild(node, z);
    node->setPosition(newParent->convertToNodeSpace(world));
}

// Gives null for an index outside 0 to 3, and also for the swab and the syringe once their steps
// are over and their pointers are cleared.
KWTouchableSprite* KM_MouthOperationScene::getTool(int index) const {
    switch (index) {
        case 0: return stripTool;
        case 1: return cottonTool;
        case 2: return syringeTool;
        case 3: return tapeTool;
        default: return nullptr;
    }
}

int KM_MouthOperationScene::toolIndexOf(const Node* tool) const {
    // Needed because a finished tool reads as null in getTool(): without this test a null argument
    // would match, say, index 1 after the swab is gone.
    if (!tool) return -1;
    for (int i = 0; i < kToolCount; ++i)
        if (getTool(i) == tool) return i;
    return -1;
}

bool KM_MouthOperationScene::reachesMarker(const Node* tool) const {
    // Both points are taken into the tool layer before they are compared. The marker's visibility
    // plays no part, so a hidden marker still works as a target.
    const Vec2 target = carry(targetMarker->getParent(), targetMarker->getPosition(), toolLayer);
    const Vec2 at = carry(tool->getParent(), tool->getPosition(), toolLayer);
    // The content size ignores scale, so the marker's pulse does not change the reach. A marker
    // 100 wide accepts a tool whose anchor is less than 50 away on both axes.
    const float half = targetMarker->getContentSize().width * 0.5f;
    return std::fabs(target.x - at.x) < half && std::fabs(target.y - at.y) < half;
}

void KM_MouthOperationScene::showSkip(bool show) {
    if (toolBar) toolBar->showSkipButton(show);
}

// --- prompts and tips --------------------------------------------------------------------------

void KM_MouthOperationScene::replaceIconPicture(Sprite* tool) {
    // Clears the previous tip first, so that one tip at most is on the screen.
    removeIconPicture();
    const int index = toolIndexOf(tool);
    if (index < 0) return;
    tipPicture = pictureOrEmpty(OperationFrame::tipOf(kTools, index));
    tipPicture->setScale(0);
    tipPicture->setOpacity(0);
    const float W = designSize.width;
    const float H = designSize.height;
    // The strip's tip goes to the middle, the others against the right edge: with W = 640 and a
    // tip 200 wide, x = 540.
    const float x = index == 0 ? 0.5f * W : W - tipPicture->getContentSize().width * 0.5f;
    tipPicture->setPosition(x, 0.65f * H);
    tipLayer->addChild(tipPicture, 7);
    tipPicture->runAction(Spawn::create(ScaleTo::create(0.5f, 1.0f), FadeIn::create(0.5f)));
}

void KM_MouthOperationScene::removeIconPicture() { OperationFrame::removeTip(tipPicture); }

void KM_MouthOperationScene::HomeChangePrompt() {
    // Clearing the pointer matters as much as removing the node: HomeShowPrompt() refuses to show
    // anything while a finger is set.
    if (!promptFinger) return;
    promptFinger->removeFromParentAndCleanup(true);
    promptFinger = nullptr;
}

// Puts a finger on the tool layer that glides from one point to the other until it is removed. The
// caller has to make sure none is showing, since the pointer is simply overwritten.
void KM_MouthOperationScene::showFinger(const Vec2& from, const Vec2& to, int z) {
    promptFinger = pictureOrEmpty("ui_shouzhi.png");
    promptFinger->setRotation(0);
    toolLayer->addChild(promptFinger, z);
    const Size finger = promptFinger->getContentSize();
    // Shifts the picture right and down so that its upper left part, not its centre, lies at the
    // point. A 100 x 100 finger is moved by (50, -35).
    const Vec2 offset(finger.width * 0.5f, -finger.height * 0.35f);
    const Vec2 start = from + offset;
    const Vec2 end = to + offset;
    promptFinger->setPosition(start);
    // One round lasts 1.45 seconds. The turn back to 0 at its end is absolute, so the tilt of -15
    // degrees does not add up from round to round.
    promptFinger->runAction(RepeatForever::create(Sequence::create(
        RotateBy::create(0.2f, -15), DelayTime::create(0.1f), MoveTo::create(0.6f, end), DelayTime::create(0.3f),
        Spawn::create(RotateTo::create(0.05f, 0), MoveTo::create(0.05f, start)), DelayTime::create(0.2f))));
}

// Shows where the given tool has to go, and also places the marker that reachesMarker() tests
// against. Calling it again is harmless: it stops if a finger is up or the tool is done.
void KM_MouthOperationScene::HomeShowPrompt(KWTouchableSprite* tool) {
    const int index = toolIndexOf(tool);
    if (index < 0 || promptFinger || toolDoneFlags[size_t(index)]) return;
    const float s = layoutScale;
    auto showMarkerAt = [&](const Vec2& at, uint8_t opacity) {
        targetMarker->setVisible(true);
        targetMarker->setOpacity(opacity);
        targetMarker->setPosition(at);
    };
    switch (index) {
        case 0:
            // Step 0 uses the marker without a finger: first over the left half of the moustache,
            // then the right. Once both are counted nothing is shown.
            if (moustacheIndex == 0) showMarkerAt(carry(leftMoustacheSprite, centreOf(leftMoustacheSprite), toolLayer), 255);
            if (moustacheIndex == 1) showMarkerAt(carry(rightMoustacheSprite, centreOf(rightMoustacheSprite), toolLayer), 255);
            break;
        case 1: {
            const Size cotton = tool->getContentSize();
            // No marker for the swab: moveYaoMian() measures the distance to the antiseptic
            // itself.
            showFinger(carry(tool, Vec2(0.4f * cotton.width, 0.5f * cotton.height), toolLayer),
                       carry(antisepticSprite, centreOf(antisepticSprite), toolLayer), 10);
            break;
        }
        case 2: {
            Vec2 at;
            // Two stages want a prompt: 1 points at the bottle, 3 at the lip. In the others the
            // syringe is on its way or waiting for a tap, so the case ends without one.
            if (syringeStage == 1) {
                at = carry(bottleSprite, Vec2(bottleSprite->getContentSize().width * 0.5f, 168 * s), toolLayer);
            } else if (syringeStage == 3) {
                const float xs[3] = {22, 78, 138};
                // The three injection points along the lip line, picked by the injections already
                // made: after one, x = 78. The clamp to 2 keeps the index inside the array.
                const float x = xs[lipInjectionCount < 3 ? lipInjectionCount : 2] * s;
                at = carry(lipLineSprite, Vec2(x, lipLineSprite->getContentSize().height * 0.5f), toolLayer);
            } else {
                break;
            }
            showMarkerAt(at, 0);
            showFinger(carry(tool, centreOf(tool), toolLayer), at, 30);
            break;
        }
        case 3: {
            const Vec2 wound = carry(woundSprite, centreOf(woundSprite), toolLayer);
            // The tape's marker stays hidden but is moved all the same, because moveShaBu() tests
            // its position and glides the tape to it.
            targetMarker->setVisible(false);
            targetMarker->setPosition(wound);
            showFinger(carry(tool, centreOf(tool), toolLayer), wound, 30);
            break;
        }
        default: break;
    }
}

// --- tool states ---------------------------------------------------------------------------------

void KM_MouthOperationScene::setToolStatus(bool on, KWTouchableSprite* tool) {
    // Switching off is not handled: false or a missing tool changes nothing.
    if (!on || !tool) return;
    if (tool == tapeTool) {
        // A locked tape still lights up and pulses in its turn, but cannot be dragged; touching it
        // opens the unlock dialog through onTouchBegan().
        if (readSetting(GameKeys::MOUTH_UNLCOK_JIAOBU_KEY)) tool->setTouchEnabled(true);
        tool->setColor(kCurrentTint);
        playToolAnimation(tool);
    } else if (tool == syringeTool) {
        tool->setTouchEnabled(true);
        tool->setColor(kCurrentTint);
        playToolAnimation(tool);
        // The plunger was given the waiting tint on its own in initTool(), so it has to be lit on
        // its own too.
        if (plungerSprite) plungerSprite->setColor(kCurrentTint);
    } else if (tool == stripTool) {
        tool->setTouchEnabled(true);
        tool->setColor(kCurrentTint);
        // The pulse goes to the box, because the strip itself is transparent at rest.
        playToolAnimation(stripBoxSprite);
    } else {
        tool->setTouchEnabled(true);
        tool->setColor(kCurrentTint);
        playToolAnimation(tool);
    }
}

// Makes the node whose turn it is pulse and adds particles at its centre, carried into the tool
// layer because the node may hang elsewhere. The skip button comes back with it.
void KM_MouthOperationScene::playToolAnimation(Node* node) {
    if (!node) return;
    OperationFrame::runTurnPulse(node);
    OperationFrame::addTurnParticles(toolLayer, carry(node, centreOf(node), toolLayer));
    showSkip(true);
}

// The one place where a step is counted: it sets the flags, tells the book and starts the next
// tool. Callers must run it before they clear the tool's pointer, or the index can no longer be
// found.
void KM_MouthOperationScene::afterMovetooTarget(KWTouchableSprite* tool) {
    const int index = toolIndexOf(tool);
    // The pending flag makes a second call for the same tool do nothing, so no step is counted or
    // started twice.
    if (index < 0 || !toolPendingFlags[size_t(index)]) return;
    toolDoneFlags[size_t(index)] = true;
    toolPendingFlags[size_t(index)] = false;
    if (toolsBook) toolsBook->setHavedUsedToolItemIndex(index);
    switch (index) {
        case 0:
            setToolStatus(true, cottonTool);
            HomeShowPrompt(cottonTool);
            break;
        case 1:
            setToolStatus(true, syringeTool);
            HomeShowPrompt(syringeTool);
            break;
        case 2:
            setToolStatus(true, tapeTool);
            HomeShowPrompt(tapeTool);
            break;
        default:
            // The tape is the last tool, so the ending follows after a short pause.
            scheduleOnce(schedule_selector(KM_MouthOperationScene::allToolsFinishedCallBack), 0.2f);
            break;
    }
}

// --- drag callbacks ------------------------------------------------------------------------------

void KM_MouthOperationScene::didStartMovingSprite(KWTouchableSprite* tool) {
    // The plunger also has this scene as its delegate but is no numbered tool, so it gets -1 and
    // is ignored.
    const int index = toolIndexOf(tool);
    if (index < 0) return;
    replaceIconPicture(tool);
    // Ends a glide home or a turn pulse that is still running, since either would fight the drag.
    // A stopped pulse can leave an odd scale, hence the fixed scales set below.
    tool->stopAllActions();
    switch (index) {
        case 0:
            tool->runAction(RotateTo::create(0.2f, 0));
            tool->setOpacity(255);
            // The strip's pulse ran on the box, so it is the box that must be stopped and put back
            // to its scale of 0.8.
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
            // While dragged the tape shows the strip that will be laid; didEndMovingSprite() puts
            // the table picture back.
            tool->setTexture(std::string("mouth_tool_jb.png"));
            tool->setScale(1.0f);
            break;
        default: break;
    }
    showSkip(false);
}

// Comes in repeatedly during a drag. The step methods therefore begin with tests that let a step
// start once and ignore the moves after that.
void KM_MouthOperationScene::didMoveSprite(KWTouchableSprite* tool) {
    switch (toolIndexOf(tool)) {
        case 0: moveHanMaoTie(tool); break;
        case 1: moveYaoMian(tool); break;
        case 2: moveZhenGuan(tool); break;
        case 3: moveShaBu(tool); break;
        default: break;
    }
}

void KM_MouthOperationScene::didEndMovingSprite(KWTouchableSprite* tool) {
    const int index = toolIndexOf(tool);
    if (index < 0) return;
    removeIconPicture();
    const Vec2 home = toolHomes[size_t(index)];
    switch (index) {
        case 0:
            // Unlike the others the strip ends its way home with a callback, which makes it
            // transparent again and repeats the prompt.
            tool->runAction(Sequence::create(
                MoveTo::create(kPutBackTime, home),
                CallFuncN::create(this, callfuncN_selector(KM_MouthOperationScene::toolMoveToDeskCallBack))));
            break;
        case 1:
            // These values, and those for the syringe and the tape, repeat the rest pose in
            // kTools; change them together or the tool will lie differently after a drag.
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
    // stepRunning keeps further drag events from starting the same step again, and an index above
    // 1 means both halves are already taken.
    if (stepRunning || moustacheIndex > 1 || !reachesMarker(tool)) return;
    // The marker and the strip are both children of the tool layer, so the position can be used as
    // it is.
    const Vec2 target = targetMarker->getPosition();
    targetMarker->setVisible(false);
    tool->setTouchEnabled(false);
    stepRunning = true;
    tool->runAction(Sequence::create(
        RotateTo::create(0.2f, 0), MoveTo::create(0.3f, target),
        CallFuncN::create(this, callfuncN_selector(KM_MouthOperationScene::hanMaoTieMoveEndCallBack))));
    removeIconPicture();
}

void KM_MouthOperationScene::hanMaoTieMoveEndCallBack(Node*) {
    const float s = layoutScale;
    // Counted first, so below 1 stands for the left half and 2 for the right.
    moustacheIndex += 1;
    const Size strip = stripTool->getContentSize();
    Animation* frames = Animation::create(std::vector<std::string>{"mouth_tool_ct_1.png", "mouth_tool_ct_2.png"}, 0.2f);

    // The peeling is played by a copy on the face, not by the tool, which leaves the tool free to
    // go back for the second half while the first is still being pulled off.
    Sprite* peel = pictureOrEmpty("mouth_tool_ct_1.png");
    // The same anchor as the strip, so that placing both at one point makes them cover each other.
    // The point is carried because the background is stretched and the tool layer is not.
    peel->setAnchorPoint(stripTool->getAnchorPoint());
    peel->setPosition(carry(toolLayer, stripTool->getPosition(), backgroundPicture));
    if (moustacheIndex == 1) {
        showSkip(true);
        // The copy must be in the tree before moveInto(), which converts through its parents. As
        // its child, at -1, the moustache lies behind the strip and leaves with it.
        backgroundPicture->addChild(peel, 6);
        moveInto(leftMoustacheSprite, peel, -1);

        stripTool->setOpacity(0);
        stripTool->setPosition(toolHomes[0]);
        stripTool->setAnchorPoint(Vec2(0.50133336f, 0.52380955f));
        stripTool->setRotation(-90);
        stripTool->setTouchEnabled(true);
        // With the index now at 1 the prompt moves the marker to the right half.
        HomeShowPrompt(stripTool);
        stepRunning = false;

        const Vec2 away = carry(toolLayer, Vec2(-1.2f * strip.width, -strip.height), backgroundPicture);
        // Waits a second, shows two frames of 0.2 s and flies off, 1.6 s in all. Without frames a
        // pause of 0.4 s keeps the same timing; the cast gives both branches one type.
        peel->runAction(Sequence::create(
            DelayTime::create(1.0f), frames ? static_cast<FiniteTimeAction*>(Animate::create(frames)) : DelayTime::create(0.4f),
            MoveTo::create(0.2f, away),
            CallFuncN::create(this, callfuncN_selector(KM_MouthOperationScene::hanMao1OkCallBack))));
    } else {
        peel->setPositionY(peel->getPositionY() - 5 * s);
        // The right half slopes, so the copy is turned by 38 degrees. The moustache, now its
        // child, is turned by -38 to cancel that and keep its look.
        peel->setRotation(38);
        backgroundPicture->addChild(peel, 6);
        moveInto(rightMoustacheSprite, peel, -1);
        rightMoustacheSprite->setRotation(-38);

        stripTool->setOpacity(0);
        stripTool->setRotation(-90);
        // Both halves are in hand, so the strip stays hidden and can no longer be picked up.
        stripTool->setTouchEnabled(false);
        stepRunning = false;

        const Vec2 away = carry(toolLayer, Vec2(1.2f * designSize.width, -strip.height), backgroundPicture);
        peel->runAction(Sequence::create(
            DelayTime::create(1.0f), frames ? static_cast<FiniteTimeAction*>(Animate::create(frames)) : DelayTime::create(0.4f),
            MoveTo::create(0.2f, away),
            CallFuncN::create(this, callfuncN_selector(KM_MouthOperationScene::hanMao2OkCallBack))));
        const Size box = stripBoxSprite->getContentSize();
        // The empty box slides out past the lower left corner, clearing its place on the table.
        stripBoxSprite->runAction(MoveTo::create(0.3f, Vec2(-box.width, -box.height)));
    }
}

void KM_MouthOperationScene::hanMao1OkCallBack(Node* node) {
    // The node is the flying copy, and the moustache inside goes with it, so the pointer to that
    // half is cleared as well.
    if (node) node->removeFromParentAndCleanup(true);
    leftMoustacheSprite = nullptr;
}

void KM_MouthOperationScene::hanMao2OkCallBack(Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
    rightMoustacheSprite = nullptr;
    // Step 0 is counted here, after the second half has left the screen, and not when the strip
    // touches the lip.
    afterMovetooTarget(stripTool);
}

// --- step 1: the cotton swab -----------------------------------------------------------------

void KM_MouthOperationScene::moveYaoMian(KWTouchableSprite* tool) {
    // The swab has its own hit test instead of the marker's: less than half the swab's picture
    // width from the antiseptic's centre on both axes. A swab 200 wide reaches from under 100
    // away.
    if (toolDoneFlags[1]) return;
    const Vec2 target = carry(antisepticSprite, centreOf(antisepticSprite), toolLayer);
    const float half = tool->getContentSize().width * 0.5f;
    const Vec2 at = tool->getPosition();
    if (!(std::fabs(target.x - at.x) < half && std::fabs(target.y - at.y) < half)) return;

    // Touch is turned off so the sweep starts once and the finger no longer moves the swab.
    tool->setTouchEnabled(false);
    HomeChangePrompt();
    removeIconPicture();
    tool->setPosition(target);
    const float a = antisepticSprite->getContentSize().width;
    // With an antiseptic picture 200 wide the swab goes to -100, +100, -100 and +100 from its
    // centre. That takes 0.2 + 3 * 0.4 = 1.4 s, the same as the two fades below.
    tool->runAction(Sequence::create(
        MoveBy::create(0.2f, Vec2(-a * 0.5f, 0)), MoveBy::create(0.4f, Vec2(a, 0)), MoveBy::create(0.4f, Vec2(-a, 0)),
        MoveBy::create(0.4f, Vec2(a, 0)),
        CallFuncN::create(this, callfuncN_selector(KM_MouthOperationScene::yaoShuiYinFadeInCallBack))));
    antisepticSprite->runAction(FadeIn::create(1.4f));
    lipLineSprite->runAction(FadeTo::create(1.4f, 100));
}

void KM_MouthOperationScene::yaoShuiYinFadeInCallBack(Node* node) {
    if (!node) return;
    // At 1.2 of the width the swab is past the right edge; the bottle is called in only after
    // that.
    node->runAction(Sequence::create(
        MoveTo::create(0.3f, Vec2(1.2f * designSize.width, -node->getContentSize().height * 0.5f)),
        CallFuncN::create(this, callfuncN_selector(KM_MouthOperationScene::yaoMianMoveOutSceneCallback))));
}

void KM_MouthOperationScene::yaoMianMoveOutSceneCallback(Node*) {
    stepRunning = false;
    removeIconPicture();
    // The bottle slides in and tips over to 135 degrees; the syringe's turn begins when this has
    // ended.
    bottleSprite->runAction(Sequence::create(
        MoveTo::create(0.2f, Vec2(0.2f * designSize.width, 0.5f * designSize.height)), RotateTo::create(0.2f, 135),
        CallFuncN::create(this, callfuncN_selector(KM_MouthOperationScene::yaoPingDispalyOk))));
}

void KM_MouthOperationScene::yaoPingDispalyOk(Node*) {
    // Must be set before the prompt is asked for, because HomeShowPrompt() reads the stage to find
    // the bottle.
    syringeStage = 1;
    // This runs on each arrival of the bottle. On the first the swab is still there and its step
    // is counted, which wakes the syringe; on the two refills the swab is gone and the syringe is
    // woken directly.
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
    // syringeStage runs 0 empty, 1 bottle ready, 2 needle in the bottle, 3 filled, 4 needle at the
    // lip, 5 injecting, and round again for three injections. Dragging counts in stages 1 and 3;
    // taps on the plunger count in 2 and 4.
    if ((syringeStage != 1 && syringeStage != 3) || !reachesMarker(tool)) return;
    const Vec2 target = targetMarker->getPosition();
    targetMarker->setVisible(false);
    tool->setTouchEnabled(false);
    // Stays set through all three rounds until toolMoveOutScreenCallBack(), so it does not block
    // the syringe's own later drags, which are not tested against it.
    stepRunning = true;
    // 135 degrees matches the tipped bottle, 45 is the slant at the lip.
    tool->runAction(Sequence::create(
        MoveTo::create(0.2f, target), RotateTo::create(0.2f, syringeStage == 1 ? 135.0f : 45.0f),
        CallFuncN::create(this, callfuncN_selector(KM_MouthOperationScene::toolMoveToTargetCallback))));
    HomeChangePrompt();
    removeIconPicture();
}

// Shared landing point of the tape and the syringe; the node tells which one arrived.
void KM_MouthOperationScene::toolMoveToTargetCallback(Node* node) {
    const float s = layoutScale;
    HomeChangePrompt();
    removeIconPicture();
    if (node && node == tapeTool) {
        // A laid copy on the lip takes the place of the tape, which turns transparent. As a child
        // of the lip it sits in that node's coordinates, so the wound's position is carried there.
        Sprite* laid = pictureOrEmpty("mouth_tool_jb.png");
        laid->setAnchorPoint(tapeTool->getAnchorPoint());
        laid->setPosition(carry(woundSprite->getParent(), woundSprite->getPosition(), lipSprite));
        lipSprite->addChild(laid, 5);
        tapeTool->setOpacity(0);
        afterMovetooTarget(tapeTool);
        stepRunning = false;
        return;
    }
    if (!node || node != syringeTool) return;
    if (syringeStage == 1) {
        // Inside the bottle the syringe inherits its tilt: 135 degrees from the bottle plus 0 of
        // its own looks the same as before the move.
        moveInto(syringeTool, bottleSprite, 1);
        syringeTool->setRotation(0);
        // In the bottle's own coordinates this slides the needle 70 units along the tilted bottle;
        // drawMedicine() takes it back by the same amount.
        syringeTool->runAction(Sequence::create(
            MoveBy::create(0.3f, Vec2(0, -70 * s)),
            CallFuncN::create(this, callfuncN_selector(KM_MouthOperationScene::zhenGuanMoveToYaoPingEndCallBack))));
    } else if (syringeStage == 3) {
        // From here a tap on the plunger injects, and the arrow beside it swings by 25 units and
        // back to invite that tap.
        syringeStage = 4;
        const Size arrow = arrowPrompt->getContentSize();
        const Size plunger = plungerSprite->getContentSize();
        arrowPrompt->setVisible(true);
        arrowPrompt->setRotation(-135);
        arrowPrompt->stopAllActions();
        arrowPrompt->setPosition(carry(plungerSprite, Vec2(-arrow.width * 0.5f, plunger.height * 0.8f), toolLayer));
        arrowPrompt->runAction(RepeatForever::create(Sequence::create(
            MoveBy::create(0.3f, Vec2(-25 * s, -25 * s)), DelayTime::create(0.2f),
            MoveBy::create(0.3f, Vec2(25 * s, 25 * s)), DelayTime::create(0.2f))));
    }
}

void KM_MouthOperationScene::zhenGuanMoveToYaoPingEndCallBack(Node*) {
    const float s = layoutScale;
    // Set when the needle has arrived, so a tap during the slide draws nothing.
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

bool KM_MouthOperationScene::tapsPlunger(Touch* touch) const {
    if (!syringeTool || !plungerSprite || !plungerSprite->getParent()) return false;
    // The bounding box is given in the parent's coordinates, so the touch is converted to the
    // syringe's space. This also takes care of the tilt.
    const Vec2 point = TQUtilities::getPointInParentNode(touch, plungerSprite->getParent());
    return plungerSprite->getBoundingBox().containsPoint(point);
}

void KM_MouthOperationScene::drawMedicine() {
    const float s = layoutScale;
    // Moves the stage on at once, so a second quick tap cannot draw again.
    syringeStage = 3;
    // The plunger rises as the bottle empties and the syringe fills, all in 0.3 s. The syringe
    // waits that long before it leaves the bottle.
    plungerSprite->runAction(MoveBy::create(0.3f, Vec2(0, 128 * s)));
    bottleLiquidBar->runAction(ProgressFromTo::create(0.3f, 100, 0));
    syringeLiquidBar->runAction(ProgressFromTo::create(0.3f, 0, 100));
    syringeTool->runAction(Sequence::create(
        DelayTime::create(0.3f), MoveBy::create(0.3f, Vec2(0, 70 * s)),
        CallFuncN::create(this, callfuncN_selector(KM_MouthOperationScene::zhenGuanYaoShuiOkEndCallBack))));
    arrowPrompt->stopAllActions();
    arrowPrompt->setVisible(false);
}

void KM_MouthOperationScene::zhenGuanYaoShuiOkEndCallBack(Node*) {
    // Back to the tool layer before the bottle leaves, or the syringe would be carried off with
    // it. Scale and rotation are set again because moveInto() keeps the position alone.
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
    // Stage 5 ignores both drags and taps while the plunger goes down the 128 units it was drawn
    // up.
    syringeStage = 5;
    plungerSprite->runAction(MoveBy::create(1.0f, Vec2(0, -128 * s)));
    syringeLiquidBar->runAction(ProgressFromTo::create(1.0f, 100, 0));
    arrowPrompt->stopAllActions();
    arrowPrompt->setVisible(false);
    // The lip changes about one frame later, while the plunger is still moving.
    scheduleOnce(schedule_selector(KM_MouthOperationScene::fengChunSchedule), 1.0f / 60);
}

void KM_MouthOperationScene::fengChunSchedule(float) {
    // The count also guards the array of heights below, which has three entries.
    if (!syringeTool || lipInjectionCount >= 3) return;
    const float s = layoutScale;
    lipInjectionCount += 1;
    const int n = lipInjectionCount;
    // The lip started with picture 1, so the first injection shows picture 2 and the third picture
    // 4.
    lipSprite->setTexture(format("mouth_problem_m_%d.png", n + 1));

    const float bgH = backgroundPicture->getContentSize().height;
    // The spot sinks as the lip grows: on a background 960 high with s = 1 it goes from 410 to
    // 396, 389 and 381. Line and antiseptic follow, and with the line the next prompt.
    const float ys[3] = {564, 571, 579};
    woundSprite->setPosition(329 * s, bgH - ys[n - 1] * s);
    lipLineSprite->setPositionY(woundSprite->getPositionY());
    antisepticSprite->setPositionY(woundSprite->getPositionY());
    // The syringe hangs on another layer, so the new height is carried over; its x stays where it
    // is.
    syringeTool->setPositionY(carry(woundSprite, centreOf(woundSprite), toolLayer).y);

    if (n == 3) {
        // After the third injection the syringe leaves the screen for good instead of going home.
        syringeTool->runAction(Sequence::create(
            DelayTime::create(0.3f),
            MoveTo::create(0.3f, Vec2(1.2f * designSize.width, -syringeTool->getContentSize().height)),
            CallFuncN::create(this, callfuncN_selector(KM_MouthOperationScene::toolMoveOutScreenCallBack))));
    } else {
        // Must be 0 before the syringe reaches the table, where toolMoveToDeskCallBack() takes it
        // as the sign to fetch the bottle again.
        syringeStage = 0;
        syringeTool->runAction(Sequence::create(
            DelayTime::create(0.3f), MoveTo::create(0.3f, toolHomes[2]),
            CallFuncN::create(this, callfuncN_selector(KM_MouthOperationScene::toolMoveToDeskCallBack))));
    }
}

// --- step 3: the tape ---------------------------------------------------------------------------

void KM_MouthOperationScene::moveShaBu(KWTouchableSprite* tool) {
    // The marker was put on the wound by HomeShowPrompt() when the tape's turn began. stepRunning
    // stops repeated drag events from starting the landing twice.
    if (stepRunning || !reachesMarker(tool)) return;
    tool->setTouchEnabled(false);
    stepRunning = true;
    tool->runAction(Sequence::create(
        MoveTo::create(0.3f, targetMarker->getPosition()),
        CallFuncN::create(this, callfuncN_selector(KM_MouthOperationScene::toolMoveToTargetCallback))));
    HomeChangePrompt();
    removeIconPicture();
    // Laying the tape leads straight into the ending, so the book is closed and the bar's buttons
    // are switched off before it begins.
    if (toolsBook) toolsBook->setBookIsOpen(false);
    if (toolBar) toolBar->setAllButtonTouchEnable(false);
}

// --- shared arrivals ------------------------------------------------------------------------------

void KM_MouthOperationScene::toolMoveToDeskCallBack(Node* node) {
    if (node && node == stripTool) {
        stripTool->setRotation(-90);
        stripTool->setTouchEnabled(true);
        stripTool->setOpacity(0);
        stepRunning = false;
        // Asks for the next half as long as one is left; a strip dropped short of the marker gets
        // its prompt again this way.
        if (moustacheIndex < 2) HomeShowPrompt(stripTool);
        showSkip(true);
        return;
    }
    if (!node || node != syringeTool) return;
    syringeTool->setScale(0.6f);
    syringeTool->setRotation(165);
    // The bottle is off the screen whenever the syringe lands here, so refilling it is not seen.
    bottleLiquidBar->setPercentage(100);
    // Stage 3 means a filled syringe, which is offered again for the lip. Stage 0 means an empty
    // one after the first or second injection, so the bottle is brought back first.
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
    // Cleared before the tape gets its turn, because moveShaBu() refuses to work while it is set.
    stepRunning = false;
    // Counted while the pointer is still valid. Removing the syringe then takes the plunger and
    // the liquid with it, so all three pointers are cleared.
    afterMovetooTarget(syringeTool);
    syringeTool->removeFromParentAndCleanup(true);
    syringeTool = nullptr;
    plungerSprite = nullptr;
    syringeLiquidBar = nullptr;
}

// Finishing the last tool takes the same path as the bar's next button.
void KM_MouthOperationScene::allToolsFinishedCallBack(float) { onToolBarClickNextCoins(); }

// --- the scene layer's touches ------------------------------------------------------------------

bool KM_MouthOperationScene::onTouchBegan(Touch* touch, Event*) {
    if (!touch) return true;
    // A locked tape takes no touches itself, so this layer tests for it, whichever step is
    // running.
    if (tapeTool && !OperationFrame::isUnlocked(GameKeys::MOUTH_UNLCOK_JIAOBU_KEY) &&
        OperationFrame::touchHits(touch, tapeTool))
        OperationFrame::openUnlockDialog(kUnlockPriceGems, "ui_js_27.png", 0, this);
    // A single tap cannot both draw and inject: the branches exclude each other, and drawing
    // leaves stage 3, which takes no taps.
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
    // Skipping goes straight to the congratulations, without balloons, and leaves finished at
    // false, which leaveOperation() receives at the end.
    finished = false;
    GameSharedService::getGameInstance()->setIsPassLevelThird(true, 1);
    OperationFrame::openCongratulations(true, this);
}

// The full ending runs in a chain: balloons, then CheerfulBalloonActionEnd() opens the
// congratulations, their OK shows the book, and the book's end calls onAllToolsHavedUsed(), which
// leaves the scene.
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
    // A purchase made before the tape's turn only hides the lock here; setToolStatus() reads the
    // stored unlock later and enables the tape then.
    if (tapeTool && !toolPendingFlags[2] && toolPendingFlags[3] && !stepRunning) tapeTool->setTouchEnabled(true);
    // Stored before the notification goes out, so a listener that reads the setting finds the new
    // state.
    OperationFrame::storeUnlocked(GameKeys::MOUTH_UNLCOK_JIAOBU_KEY);
    NotificationCenter::instance().postNotification(GameNotifications::NOTIFICATION_COINS_NUM_CHANGE);
}

void KM_MouthOperationScene::onToolClosePurchaseCoins() {}

void KM_MouthOperationScene::closeCongratulationsAlert() {}

void KM_MouthOperationScene::okCongratulationsAlert() {
    // Without a book nothing happens here, and the call that leaves the scene comes from the book.
    if (toolsBook) toolsBook->showDialog(true);
}

void KM_MouthOperationScene::CheerfulBalloonActionEnd() {
    OperationFrame::openCongratulations(false, this);
}

void KM_MouthOperationScene::onAllToolsHavedUsed() {
    // The book's close button can be pressed again while the next scene is pending.
    if (leaving) return;
    // Set before leaving, so that a second press finds it and stops at the test above.
    leaving = true;
    OperationFrame::leaveOperation(finished);
}
