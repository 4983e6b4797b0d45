// The dress-swap trial scene.
#include "game/devscenes/SpineTestC.h"

#include "engine/core/Format.h"
#include "engine/core/Random.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/devscenes/DevSceneChrome.h"
#include "game/devscenes/SkeletonLogListeners.h"

// Shows a looping skeleton and answers each touch by stepping a display cycle and changing the
// dress. init hangs the close button, the skeleton and a touch listener on the layer, and the
// listener passes each new touch to swapDress. The cycle has no field of its own: the skeleton's
// bone drawing flag and time scale are its state, so other code that sets either one also moves
// the cycle.
engine::Scene* SpineTestC::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (SpineTestC* layer = SpineTestC::create()) scene->addChild(layer, 0);
    return scene;
}

SpineTestC::~SpineTestC() = default;

bool SpineTestC::init() {
    if (!Layer::init()) return false;
    engine::Director& director = engine::Director::instance();
    const engine::Size window = director.getWinSize();

    addCloseButtonAndTitle(this, [this](engine::Ref* sender) { menuCloseCallback(sender); });

    skeletonNode = engine::SkeletonAnimation::createWithFile("ipad/armature/skeleton_2.json",
                                                             "ipad/armature/three.atlas", 1);
    if (skeletonNode) {
        addSkeletonLogListeners(skeletonNode, "(null)");
        skeletonNode->setAnimation(0, "hug", true);
        skeletonNode->setPosition(engine::Vec2(window.width / 2, 200));
        addChild(skeletonNode);
        // Advanced every frame, so the slow motion of the cycle shows.
        skeletonNode->scheduleUpdate();
    }

    engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) { return swapDress(touch); };
    director.getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

bool SpineTestC::swapDress(engine::Touch*) {
    // Without a skeleton the touch is still claimed, but nothing changes.
    if (!skeletonNode) return true;
    if (!skeletonNode->getDebugBonesEnabled()) {
        skeletonNode->setDebugBonesEnabled(true);
    } else if (skeletonNode->getTimeScale() == 1) {
        skeletonNode->setTimeScale(0.3f);
    } else {
        skeletonNode->setTimeScale(1);
        skeletonNode->setDebugBonesEnabled(false);
    }
    // A non-negative draw gives 1 to 4: 7 % 4 is 3, plus 1 makes "dress_4". The same dress can
    // come up twice running, so a touch may show no change of dress.
    const int dress = engine::randomInt() % 4 + 1;
    // The slot keeps the name "dress_5" whichever dress hangs on it.
    skeletonNode->setAttachment("dress_5", engine::format("dress_%d", dress));
    return true;
}

// Ends the director itself rather than going back to an earlier scene.
void SpineTestC::menuCloseCallback(engine::Ref*) { engine::Director::instance().end(); }
