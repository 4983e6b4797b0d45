// The crank trial scene.
#include "game/devscenes/SpineTestE.h"

#include <cmath>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/devscenes/SkeletonLogListeners.h"
#include "game/ui/KWTouchableSprite.h"
#include "game/ui/TQUtilities.h"

namespace {

// Turns the circling of a handle into animation time. init places the handle and derives the
// circle's centre from it; the start of a drag records handle and finger, and each move compares
// both with the record, corrects the handle, advances the skeleton if the turn counts and records
// again. The skeleton is not scheduled here, so only those moves advance it.
constexpr float kSecondsPerRadian = 0.1f;
constexpr float kCrankRadius = 150;

}  // namespace

engine::Scene* SpineTestE::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (SpineTestE* layer = SpineTestE::create()) scene->addChild(layer, 0);
    return scene;
}

SpineTestE::~SpineTestE() = default;

void SpineTestE::onEnter() { Layer::onEnter(); }

void SpineTestE::onExit() { Layer::onExit(); }

bool SpineTestE::init() {
    if (!Layer::init()) return false;
    const engine::Size window = engine::Director::instance().getWinSize();

    skeletonNode = engine::SkeletonAnimation::createWithFile("armature/spineboy.json", "armature/spineboy.atlas", 1);
    if (skeletonNode) {
        addSkeletonLogListeners(skeletonNode, "(null)");
        skeletonNode->setAnimation(0, "run", true);
        skeletonNode->update(0);
        skeletonNode->setPosition(engine::Vec2(window.width / 2, 200));
        addChild(skeletonNode);
    }

    const engine::Vec2 start(window.width / 2, window.height / 2);
    crankSprite = KWTouchableSprite::create("ui_pbj_6.png");
    if (crankSprite) {
        crankSprite->setPosition(start);
        crankSprite->setDelegate(this);
        addChild(crankSprite);
    }
    // The centre lies one radius below the handle, so the handle starts at the top of its circle:
    // from (500, 400) the centre is (500, 250).
    crankCentre = engine::Vec2(start.x, start.y - kCrankRadius);
    crankRadius = kCrankRadius;
    return true;
}

float SpineTestE::angleBetween(const engine::Vec2& u, const engine::Vec2& v) {
    const engine::Vec2 a = u.normalized();
    const engine::Vec2 b = v.normalized();
    // The cross product gives the sign and the dot product tells angles beyond a right angle
    // apart. From (1, 0) to (0, 1) they are 1 and 0, which gives pi / 2; swapping the two gives
    // -pi / 2.
    const float angle = std::atan2(a.x * b.y - a.y * b.x, a.dot(b));
    // Rounding noise counts as no turn, so the test for a positive turn does not pass on a handle
    // that is still.
    return std::fabs(angle) < std::ldexp(1.0f, -23) ? 0.0f : angle;
}

void SpineTestE::didStartMovingSpriteWithTouch(KWTouchableSprite* sprite, engine::Touch* touch) {
    if (!sprite) return;
    lastCrankPosition = sprite->getPosition();
    lastCrankTouch = TQUtilities::getPointInParentNode(touch, getParent());
}

void SpineTestE::didMoveSpriteWithTouch(KWTouchableSprite* sprite, engine::Touch* touch) {
    if (!sprite) return;
    const engine::Vec2 before = (lastCrankPosition - crankCentre).normalized();
    const engine::Vec2 after = (sprite->getPosition() - crankCentre).normalized();
    const engine::Vec2 fingerBefore = (lastCrankTouch - crankCentre).normalized();
    const engine::Vec2 finger = TQUtilities::getPointInParentNode(touch, getParent());
    const engine::Vec2 fingerAfter = (finger - crankCentre).normalized();
    const float handleTurn = angleBetween(before, after);
    const float fingerTurn = angleBetween(fingerBefore, fingerAfter);
    // Both must turn the same way; a finger that stands still or goes back stops the handle even
    // if the handle's own angle grew.
    if (handleTurn > 0 && fingerTurn > 0) {
        // Only the direction from the centre is taken from the drag; the distance is set back to
        // the radius.
        sprite->setPosition(crankCentre + after * crankRadius);
        // A turn of 0.5 radians advances the animation by 0.05 seconds.
        if (skeletonNode) skeletonNode->update(std::fabs(handleTurn) * kSecondsPerRadian);
    } else {
        sprite->setPosition(crankCentre + before * crankRadius);
    }
    // Reads the corrected place, not the dragged one, so the next turn is measured from a point on
    // the circle. The finger is recorded even after a refused move.
    lastCrankPosition = sprite->getPosition();
    lastCrankTouch = finger;
}

// The crank needs the finger's place, so the work is done in the variants that receive the touch.
void SpineTestE::didStartMovingSprite(KWTouchableSprite*) {}
void SpineTestE::didMoveSprite(KWTouchableSprite*) {}
void SpineTestE::didEndMovingSprite(KWTouchableSprite*) {}
void SpineTestE::didEndMovingSpriteWithTouch(KWTouchableSprite*, engine::Touch*) {}
