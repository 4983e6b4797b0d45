// The shared tool protocol of the surgery scenes: states, hit tests, credit, lock and endings.
#include "game/operations/OperationFrame.h"

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "game/app/GameRefArray.h"
#include "game/dialogs/ToolItemInfoClass.h"
#include "game/dialogs/UI_CheerfulBalloon.h"
#include "game/dialogs/UI_Congratulations.h"
#include "game/dialogs/UI_DialogFrame.h"
#include "game/dialogs/UI_UnlockToolDialog.h"
#include "game/hall/KM_DisplayScene.h"
#include "game/hall/KM_HallScene.h"
#include "game/ui/KWTouchableSprite.h"
#include "game/ui/TQUtilities.h"

namespace OperationFrame {

using namespace engine;

// Goes on after a failure, so slot i always stands for layer i and the z orders given to handTo
// still match. A second call drops the layers held before.
bool SubLayers::make(int count) {
    held.clear();
    bool all = true;
    for (int i = 0; i < count; ++i) {
        held.emplace_back(Layer::create());
        all = all && held.back();
    }
    return all;
}

// The negative test comes first and the size is cast to int, so a negative index cannot turn into
// a huge unsigned one.
Layer* SubLayers::at(int index) const {
    return index >= 0 && index < static_cast<int>(held.size()) ? held[index].get() : nullptr;
}

void SubLayers::handTo(Scene* scene, std::initializer_list<int> zOrders) {
    if (scene) {
        size_t i = 0;
        for (int z : zOrders) {
            if (i < held.size() && held[i]) scene->addChild(held[i].get(), z);
            // Counts even when the layer is missing, so a gap does not shift the z orders of the
            // layers after it.
            ++i;
        }
    }
    // Runs last, so the layers stay held while they are added. It also runs without a scene; in
    // both cases at() returns null afterwards.
    release();
}

void setToolWaiting(Sprite* tool) {
    if (!tool) return;
    tool->setColor(kWaitingTint);
    // A plain sprite can serve as a tool too; it has no touch switch and only takes the tint.
    if (auto* touchable = dynamic_cast<KWTouchableSprite*>(tool)) touchable->setTouchEnabled(false);
}

// The scales are absolute, not relative to the node: a tool built at scale 0.5 grows to 1.0 and
// then swings between 0.7 and 1.0.
void runTurnPulse(Node* node) {
    if (!node) return;
    node->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.3f, 1.0f), DelayTime::create(0.1f), ScaleTo::create(0.3f, 0.7f))));
}

Node* addTurnParticles(Node* parent, const Vec2& position) {
    if (!parent) return nullptr;
    ParticleSystemQuad* particles = ParticleSystemQuad::create(std::string(kTurnParticles));
    if (!particles) return nullptr;
    // The effect removes itself when it finishes, so a caller should not rely on the returned
    // pointer after that.
    particles->setAutoRemoveOnFinish(true);
    particles->setPosition(position);
    parent->addChild(particles, kTurnParticlesZ);
    return particles;
}

// The particles are a child of the node, so they follow its moves and its pulse. That is why their
// position is the centre in the node's own space and not in its parent's.
void playToolAnimation(Node* node) {
    if (!node) return;
    runTurnPulse(node);
    addTurnParticles(node, centreOf(node));
}

// Undoes setToolWaiting: white clears the tint, and touch comes back on.
void enableTool(KWTouchableSprite* tool) {
    if (!tool) return;
    tool->setTouchEnabled(true);
    tool->setColor(Color3B::white());
    playToolAnimation(tool);
}

// A null `from` means the point is already in world coordinates, and a null `to` leaves the result
// there.
Vec2 convertPoint(const Node* from, const Vec2& point, const Node* to) {
    const Vec2 world = from ? from->convertToWorldSpace(point) : point;
    return to ? to->convertToNodeSpace(world) : world;
}

Vec2 positionIn(const Node* node, const Node* space) {
    if (!node) return Vec2();
    // A node's position is given in its parent's space, so the conversion starts at the parent.
    // Starting at the node itself would apply its own offset, scale and rotation as well.
    return convertPoint(node->getParent(), node->getPosition(), space);
}

bool isOver(const Node* node, const Node* target) {
    if (!node || !target) return false;
    // A bounding box is expressed in the space of the target's parent, so the point has to be
    // taken there first. Only the node's position counts: a large tool whose edge overlaps the
    // target is not over it until that point is inside.
    return target->getBoundingBox().containsPoint(positionIn(node, target->getParent()));
}

bool touchHits(Touch* touch, const Node* target) {
    if (!touch || !target) return false;
    const Vec2 point = TQUtilities::getPointInParentNode(touch, target->getParent());
    return target->getBoundingBox().containsPoint(point);
}

// Uses the unscaled content size, which is right for placing children, since the node's scale
// applies to them anyway.
Vec2 centreOf(const Node* node) {
    if (!node) return Vec2();
    const Size size = node->getContentSize();
    return Vec2(size.width / 2, size.height / 2);
}

void removeTip(engine::WeakNodePtr<engine::Sprite>& tip) {
    if (!tip) return;
    tip->removeFromParentAndCleanup(true);
    tip = nullptr;
}

void showTip(engine::WeakNodePtr<engine::Sprite>& tip, Node* layer, const std::string& file, const std::function<Vec2(const Size&)>& place,
             float seconds) {
    // Comes before the checks, so asking for an empty file is a way to close the current tip.
    removeTip(tip);
    if (!layer || file.empty()) return;
    Sprite* sprite = Sprite::create(file);
    if (!sprite) return;
    // Set before the sprite joins the layer, so it is never on screen at full size before the
    // actions begin.
    sprite->setScale(0);
    sprite->setOpacity(0);
    // The content size does not depend on the scale, so `place` gets the picture's real size
    // although the scale is 0.
    if (place) sprite->setPosition(place(sprite->getContentSize()));
    layer->addChild(sprite, kTipZ);
    sprite->runAction(Spawn::create(ScaleTo::create(seconds, 1.0f), FadeIn::create(seconds)));
    tip = sprite;
}

// Returns true once per step, so a caller can tie a reward to the result without paying twice. The
// order of steps is not checked here; isTurnOf does that.
bool creditStep(std::vector<bool>& doneFlags, int index) {
    if (index < 0 || index >= static_cast<int>(doneFlags.size())) {
        logWarning("step %d is not a step of this scene (%d steps); ignored", index,
                   static_cast<int>(doneFlags.size()));
        return false;
    }
    // A repeated credit is normal and passes silently, while an index outside the list is logged.
    if (doneFlags[index]) return false;
    doneFlags[index] = true;
    return true;
}

// With the flags true, false, false only index 1 has its turn: 0 is done already and 2 still waits
// for 1.
bool isTurnOf(const std::vector<bool>& doneFlags, int index) {
    if (index < 0 || index >= static_cast<int>(doneFlags.size())) return false;
    for (int i = 0; i < index; ++i)
        if (!doneFlags[i]) return false;
    return !doneFlags[index];
}

bool isUnlocked(const GameBoolKey& key) { return readSetting(key); }

void storeUnlocked(const GameBoolKey& key) { writeSetting(key, true); }

UI_UnlockToolDialog* openUnlockDialog(int priceGems, const std::string& toolPicture, int toolIndex,
                                      UI_ToolPurchaseDelegate* delegate) {
    Scene* running = Director::instance().getRunningScene();
    // The tag test keeps a second tap on a locked tool from stacking another offer. The caller
    // gets null then, just as when the dialog fails.
    if (!running || running->getChildByTag(kUnlockDialogTag)) return nullptr;
    UI_UnlockToolDialog* dialog = UI_UnlockToolDialog::create(priceGems, toolPicture, toolIndex, std::string());
    if (!dialog) return nullptr;
    // The delegate is set before the dialog opens, so it is in place by the time the player can
    // answer.
    dialog->setToolPurchaseDelegate(delegate);
    return UI_DialogFrame::open(running, dialog, kUnlockDialogZ, kUnlockDialogTag) ? dialog : nullptr;
}

GameRefArray* makeToolRecords(const std::vector<ToolRecordSpec>& specs) {
    GameRefArray* records = GameRefArray::create();
    if (!records) return nullptr;
    for (const ToolRecordSpec& spec : specs) {
        ToolItemInfoClass* record = ToolItemInfoClass::create();
        // A record that cannot be made is left out, so the list may be shorter than `specs`.
        if (!record) continue;
        record->setFileNameStr(spec.bookIcon ? spec.bookIcon : "");
        record->setWinCoins(spec.coins);
        record->setIsToolUsed(false);
        records->addObject(record);
    }
    return records;
}

// Rows without a book icon leave no gap, so a record's index can differ from its tool's: if only
// rows 0 and 2 have icons, row 2 becomes record 1.
GameRefArray* makeToolRecords(const std::vector<ToolSpec>& table) {
    std::vector<ToolRecordSpec> specs;
    for (const ToolSpec& row : table)
        if (row.bookIcon) specs.push_back({row.bookIcon, row.coins});
    return makeToolRecords(specs);
}

// Builds one tool per row, all with touch off; `waiting` decides only the tint. `layer` must not
// be null, as it is used without a check.
std::vector<BuiltTool> buildTools(const std::vector<ToolSpec>& table, Node* layer, KWTouchableSpriteDelegate* delegate,
                                  const Size& design, const std::function<Vec2(const Vec2&)>& offScreen,
                                  const char* owner, const std::function<void(int)>& beforeRow) {
    std::vector<BuiltTool> built;
    built.reserve(table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        const ToolSpec& row = table[i];
        if (beforeRow) beforeRow(static_cast<int>(i));
        KWTouchableSprite* tool = KWTouchableSprite::create(row.picture);
        if (!tool) {
            logError("%s: tool picture \"%s\" is missing", owner, row.picture);
            // An empty tool takes the place of a missing picture, so entry i of the result still
            // belongs to row i of the table.
            tool = createAutoreleased<KWTouchableSprite>();
        }
        tool->setDelegate(delegate);
        tool->setTouchEnabled(false);
        tool->setAnchorPoint(row.anchor);
        layer->addChild(tool, row.z);
        tool->setScale(row.scale);
        tool->setRotation(row.rotation);
        if (row.waiting) tool->setColor(kWaitingTint);
        const Vec2 home(row.home.x * design.width,
                        row.home.y * design.height + row.homeLift * tool->getContentSize().height);
        // A tool placed by its scene matches neither case and gets no position here, but its
        // computed home is still returned with it.
        if (row.entry == ToolEntry::kAtHome) tool->setPosition(home);
        else if (row.entry == ToolEntry::kSlidesIn) tool->setPosition(offScreen ? offScreen(home) : home);
        built.push_back({tool, home});
    }
    return built;
}

std::string tipOf(const std::vector<ToolSpec>& table, int index) {
    // The pointer is tested as well as the index, because a row may have no tip and a std::string
    // must not be built from null.
    return index >= 0 && index < static_cast<int>(table.size()) && table[index].tip ? table[index].tip : "";
}

UI_CheerfulBalloon* openBalloons(Node* parent, UI_CheerfulBalloonDelegate* delegate) {
    UI_CheerfulBalloon* balloons = UI_CheerfulBalloon::create();
    if (!balloons) return nullptr;
    balloons->setCheerfulBalloonDelegate(delegate);
    // An explicit parent takes the balloons directly; without one they go on the running scene. If
    // opening fails the caller gets null, not a dialog that is not shown.
    const bool added = parent ? UI_DialogFrame::open(parent, balloons, kBalloonsZ)
                              : UI_DialogFrame::openOnRunningScene(balloons, kBalloonsZ);
    return added ? balloons : nullptr;
}

UI_Congratulations* openCongratulations(bool skipConfirmation, UI_CongratulationsDelegate* delegate) {
    UI_Congratulations* dialog = UI_Congratulations::create(skipConfirmation);
    if (!dialog) return nullptr;
    dialog->setCongratulationsDelegate(delegate);
    // The result scene follows the dialog; its pictures decode while the dialog shows.
    TextureCache::instance().preloadImages(KM_DisplayScene::picturesShown());
    return UI_DialogFrame::openOnRunningScene(dialog, kCongratulationsZ) ? dialog : nullptr;
}

void playButtonSound() { UI_DialogFrame::playButtonSound(); }

void leaveOperation(bool finished) {
    // The next scene is built before the running one is given up, so a failure leaves the player
    // where they are.
    Scene* next = finished ? KM_DisplayScene::scene(nullptr, nullptr, nullptr) : KM_HallScene::scene();
    if (!next) {
        logError("the scene after the operation could not be built; staying");
        return;
    }
    Director::instance().replaceScene(next);
}

Sprite* addAdStrip(Node* layer, const char* file, int z, const Size& design) {
    if (!layer || !file) return nullptr;
    Sprite* strip = Sprite::create(file);
    if (!strip) return nullptr;
    strip->setAnchorPoint(Vec2(0, 1));
    strip->setPosition(Vec2(0, design.height));
    const float width = strip->getContentSize().width;
    // Only the width is stretched; the height stays as in the picture. A picture 320 wide on a
    // design 640 wide gets scale 2, and the test avoids dividing by a zero width.
    if (width > 0) strip->setScaleX(design.width / width);
    layer->addChild(strip, z);
    return strip;
}

}  // namespace OperationFrame
