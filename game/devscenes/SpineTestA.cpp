// The skeleton mixing trial scene.
#include "game/devscenes/SpineTestA.h"

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/devscenes/DevSceneChrome.h"
#include "game/devscenes/SkeletonLogListeners.h"

namespace {

// A mix works in one direction only, so walk to jump and jump to walk are separate entries. The
// six rows cover every ordered pair of the three animations.
struct Mix {
    const char* from;
    const char* to;
};
const Mix kMixes[] = {{"walk", "jump"}, {"jump", "run"}, {"run", "walk"},
                      {"walk", "run"},  {"run", "jump"}, {"jump", "walk"}};
// Seconds over which the outgoing animation blends into the incoming one.
constexpr float kMixDuration = 0.2f;

struct Queued {
    const char* animation;
    bool loop;
    // As in Spine, a positive delay counts from the start of the previous animation, and zero
    // means the end of the previous one, less the mix time. The first "jump" thus starts 3 s into
    // "walk", and the next "walk" 5 s into the looping "run".
    float delay;
};
// After the first "walk", which is set rather than queued.
const Queued kQueue[] = {{"jump", false, 3}, {"run", true, 0},   {"walk", false, 5}, {"run", false, 0},
                         {"jump", false, 0}, {"walk", false, 0}, {"run", true, 0}};

}  // namespace

engine::Scene* SpineTestA::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (SpineTestA* layer = SpineTestA::create()) scene->addChild(layer, 0);
    return scene;
}

SpineTestA::~SpineTestA() = default;

bool SpineTestA::init() {
    if (!Layer::init()) return false;
    engine::Director& director = engine::Director::instance();
    const engine::Size window = director.getWinSize();

    addCloseButtonAndTitle(this, [this](engine::Ref* sender) { menuCloseCallback(sender); });

    skeletonNode = engine::SkeletonAnimation::createWithFile("ipad/armature/spineboy.json",
                                                             "ipad/armature/spineboy.atlas", 1);
    if (skeletonNode) {
        skeletonNode->setScale(0.5f);
        // Listeners first, so the first "walk" reports its start.
        addSkeletonLogListeners(skeletonNode, "");
        // The mixes have to be in place before anything is queued, since a zero delay is worked
        // out from the mix time when the entry is added.
        for (const Mix& mix : kMixes) skeletonNode->setMix(mix.from, mix.to, kMixDuration);
        // Setting an animation clears what is queued on its track, so this has to come before the
        // loop that fills the queue.
        skeletonNode->setAnimation(0, "walk", true);
        // Only the first queued "jump" says so when it starts.
        engine::TrackEntry* jumpEntry = nullptr;
        for (const Queued& queued : kQueue) {
            engine::TrackEntry* entry = skeletonNode->addAnimation(0, queued.animation, queued.loop, queued.delay);
            // Comparing addresses works because the loop variable is a reference into the array;
            // with a copy it would never match. The name would not do, as "jump" is queued twice.
            if (&queued == &kQueue[0]) jumpEntry = entry;
        }
        skeletonNode->setTrackStartListener(jumpEntry, [](int) { engine::logDebug("jumped!"); });
        skeletonNode->setPosition(engine::Vec2(window.width / 2, 200));
        addChild(skeletonNode, 0);
        // Advanced every frame before the follower reads its bone, so the queue plays.
        skeletonNode->scheduleUpdate();
    }

    scheduleUpdate();

    engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) { return touchCycle(touch); };
    director.getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);

    if (skeletonNode) {
        // The bone belongs to the skeleton, so this pointer is good only while the skeleton node
        // lives.
        gunTipBone = skeletonNode->findBone("gunTip");
        followerSprite = engine::Sprite::create("HelloWorld.png");
        if (followerSprite) {
            followerSprite->setScale(0.5f);
            // As a child of the skeleton the sprite can use bone coordinates directly as its
            // position. It also inherits the skeleton's scale, so it appears at 0.5 * 0.5 = 0.25
            // of its own size.
            skeletonNode->addChild(followerSprite, 0);
        }
    }
    return true;
}

void SpineTestA::update(float) {
    // Either may be null when the skeleton, the picture or the bone was not found; the rest of the
    // scene runs without the follower.
    if (!followerSprite || !gunTipBone) return;
    followerSprite->setPosition(engine::Vec2(gunTipBone->getWorldX(), gunTipBone->getWorldY()));
    // Spine angles grow counter-clockwise and node rotation clockwise, hence the sign: a bone at
    // 30 degrees needs a rotation of -30.
    followerSprite->setRotation(-gunTipBone->getWorldRotation());
}

// Three touches make a full round: bones shown at normal speed, bones shown at 0.3 speed, then
// bones hidden at normal speed. The step is read back from the skeleton's own settings, so no
// counter is kept. The exact comparison with 1 works because 1 has an exact float value and is
// assigned as such.
bool SpineTestA::touchCycle(engine::Touch*) {
    if (!skeletonNode) return true;
    if (!skeletonNode->getDebugBonesEnabled()) {
        skeletonNode->setDebugBonesEnabled(true);
    } else if (skeletonNode->getTimeScale() == 1) {
        skeletonNode->setTimeScale(0.3f);
    } else {
        // Speed and bones are reset together, which restores the state that the first branch
        // expects on the next touch.
        skeletonNode->setTimeScale(1);
        skeletonNode->setDebugBonesEnabled(false);
    }
    return true;
}

void SpineTestA::menuCloseCallback(engine::Ref*) { engine::Director::instance().end(); }
