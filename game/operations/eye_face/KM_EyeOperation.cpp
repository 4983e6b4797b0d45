// The eye operation: five tools on a close-up of the eye, the two sweeping tools drawn along
// one line, the last tool locked behind gems; the ending runs through the tools book.
#include "game/operations/eye_face/KM_EyeOperation.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "game/app/AppGlobals.h"
#include "game/app/GameRefArray.h"
#include "game/app/GameSettingsKeys.h"
#include "game/app/GameSharedService.h"
#include "game/app/QXAD.h"
#include "game/dialogs/UI_GameToolsResultDialog.h"
#include "game/operations/OperationFrame.h"
#include "game/ui/TQUtilities.h"

using namespace engine;

namespace {

using OperationFrame::ToolEntry;
// Runs a treatment as a chain of five dragged tools, where finishing one switches on the next. A
// drag passes through didStartMovingSprite, didMoveSprite and didEndMovingSprite; when the tool
// reaches its target, an action sequence or a sweep takes over, and the way home ends in
// toolsMoveToDeskCallback, which either resets the tool or credits the step. The flag stepRunning
// shuts out drags while a sequence plays, and laserStage and ointmentStage mark a sweep in
// progress. A done flag must be set before its tool goes home, because the callback decides by it.
// After the last tool come balloons, congratulations, the tools book and then the exit.
constexpr int kToolZ = KM_EyeOperation::kToolZ;

// Row i is tool i, built in this order, each with its book record. The tools stand on the
// table's edge; the ointment, scissors and lashes lie transparent above the pictures that
// stand for them, the lashes on their box.
const std::vector<OperationFrame::ToolSpec> kTools = {
    {"eye_ui_mhq.png", {0.5f, 0.5f}, kToolZ, 1, 0, false, ToolEntry::kAtHome, {0.10f, 0}, "tst_ts_10.png",
     "ui_js_1.png", 20, 0.5f},
    {"eye_ui_jgd.png", {0, 1}, kToolZ, 1, 0, true, ToolEntry::kAtHome, {0.15f, 0}, "tst_ts_11.png", "ui_js_14.png",
     20, 1.0f},
    {"nose_tool_yg.png", {0.5f, 1}, kToolZ, 1, 0, false, ToolEntry::kAtHome, {0.45f, 0}, "tst_ts_12.png",
     "ui_js_7.png", 20, 1.0f},
    {"eye_tool_jd_1.png", {0.5f, 0.643f}, kToolZ, 1, 0, false, ToolEntry::kAtHome, {0.65f, 0}, "tst_ts_13.png",
     "ui_js_15.png", 40, 0.4f},
    {"eye_problem_jm_3.png", {0.5f, 0.5f}, kToolZ, 1, 0, false, ToolEntry::kPlacedByScene, {}, "tst_ts_14.png",
     "ui_js_16.png", 100},
};
// Scene z order of the eight sub-layers, in the order they are added.
constexpr int kAdLayer = 1, kTipLayer = 2, kBarLayer = 3, kToolLayer = 7;
// Time for a tool's way home, shared by dropped tools and finished steps so both look alike.
constexpr float kPutBackSeconds = 0.2f;

// Makes an empty bar that grows from its left edge to the right. sweepMove depends on this
// direction, since it measures the tool's distance from the bar's left end. Null when the picture
// or the timer cannot be made.
ProgressTimer* makeBar(const char* file) {
    Sprite* sprite = Sprite::create(std::string(file));
    if (!sprite) return nullptr;
    ProgressTimer* bar = ProgressTimer::create(sprite);
    if (!bar) return nullptr;
    bar->setType(ProgressTimer::Type::Bar);
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(0);
    return bar;
}

}  // namespace

// --- creation --------------------------------------------------------------------------------

Scene* KM_EyeOperation::scene() {
    // Textures no longer in use are released before this scene loads its own large pictures, which
    // keeps the peak of memory lower.
    TextureCache::instance().removeUnusedTextures();
    Scene* result = Scene::create();
    if (!result) return nullptr;
    KM_EyeOperation* layer = create();
    if (!layer) {
        logError("KM_EyeOperation: the scene layer could not be built");
        // The caller still gets a valid, empty scene to run.
        return result;
    }
    result->addChild(layer, 3);
    // The sub-layers become children of the scene here, with one z per index. The bar layer gets
    // 20 and the layer that holds the tools book gets 19, so the bar stays above the book; tips
    // are at 18 and the tools at 10.
    layer->subLayers.handTo(result, {10, 19, 18, 20, 9, 9, 8, 10});
    return result;
}

KM_EyeOperation* KM_EyeOperation::create() { return createAutoreleased<KM_EyeOperation>(); }

KM_EyeOperation::~KM_EyeOperation() = default;

// The order matters: the sub-layers come first because the other parts are added to them, the
// flags are sized before isLashesTurn indexes them, and initPeople makes the laser bar that the
// finger prompt is measured from.
bool KM_EyeOperation::init() {
    if (!TQIAPScene::init()) return false;
    QXAD::logFlurryEvent("KM_EyeOperation");
    QXAD::showInmobi();

    finished = false;
    stepRunning = false;
    designSize = kSizeDevice;
    layoutScale = 1.0f;
    subLayers.make(8);
    adLayer = subLayers.at(kAdLayer);
    tipLayer = subLayers.at(kTipLayer);
    barLayer = subLayers.at(kBarLayer);
    toolLayer = subLayers.at(kToolLayer);
    toolDoneFlags.assign(kToolCount, false);
    toolCreditedFlags.assign(kToolCount, false);
    // Cleared first so that the names line up with the tool indices, which replaceIconPicture uses
    // to look them up.
    tipNames.clear();
    for (const OperationFrame::ToolSpec& row : kTools) tipNames.emplace_back(row.tip);

    adStrip = OperationFrame::addAdStrip(adLayer, "ui_ad.png", 1, designSize);

    initPeople();
    initTools();

    const float H = designSize.height;
    // The finger shows the direction of the sweep, so it exists only together with the laser bar
    // whose upper corners give its path.
    if (laserBar && (fingerPrompt = Sprite::create(std::string("ui_shouzhi.png")))) {
        const Size bar = laserBar->getContentSize();
        const Size finger = fingerPrompt->getContentSize();
        // Offsets the finger from the line: a picture of 80 by 100 is moved by (40, -10).
        const Vec2 shift(0.5f * finger.width, -0.1f * finger.height);
        const Vec2 p0 = OperationFrame::convertPoint(laserBar, Vec2(0, bar.height), toolLayer) + shift;
        const Vec2 p1 = OperationFrame::convertPoint(laserBar, Vec2(bar.width, bar.height), toolLayer) + shift;
        fingerPrompt->setRotation(0);
        fingerPrompt->setPosition(p0);
        fingerPrompt->setVisible(false);
        toolLayer->addChild(fingerPrompt, 300);
        // One round lasts 1.45 s: tilt, pause, glide to the right end, pause, jump back, pause.
        // The RotateTo back to 0 undoes the tilt, so the angle does not add up over the rounds.
        // The loop runs while the finger is hidden; startSweep just makes it visible.
        fingerPrompt->runAction(RepeatForever::create(Sequence::create(
            RotateBy::create(0.2f, -45), DelayTime::create(0.1f), MoveTo::create(0.6f, p1), DelayTime::create(0.3f),
            Spawn::create(RotateTo::create(0.05f, 0), MoveTo::create(0.05f, p0)), DelayTime::create(0.2f))));
    }

    miniGameButton = addMiniGameButton(adLayer);
    // Stays 0 without a gift button, and the tools book then starts at the left edge.
    float buttonWidth = 0;
    if (miniGameButton && miniGameButton->getParent()) {
        buttonWidth = miniGameButton->getContentSize().width;
        // The menu is placed, not the button. With a width of 100 its x is 50, which puts the
        // button against the left edge.
        miniGameButton->getParent()->setPosition(0.5f * buttonWidth, 0.6f * H);
    }

    toolRecords = OperationFrame::makeToolRecords(kTools);
    toolsBook = UI_GameToolsResultDialog::AddToolsResultDialogToParentNode(adLayer, Vec2(buttonWidth, 0.72f * H),
                                                                          toolRecords.get());
    if (toolsBook) toolsBook->setGameToolsResultDialogDelegate(this);

    toolBar = KM_CommonTopToolBarLayer::create(this, true);
    if (toolBar) barLayer->addChild(toolBar, 13);

    setTouchMode(TouchMode::OneByOne);
    // The layer takes touches itself for the sake of the locked lashes; see onTouchBegan.
    setTouchEnabled(true);
    return true;
}

// Turns a point measured from the top left of a 960 high background into the face's own
// coordinates. At scale 1, (340, 462) becomes (340, 498) counted from the bottom and is then
// converted. Both sprites must exist and the face must already hang on the background, or the
// conversion has no common tree.
Vec2 KM_EyeOperation::backgroundPointOnFace(float x, float y) const {
    const float s = layoutScale;
    return OperationFrame::convertPoint(backgroundSprite, Vec2(x * s, (960 - y) * s), faceSprite);
}

// Builds the close-up as a tree: the background on the tool layer, the face on the background, and
// the parts that the steps change on the face. Moving or scaling the background therefore carries
// the whole patient along.
void KM_EyeOperation::initPeople() {
    const float W = designSize.width;
    const float s = layoutScale;
    const int p = GameSharedService::getGameInstance()->getPeopleIndex();

    backgroundSprite = Sprite::create(std::string("ui_eye.jpg"));
    if (!backgroundSprite) {
        // Everything of the patient hangs on the background; an empty node keeps the tree whole.
        backgroundSprite = Sprite::create();
    }
    backgroundSprite->setAnchorPoint(Vec2(0.5f, 0));
    backgroundSprite->setPosition(W / 2, 0);
    // Scaled to the screen as a whole; the face and its parts inherit this, so their positions
    // stay in picture units.
    backgroundSprite->setScale(TQUtilities::calculateFillScaleTimes(backgroundSprite->getContentSize()));
    toolLayer->addChild(backgroundSprite, 1);

    faceSprite = Sprite::create(format("ui_eye_p%d.png", p));
    // An empty node stands in for a missing face, since the parts below are added to it without a
    // check.
    if (!faceSprite) faceSprite = Sprite::create();
    faceSprite->setPosition(326 * s, 536 * s);
    backgroundSprite->addChild(faceSprite, 0);

    // Taken after the face was attached, because the conversion runs through its place in the
    // tree.
    const Vec2 eyePoint = backgroundPointOnFace(340, 462);
    const Vec2 linePoint = backgroundPointOnFace(300, 432) + Vec2(0, 4 * s);

    if ((sypSprite = Sprite::create(std::string("eye_problem_syp.png")))) {
        sypSprite->setPosition(eyePoint + Vec2(0, 4 * s));
        // Starts transparent under dypSprite; the end of the ointment step hides that one and
        // shows this one.
        sypSprite->setOpacity(0);
        faceSprite->addChild(sypSprite, 0);
    }
    if ((dypSprite = Sprite::create(std::string("eye_problem_dyp.png")))) {
        dypSprite->setPosition(eyePoint);
        faceSprite->addChild(dypSprite, 1);
    }
    if ((lineSprite = Sprite::create(std::string("eye_problem_xx.png")))) {
        lineSprite->setPosition(linePoint);
        faceSprite->addChild(lineSprite, 2);
    }
    if ((laserBar = makeBar("eye_problem_jg.png"))) {
        // Both bars lie exactly on the line picture, so their filling seems to draw over it.
        laserBar->setPosition(linePoint);
        faceSprite->addChild(laserBar, 2);
    }
    if ((ointmentBar = makeBar("eye_problem_yg.png"))) {
        ointmentBar->setPosition(linePoint);
        faceSprite->addChild(ointmentBar, 2);
    }
    if ((antisepticSprite = Sprite::create(std::string("eye_problem_zys.png")))) {
        antisepticSprite->setPosition(backgroundPointOnFace(280, 432));
        // Transparent until the cotton step, but its bounding box serves from the start as the
        // target area for the cotton, laser, ointment and scissors. Moving or resizing it changes
        // where those four tools take effect.
        antisepticSprite->setOpacity(0);
        faceSprite->addChild(antisepticSprite, 3);
    }
    if ((lashesSprite = Sprite::create(std::string("eye_problem_jm_1.png")))) {
        lashesSprite->setPosition(eyePoint + Vec2(-4 * s, 4 * s));
        // The highest z on the face, above the line, the bars and the arrow.
        faceSprite->addChild(lashesSprite, 6);
    }
    if ((arrowSprite = Sprite::create(std::string("ui_jt.png")))) {
        arrowSprite->setAnchorPoint(Vec2(0, 0));
        arrowSprite->setPosition(110 * s, 170 * s);
        arrowSprite->setOpacity(100);
        arrowSprite->setVisible(false);
        faceSprite->addChild(arrowSprite, 5);
        // Pulses between opacity 100 and 255 once a second, also while hidden; the drag methods
        // just switch its visibility.
        arrowSprite->runAction(
            RepeatForever::create(Sequence::create(FadeTo::create(0.5f, 255), FadeTo::create(0.5f, 100))));
    }
}

// Lays the table, the resting pictures and the five tools, then gives the first turn to the
// cotton. It fills the tool members, toolHomes and toolList by index, which the drag methods rely
// on.
void KM_EyeOperation::initTools() {
    const float W = designSize.width;
    toolList = GameRefArray::create();
    toolHomes.assign(kToolCount, Vec2());

    if ((deskSprite = Sprite::create(std::string("ui_table.jpg")))) {
        deskSprite->setAnchorPoint(Vec2(0, 0));
        deskSprite->setPosition(0, 0);
        const float width = deskSprite->getContentSize().width;
        // The check avoids a division by zero for a picture without width. A picture 320 wide on a
        // 640 wide screen is stretched by 2.
        if (width > 0) deskSprite->setScaleX(W / width);
        toolLayer->addChild(deskSprite, 3);
    }

    auto tablePicture = [this](const char* file, const Vec2& anchor, float x, float heightShare) -> Sprite* {
        Sprite* picture = Sprite::create(std::string(file));
        if (!picture) return nullptr;
        picture->setAnchorPoint(anchor);
        // The share of the height matches the anchor's y, so the picture stands on the lower edge
        // of the layer: one 150 high with anchor y 1 is placed at y 150, with anchor y 0.5 at y
        // 75.
        picture->setPosition(x, heightShare * picture->getContentSize().height);
        picture->setColor(OperationFrame::kWaitingTint);
        toolLayer->addChild(picture, kToolZ);
        return picture;
    };
    // The pictures a transparent tool lies on go down just before it.
    auto layTablePicture = [&](int row) {
        if (row == kOintment) {
            ointmentTable = tablePicture("eye_ui_yg.png", Vec2(0.5f, 1), 0.45f * W, 1.0f);
        } else if (row == kScissors) {
            scissorsTable = tablePicture("eye_ui_ssd.png", Vec2(0.5f, 0.5f), 0.65f * W, 0.5f);
        } else if (row == kLashes) {
            lashesBox = tablePicture("eye_ui_jjm.png", Vec2(0.5f, 0.5f), 0.88f * W, 0.5f);
            if (lashesBox && (lockSprite = Sprite::create(std::string(OperationFrame::kLockPicture)))) {
                lockSprite->setPosition(OperationFrame::centreOf(lashesBox));
                lashesBox->addChild(lockSprite, 1);
            }
            // The strip is a separate picture so that it can vanish from the box while the lashes
            // are being dragged.
            if ((lashesStrip = Sprite::create(std::string("eye_ui_jjm_2.png")))) {
                lashesStrip->setPosition(lashesBox ? lashesBox->getPosition() : Vec2(0.88f * W, 0));
                toolLayer->addChild(lashesStrip, kToolZ);
            }
        }
    };
    // The callback is handed over so that each resting picture is laid just before its tool.
    const std::vector<OperationFrame::BuiltTool> built =
        OperationFrame::buildTools(kTools, toolLayer, this, designSize, {}, "KM_EyeOperation", layTablePicture);
    engine::WeakNodePtr<KWTouchableSprite>* members[kToolCount] = {&cottonTool, &laserTool, &ointmentTool,
                                                                   &scissorsTool, &lashesTool};
    // Needs one built tool for each index below kToolCount, so the rows of kTools, the member list
    // and the tool constants must keep the same order and length.
    for (int i = 0; i < kToolCount; ++i) {
        KWTouchableSprite* tool = built[i].sprite;
        *members[i] = tool;
        // The tag carries the index; indexOf reads it back when a drag or an action reports a
        // node.
        tool->setTag(kToolTagBase + i);
        toolHomes[i] = built[i].home;
        toolList->addObject(tool);
    }
    // The cotton has the first turn. Later tools are switched on in toolsMoveToDeskCallback, each
    // after the step before it.
    cottonTool->setTouchEnabled(true);
    // These three have resting pictures on the table, so the tools stay unseen until
    // didStartMovingSprite shows them. Opacity 0 rather than setVisible leaves them as nodes that
    // are merely transparent.
    for (KWTouchableSprite* transparent : {ointmentTool, scissorsTool, lashesTool}) transparent->setOpacity(0);
    // The scene places this tool itself, so the home taken from buildTools is replaced by the
    // box's position, or by a fixed point without a box.
    toolHomes[kLashes] = lashesBox ? lashesBox->getPosition() : Vec2(0.88f * W, 0);
    lashesTool->setPosition(toolHomes[kLashes]);

    if ((scissorsBlade = Sprite::create(std::string("eye_tool_jd_2.png")))) {
        const Size size = scissorsTool->getContentSize();
        // Anchor and position use the same fractions as the scissors' own anchor, so both halves
        // turn about one point. For a picture 200 high that point is at y 128.6.
        scissorsBlade->setAnchorPoint(Vec2(0.5f, 0.643f));
        scissorsBlade->setPosition(0.5f * size.width, 0.643f * size.height);
        scissorsBlade->setOpacity(0);
        scissorsTool->addChild(scissorsBlade, -1);
    }

    playToolAnimation(cottonTool);
}

// The unlock is read again each time the scene is entered, so one stored in the meantime takes
// effect. The lashes still wait for their turn after the scissors.
void KM_EyeOperation::onEnter() {
    TQIAPScene::onEnter();
    QXAD::showInmobi();
    if (OperationFrame::isUnlocked(GameKeys::unlock_yanjiemao)) {
        if (lockSprite) lockSprite->setVisible(false);
        if (lashesTool && isLashesTurn()) lashesTool->setTouchEnabled(true);
    }
}

void KM_EyeOperation::onExit() { TQIAPScene::onExit(); }

// --- helpers ---------------------------------------------------------------------------------

KWTouchableSprite* KM_EyeOperation::getTool(int index) const {
    switch (index) {
        case kCotton: return cottonTool;
        case kLaser: return laserTool;
        case kOintment: return ointmentTool;
        case kScissors: return scissorsTool;
        case kLashes: return lashesTool;
        default: return nullptr;
    }
}

// The picture the player sees on the table for a tool. The cotton and the laser have no separate
// resting picture, so they stand for themselves.
Sprite* KM_EyeOperation::getTablePicture(int index) const {
    switch (index) {
        case kOintment: return ointmentTable;
        case kScissors: return scissorsTable;
        case kLashes: return lashesBox;
        default: return getTool(index);
    }
}

Vec2 KM_EyeOperation::getToolHome(int index) const {
    return OperationFrame::entryOr(toolHomes, index);
}

bool KM_EyeOperation::isToolDone(int index) const {
    return OperationFrame::entryOr(toolDoneFlags, index);
}

// Finds a tool's index from its tag and then checks that the member of that index is this very
// node. A node with a matching tag that is not the tool gives -1, as do null and tags out of
// range.
int KM_EyeOperation::indexOf(const Node* tool) const {
    if (!tool) return -1;
    const int index = tool->getTag() - kToolTagBase;
    return index >= 0 && index < kToolCount && getTool(index) == tool ? index : -1;
}

// Indexes the flags directly, so init must have sized them first.
bool KM_EyeOperation::isLashesTurn() const { return toolDoneFlags[kScissors] && !toolDoneFlags[kLashes]; }

void KM_EyeOperation::showSkip(bool show) {
    if (toolBar) toolBar->showSkipButton(show);
}

// Brings a resting picture back after a drag. Stopping its actions can leave it at a scale in
// mid-animation, so the scale is set back to 1.
void KM_EyeOperation::showTablePicture(Sprite* picture) {
    if (!picture) return;
    picture->stopAllActions();
    picture->setScale(1);
    picture->setVisible(true);
}

void KM_EyeOperation::playToolAnimation(Node* tool) { OperationFrame::playToolAnimation(tool); }

// Shows the hint for the held tool at the right edge: on a screen 640 wide, a tip 200 wide is
// centred at x 540. An unknown node shows nothing.
void KM_EyeOperation::replaceIconPicture(KWTouchableSprite* tool) {
    const int index = indexOf(tool);
    if (index < 0) return;
    const float W = designSize.width;
    const float H = designSize.height;
    OperationFrame::showTip(tipPicture, tipLayer, tipNames[index],
                            [W, H](const Size& tip) { return Vec2(W - 0.5f * tip.width, 0.75f * H); }, 0.3f);
}

void KM_EyeOperation::removeIconPicture() { OperationFrame::removeTip(tipPicture); }

// --- the layer's own touches: the locked lashes ------------------------------------------------

bool KM_EyeOperation::onTouchBegan(Touch* touch, Event*) {
    if (!stepRunning && lashesTool && !OperationFrame::isUnlocked(GameKeys::unlock_yanjiemao) &&
        OperationFrame::touchHits(touch, lashesTool)) {
        OperationFrame::openUnlockDialog(kUnlockPriceGems, "ui_js_28.png", lashesTool->getTag(), this);
    }
    return true;
}

void KM_EyeOperation::onTouchMoved(Touch*, Event*) {}
void KM_EyeOperation::onTouchEnded(Touch*, Event*) {}
void KM_EyeOperation::onTouchCancelled(Touch*, Event*) {}

// --- the drag ----------------------------------------------------------------------------------

void KM_EyeOperation::didStartMovingSprite(KWTouchableSprite* tool) {
    if (stepRunning) return;
    const int index = indexOf(tool);
    if (index < 0) return;
    const float s = layoutScale;
    switch (index) {
        case kOintment:
            tool->setOpacity(255);
            if (ointmentTable) ointmentTable->setVisible(false);
            tool->setRotation(-135);
            // Together with the turn, the tube is lowered by a fifth of its height: 20 units for
            // one 100 high.
            tool->setPositionY(tool->getPositionY() - 0.2f * tool->getContentSize().height);
            break;
        case kScissors:
            tool->setOpacity(255);
            if (scissorsBlade) scissorsBlade->setOpacity(255);
            if (scissorsTable) scissorsTable->setVisible(false);
            break;
        case kLashes:
            tool->setOpacity(255);
            if (lashesStrip) lashesStrip->setVisible(false);
            break;
        case kLaser:
            // The beam is a child of the laser, so it follows the drag and goes when the laser's
            // children are removed.
            if (Sprite* beam = Sprite::create(std::string("eye_tool_jgd_4.png"))) {
                beam->setAnchorPoint(Vec2(0.93f, 0.16f));
                beam->setPosition(44 * s, 208 * s);
                beam->setRotation(-60);
                tool->addChild(beam, -1);
                if (Animation* shine = Animation::create(
                        std::vector<std::string>{"eye_tool_jgd_4.png", "eye_tool_jgd_5.png"}, 0.1f)) {
                    // Without this the animation would put back the first picture at the end of
                    // each round.
                    shine->setRestoreOriginalFrame(false);
                    beam->runAction(RepeatForever::create(Animate::create(shine)));
                }
            }
            break;
        default:
            break;
    }
    if (arrowSprite) {
        arrowSprite->setPosition(296 * s, 266 * s);
        arrowSprite->setVisible(true);
    }
    // Ends the attention animation, whose last scale would otherwise stay on the held tool.
    tool->stopAllActions();
    tool->setScale(1);
    if (tool->getParent()) tool->getParent()->reorderChild(tool, kHeldToolZ);
    replaceIconPicture(tool);
    // Skipping is not offered while a tool is held; toolsMoveToDeskCallback brings the button
    // back.
    showSkip(false);
}

// Ties the held tool to the line and fills the bar up to it. It answers true once the bar is full.
// The tool can only advance to the right, and its height is set here and not by the finger, so it
// seems to follow the lid's curve.
bool KM_EyeOperation::sweepMove(KWTouchableSprite* tool, Sweep& sweep, ProgressTimer* bar, float lowerBy) {
    if (!bar) return false;
    const float s = layoutScale;
    // A move to the left is undone by going back to the furthest x reached so far.
    if (tool->getPositionX() < sweep.lastX) tool->setPositionX(sweep.lastX);
    sweep.lastX = tool->getPositionX();
    // The fill runs from the line's left end to the tool, so it follows the tool whatever the
    // screen's shape or where on the line the tool was put down.
    const float width = bar->getContentSize().width;
    const float along = OperationFrame::positionIn(tool, bar).x;
    // For a bar 400 wide, a tool at 100 gives 25 percent. Positions beyond either end are clamped,
    // and a bar without width counts as full, which avoids a division by zero.
    const float percent = width > 0 ? std::clamp(along / width * 100, 0.0f, 100.0f) : 100;
    tool->setPositionY(sweep.heldPoint.y);
    if (percent != 0) {
        const int whole = static_cast<int>(std::floor(percent));
        // Moves within the same whole percent change nothing, so the small shift in height below
        // happens at most once per percent, however many move events arrive.
        if (whole <= sweep.lastPercent) return false;
        bar->setPercentage(percent);
        sweep.lastPercent = whole;
        // Each accepted step lowers the tool in the first half and raises it by 0.1 in the second.
        // With lowerBy 0.4, fifty single steps sink it by 20 units at scale 1; a quick drag skips
        // percents and sinks it less.
        tool->setPositionY(percent <= 50 ? sweep.heldPoint.y - lowerBy * s : sweep.heldPoint.y + 0.1f * s);
        sweep.heldPoint = tool->getPosition();
    }
    // Fullness is read from the bar: a tool at 99.6 percent is not done, and the clamp yields
    // exactly 100 once it reaches the right end.
    if (bar->getPercentage() < 100) return false;
    bar->setPercentage(100);
    return true;
}

// Resets the sweep to its starting point and shows the finger. It is called while the tool is
// still gliding there, which is harmless because stepRunning holds back didMoveSprite until the
// tool arrives.
void KM_EyeOperation::startSweep(Sweep& sweep, const Vec2& start) {
    sweep.startX = start.x;
    sweep.lastX = start.x;
    sweep.heldPoint = start;
    sweep.lastPercent = 0;
    if (fingerPrompt) fingerPrompt->setVisible(true);
}

void KM_EyeOperation::finishSweepStep(KWTouchableSprite* tool) {
    tool->setTouchEnabled(false);
    if (fingerPrompt) fingerPrompt->setVisible(false);
    tool->stopAllActions();
}

// Tests whether the dragged tool has reached its target and starts its step. Each step turns the
// tool's touch off first; the laser and ointment get it back for their sweep, and the later moves
// then go to sweepMove.
void KM_EyeOperation::didMoveSprite(KWTouchableSprite* tool) {
    if (stepRunning) return;
    const int index = indexOf(tool);
    if (index < 0 || !faceSprite) return;
    const float s = layoutScale;
    // In the face's coordinates, the same space as the bounding boxes of its children, so the two
    // can be compared directly.
    const Vec2 P = OperationFrame::positionIn(tool, faceSprite);
    auto inBox = [&P](const Sprite* target) { return target && target->getBoundingBox().containsPoint(P); };
    const Vec2 home = toolHomes[index];
    // The way home for steps that end here; the callback at its end credits the tool.
    auto goHome = [this, tool, home](float seconds) {
        tool->runAction(Sequence::create(MoveTo::create(seconds, home),
                                         CallFuncN::create([this](Node* node) { toolsMoveToDeskCallback(node); })));
    };

    switch (index) {
        case kCotton: {
            // An opacity of 221 or more means that the antiseptic is already painted, so the wipe
            // does not start again.
            if (!antisepticSprite || antisepticSprite->getOpacity() >= 221 || !inBox(antisepticSprite)) return;
            if (arrowSprite) arrowSprite->setVisible(false);
            tool->setTouchEnabled(false);
            stepRunning = true;
            const Vec2 A = OperationFrame::convertPoint(antisepticSprite, Vec2(72 * s, 85 * s), toolLayer);
            const Vec2 B = OperationFrame::convertPoint(antisepticSprite, Vec2(290 * s, 90 * s), toolLayer);
            // Two strokes there and back take 0.1 + 4 x 0.2 = 0.9 s, the same as the antiseptic's
            // 0.1 s delay and 0.8 s fade, so the colour is full when the wiping stops.
            tool->runAction(Sequence::create(MoveTo::create(0.1f, A), MoveTo::create(0.2f, B), MoveTo::create(0.2f, A),
                                             MoveTo::create(0.2f, B), MoveTo::create(0.2f, A),
                                             CallFunc::create([this] { yaomianMoveEnd(); })));
            antisepticSprite->runAction(Sequence::create(DelayTime::create(0.1f), FadeTo::create(0.8f, 255)));
            return;
        }
        case kLaser: {
            // Stage 0 is the approach: on contact the laser turns and glides to the left end of
            // the line. jiguangToolMoveToTarget then sets stage 1, and from there the moves belong
            // to the sweep.
            if (laserStage == 0) {
                if (!inBox(antisepticSprite) || !dypSprite) return;
                stepRunning = true;
                if (arrowSprite) arrowSprite->setVisible(false);
                tool->setTouchEnabled(false);
                const Vec2 T = OperationFrame::convertPoint(dypSprite, Vec2(100 * s, 200 * s), toolLayer);
                tool->runAction(Sequence::create(Spawn::create(RotateTo::create(0.1f, -20), MoveTo::create(0.1f, T)),
                                                 CallFunc::create([this] { jiguangToolMoveToTarget(); })));
                startSweep(laserSweep, T);
                return;
            }
            if (!sweepMove(tool, laserSweep, laserBar, 0.4f)) return;
            finishSweepStep(tool);
            // Set before the way home starts. laserStage stays 1 until the laser has arrived, so
            // letting go in between does not make didEndMovingSprite start a second move.
            toolDoneFlags[kLaser] = true;
            tool->removeAllChildrenWithCleanup(true);
            tool->setRotation(0);
            goHome(kPutBackSeconds);
            return;
        }
        case kOintment: {
            // The same two stages as the laser, with yaogaoToolMoveToTarget opening the sweep.
            if (ointmentStage == 0) {
                if (!inBox(antisepticSprite) || !lineSprite) return;
                stepRunning = true;
                if (arrowSprite) arrowSprite->setVisible(false);
                tool->setTouchEnabled(false);
                const Vec2 T = OperationFrame::convertPoint(lineSprite, Vec2(40 * s, 60 * s), toolLayer);
                tool->runAction(Sequence::create(MoveTo::create(0.2f, T),
                                                 CallFunc::create([this] { yaogaoToolMoveToTarget(); })));
                startSweep(ointmentSweep, T);
                return;
            }
            if (!sweepMove(tool, ointmentSweep, ointmentBar, 0.2f)) return;
            finishSweepStep(tool);
            // The treated look replaces the untreated one: dypSprite and the line go, and
            // sypSprite, which was transparent, appears.
            if (dypSprite) dypSprite->setVisible(false);
            if (sypSprite) sypSprite->setOpacity(255);
            if (lineSprite) lineSprite->setVisible(false);
            if (laserBar) laserBar->runAction(FadeOut::create(2.5f));
            // The ointment stays for 2 s and fades in the third, so it outlasts the laser line,
            // which is gone after 2.5 s.
            if (ointmentBar) ointmentBar->runAction(Sequence::create(DelayTime::create(2.0f), FadeOut::create(1.0f)));
            toolDoneFlags[kOintment] = true;
            tool->runAction(Sequence::create(
                Spawn::create(MoveTo::create(kPutBackSeconds, home), RotateTo::create(kPutBackSeconds, 0)),
                CallFuncN::create([this](Node* node) { toolsMoveToDeskCallback(node); })));
            return;
        }
        case kScissors: {
            if (!inBox(antisepticSprite)) return;
            stepRunning = true;
            if (arrowSprite) arrowSprite->setVisible(false);
            tool->setTouchEnabled(false);
            const Vec2 A = OperationFrame::convertPoint(faceSprite, Vec2(140 * s, 156 * s), toolLayer);
            const Vec2 B = OperationFrame::convertPoint(faceSprite, Vec2(288 * s, 130 * s), toolLayer);
            const Vec2 C = OperationFrame::convertPoint(faceSprite, Vec2(416 * s, 180 * s), toolLayer);
            // Each cut closes and opens the blades in 0.4 s before the next move starts.
            auto cut = [this] {
                return Sequence::create(CallFunc::create([this] { jiandaoToolMoveToTarget(); }), DelayTime::create(0.4f));
            };
            // Three stations of 0.2 s travel and 0.4 s cutting take 1.8 s in all. The points are
            // fixed on the face, so where the scissors touched does not matter.
            tool->runAction(Sequence::create(MoveTo::create(0.2f, A), cut(), MoveTo::create(0.2f, B), cut(),
                                             MoveTo::create(0.2f, C), cut(),
                                             CallFunc::create([this] { jiandaoToolMoveToTargetEnd(); })));
            return;
        }
        case kLashes: {
            if (!inBox(lashesSprite)) return;
            tool->setTouchEnabled(false);
            tool->setOpacity(0);
            stepRunning = true;
            // The new lashes appear as a picture on the eye while the dragged tool turns
            // transparent, so they seem to have been set down.
            lashesSprite->setTexture(std::string("eye_problem_jm_3.png"));
            toolDoneFlags[kLashes] = true;
            // No travel time, since the tool is already unseen; the move is still run for the
            // callback that ends the operation.
            goHome(0);
            return;
        }
        default:
            return;
    }
}

void KM_EyeOperation::didEndMovingSprite(KWTouchableSprite* tool) {
    // During a sweep, lifting the finger leaves the tool on the line with its touch on, so the
    // player can take it up again and go on from the same percent.
    if (laserStage == 1 || ointmentStage == 1) return;
    const int index = indexOf(tool);
    if (index < 0) return;
    removeIconPicture();
    if (tool->getParent()) tool->getParent()->reorderChild(tool, kToolZ);
    if (arrowSprite) arrowSprite->setVisible(false);
    // Off while the tool travels, so that it cannot be grabbed halfway; the callback turns it on
    // again if the step is not done.
    tool->setTouchEnabled(false);
    FiniteTimeAction* move = MoveTo::create(kPutBackSeconds, toolHomes[index]);
    // The ointment was turned when picked up and has to turn back on the way.
    if (index == kOintment) move = Spawn::create(move, RotateTo::create(kPutBackSeconds, 0));
    tool->runAction(
        Sequence::create(move, CallFuncN::create([this](Node* node) { toolsMoveToDeskCallback(node); })));
}

// --- step ends ---------------------------------------------------------------------------------

void KM_EyeOperation::yaomianMoveEnd() {
    if (lineSprite) lineSprite->setOpacity(127);
    toolDoneFlags[kCotton] = true;
    if (!cottonTool) return;
    cottonTool->stopAllActions();
    cottonTool->runAction(Sequence::create(MoveTo::create(kPutBackSeconds, toolHomes[kCotton]),
                                           CallFuncN::create([this](Node* node) { toolsMoveToDeskCallback(node); })));
}

// The laser has reached the start of the line. Clearing stepRunning lets didMoveSprite through
// again, and stage 1 sends its moves to the sweep. The stage check keeps a late call from
// reopening it.
void KM_EyeOperation::jiguangToolMoveToTarget() {
    if (laserStage != 0) return;
    stepRunning = false;
    laserStage = 1;
    if (laserTool) laserTool->setTouchEnabled(true);
}

void KM_EyeOperation::yaogaoToolMoveToTarget() {
    if (ointmentStage != 0) return;
    stepRunning = false;
    ointmentStage = 1;
    if (ointmentTool) ointmentTool->setTouchEnabled(true);
}

// One cut in 0.4 s. The blade is a child of the scissors and inherits their turn of -30 degrees,
// so its own turn of 30 holds it still on the screen while the other half opens and closes against
// it.
void KM_EyeOperation::jiandaoToolMoveToTarget() {
    if (!scissorsTool) return;
    scissorsTool->runAction(Sequence::create(RotateTo::create(0.2f, -30), RotateTo::create(0.2f, 0)));
    if (scissorsBlade)
        scissorsBlade->runAction(Sequence::create(RotateTo::create(0.2f, 30), RotateTo::create(0.2f, 0)));
    AudioEngine::instance().playEffect("jianzi.mp3");
    addFallingLashes(scissorsTool->getPosition());
}

// Scatters ten lashes around a cut, even ones drifting to the left and odd ones to the right. With
// the cut at (300, 300) and scale 1, an even lash starts at x 300 to 350 and lands at x 100 to
// 300, between y 0 and -100.
void KM_EyeOperation::addFallingLashes(const Vec2& at) {
    const float s = layoutScale;
    for (int k = 0; k < 10; ++k) {
        Sprite* lash = Sprite::create(std::string("eye_jm.png"));
        if (!lash) return;
        const float r1 = random01(), r2 = random01(), r3 = random01(), r4 = random01(), r5 = random01();
        Vec2 from, to;
        float turn = 0;
        if (k % 2 == 0) {
            from = Vec2(at.x + 50 * s * r1, at.y - 100 * s * r2);
            to = Vec2(at.x - 200 * s * r3, at.y - 300 * s - 100 * s * r4);
            turn = 600 + 100 * r5;
        } else {
            from = Vec2(at.x - 50 * s * r1, at.y + 50 * s * r2);
            to = Vec2(at.x + 200 * s * r3, at.y - 400 * s - 100 * s * r4);
            turn = 500 + 200 * r5;
        }
        lash->setPosition(from);
        // At z 2 they fall in front of the patient at 1 and behind the table at 3.
        toolLayer->addChild(lash, 2);
        lash->runAction(Sequence::create(Spawn::create(MoveTo::create(1.0f, to), RotateTo::create(1.0f, turn)),
                                         FadeOut::create(0.5f)));
    }
}

// Leaves the lashes trimmed after the third cut and sends the scissors home, where the callback
// credits them.
void KM_EyeOperation::jiandaoToolMoveToTargetEnd() {
    if (lashesSprite) lashesSprite->setTexture(std::string("eye_problem_jm_2.png"));
    toolDoneFlags[kScissors] = true;
    if (!scissorsTool) return;
    scissorsTool->stopAllActions();
    scissorsTool->runAction(Sequence::create(MoveTo::create(kPutBackSeconds, toolHomes[kScissors]),
                                             CallFuncN::create([this](Node* node) { toolsMoveToDeskCallback(node); })));
}

// The single place where a tool's way home ends, whether it was dropped or has finished its step.
// The done flag decides: a tool not done is reset for another try, a done one is credited and
// hands the turn on.
void KM_EyeOperation::toolsMoveToDeskCallback(Node* node) {
    if (arrowSprite) arrowSprite->setVisible(false);
    removeIconPicture();
    const int index = indexOf(node);
    if (index < 0) return;
    KWTouchableSprite* tool = getTool(index);

    if (!toolDoneFlags[index]) {
        // Put back: the tool is still the one whose turn it is.
        switch (index) {
            case kOintment:
                tool->setOpacity(0);
                showTablePicture(ointmentTable);
                break;
            case kScissors:
                tool->setOpacity(0);
                if (scissorsBlade) scissorsBlade->setOpacity(0);
                showTablePicture(scissorsTable);
                break;
            case kLashes:
                tool->setOpacity(0);
                if (lashesStrip) lashesStrip->setVisible(true);
                break;
            case kLaser:
                // Takes the beam off, because the next pick-up adds a new one.
                tool->removeAllChildrenWithCleanup(true);
                break;
            default:
                break;
        }
        showSkip(true);
        stepRunning = false;
        // Undoes the switch-off in didEndMovingSprite, so the same tool can be tried again.
        tool->setTouchEnabled(true);
        return;
    }

    stepRunning = false;
    tool->setTouchEnabled(false);
    showSkip(true);
    // The credited flags are kept apart from the done flags, so a second arrival of the same tool
    // does not unlock the next one again.
    if (!OperationFrame::creditStep(toolCreditedFlags, index)) return;
    if (toolsBook) toolsBook->setHavedUsedToolItemIndex(index);
    switch (index) {
        case kCotton:
            if (antisepticSprite)
                antisepticSprite->runAction(Sequence::create(DelayTime::create(1.0f), FadeTo::create(1.0f, 0)));
            if (laserTool) {
                playToolAnimation(laserTool);
                laserTool->setTouchEnabled(true);
                laserTool->setColor(Color3B::white());
            }
            break;
        case kLaser:
            // Must return to 0: while either stage is 1, didEndMovingSprite ignores drops of all
            // tools, and the later ones would hang where they were released.
            laserStage = 0;
            if (ointmentTable) {
                // The ointment tool itself is transparent, so its resting picture plays the
                // animation and turns from grey to full colour.
                playToolAnimation(ointmentTable);
                ointmentTable->setColor(Color3B::white());
            }
            if (ointmentTool) ointmentTool->setTouchEnabled(true);
            break;
        case kOintment:
            ointmentStage = 0;
            tool->setOpacity(0);
            showTablePicture(ointmentTable);
            if (scissorsTable) {
                playToolAnimation(scissorsTable);
                scissorsTable->setColor(Color3B::white());
            }
            if (scissorsTool) scissorsTool->setTouchEnabled(true);
            break;
        case kScissors:
            tool->setOpacity(0);
            if (scissorsBlade) scissorsBlade->setOpacity(0);
            showTablePicture(scissorsTable);
            if (lashesBox) lashesBox->setColor(Color3B::white());
            // The lashes' turn has come, but their touch depends on the unlock. If they are still
            // locked, onToolPurchaseSucceeded or onEnter turns it on later.
            if (lashesTool) lashesTool->setTouchEnabled(OperationFrame::isUnlocked(GameKeys::unlock_yanjiemao));
            break;
        case kLashes:
            tool->stopAllActions();
            // The book is closed before the balloons, whose end leads through
            // CheerfulBalloonActionEnd to the congratulations.
            if (toolsBook) toolsBook->closeResultDialog();
            finished = true;
            OperationFrame::openBalloons(barLayer, this);
            break;
        default:
            break;
    }
}

// --- the locked lashes -------------------------------------------------------------------------

void KM_EyeOperation::onToolPurchaseSucceeded(int) {
    if (lockSprite) lockSprite->setVisible(false);
    OperationFrame::storeUnlocked(GameKeys::unlock_yanjiemao);
    if (lashesTool && isLashesTurn()) lashesTool->setTouchEnabled(true);
    // Tells whoever displays the coins that their number has changed.
    NotificationCenter::instance().postNotification(GameNotifications::NOTIFICATION_COINS_NUM_CHANGE);
}

void KM_EyeOperation::onToolClosePurchaseCoins() {}

// --- the endings -------------------------------------------------------------------------------

void KM_EyeOperation::onToolBarClickAddCoins() {}

void KM_EyeOperation::onToolBarClickSkipCoins() {
    OperationFrame::playButtonSound();
    GameSharedService::getGameInstance()->setIsPassLevelSecond(true, 1);
    // Skipping does not count as finished; the value reaches leaveOperation when the book is done.
    finished = false;
    OperationFrame::openCongratulations(true, this);
}

// Reached from the bar's button and from the end of the balloons. It leaves finished as it is, so
// that flag tells later whether the last tool was really used.
void KM_EyeOperation::onToolBarClickNextCoins() {
    GameSharedService* shared = GameSharedService::getGameInstance();
    shared->setSceneId(2);
    shared->setIsPassLevelSecond(true, 1);
    OperationFrame::openCongratulations(false, this);
}

// Confirming does not leave yet: the book opens first, and onAllToolsHavedUsed makes the exit.
void KM_EyeOperation::okCongratulationsAlert() {
    if (toolsBook) toolsBook->showDialog(true);
    // The bar sits above the book: its buttons would leave the scene from under it.
    if (toolBar) toolBar->setAllButtonTouchEnable(false);
}

// Closing without confirming returns to the operation, so both buttons work again; each is checked
// because the bar may lack it.
void KM_EyeOperation::closeCongratulationsAlert() {
    if (!toolBar) return;
    if (toolBar->skipButton) toolBar->skipButton->setEnabled(true);
    if (toolBar->nextButton) toolBar->nextButton->setEnabled(true);
}

// The flag lets the scene be left once, even if the book reports more than once.
void KM_EyeOperation::onAllToolsHavedUsed() {
    if (leaving) return;
    leaving = true;
    OperationFrame::leaveOperation(finished);
}

// The balloons end on the same path as the bar's next button.
void KM_EyeOperation::CheerfulBalloonActionEnd() { onToolBarClickNextCoins(); }
