// The slider scrub trial scene.
#include "game/devscenes/SpineTestD.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/app/AppGlobals.h"
#include "game/devscenes/SkeletonLogListeners.h"
#include "game/minigames/framework/MiniGameMainPage.h"
#include "game/ui/KWTouchableSprite.h"

namespace {

// Turns the drag of a slider into animation time. init sets the slider at the left end of its
// track and registers this layer as its delegate; each drag report then runs the same scrub step,
// which corrects the slider's place, works out its progress and advances the skeleton by the
// change. The last position, progress and direction carry over from step to step, so their updates
// must stay in order. The skeleton is not scheduled here, so it stands still between drags.
constexpr float kSecondsPerSweep = 0.5f;

}  // namespace

engine::Scene* SpineTestD::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (SpineTestD* layer = SpineTestD::create()) scene->addChild(layer, 0);
    return scene;
}

SpineTestD::~SpineTestD() = default;

void SpineTestD::onEnter() { Layer::onEnter(); }

void SpineTestD::onExit() { Layer::onExit(); }

bool SpineTestD::init() {
    if (!Layer::init()) return false;
    engine::Director& director = engine::Director::instance();
    const engine::Size window = director.getWinSize();

    skeletonNode = engine::SkeletonAnimation::createWithFile("armature/spineboy.json", "armature/spineboy.atlas", 1);
    if (skeletonNode) {
        addSkeletonLogListeners(skeletonNode, "(null)");
        skeletonNode->setAnimation(0, "run", true);
        skeletonNode->update(0);
        skeletonNode->setPosition(engine::Vec2(window.width / 2, 200));
        addChild(skeletonNode);
    }

    sliderSprite = KWTouchableSprite::create("qmo_ui_get_1.png");
    if (sliderSprite) {
        sliderSprite->setPosition(engine::Vec2(window.width * 0.5f, 100));
        sliderSprite->setDelegate(this);
        addChild(sliderSprite);
        sliderY = sliderSprite->getPositionY();
        sliderHalfWidth = 0.5f * sliderSprite->getContentSize().width;
        // The slider's centre can go no further left than half its width, which is progress 0 and
        // matches the zeros set below.
        sliderSprite->setPositionX(sliderHalfWidth);
        lastSliderPosition = sliderSprite->getPosition();
        if (kSizeDevice.width - 2 * sliderHalfWidth <= 0)
            engine::logWarning("SpineTestD: the slider is as wide as the screen; it cannot scrub");
    }
    sliderDirection = 0;
    sliderProgress = 0;
    lastProgress = 0;

    engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
    // Claims touches that reach the layer and does nothing with them.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    director.getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

// With a screen 1000 wide and a half width of 100 the track is 800 long, so x = 500 gives 400 /
// 800 = 0.5.
float SpineTestD::progressAt(float x) const {
    const float track = kSizeDevice.width - (sliderHalfWidth + sliderHalfWidth);
    return track > 0 ? (x - sliderHalfWidth) / track : 0;
}

void SpineTestD::didStartMovingSprite(KWTouchableSprite* sprite) {
    if (!sprite) return;
    const float right = kSizeDevice.width - sliderHalfWidth;
    sprite->setPositionY(sliderY);
    const float x = sprite->getPositionX();
    // Clamped before the progress is worked out, so a drag past an end counts as that end.
    if (sliderHalfWidth > x) sprite->setPositionX(sliderHalfWidth);
    if (right < x) sprite->setPositionX(right);

    const float wanted = progressAt(sprite->getPositionX());
    // Against the direction the slider goes back to its last accepted x. With direction 0 and
    // progress 0.5, a drag to 0.4 is undone and the step below then advances by 0 seconds. An
    // equal progress is let through.
    if ((sliderDirection == 0 && sliderProgress > wanted) || (sliderDirection == 1 && sliderProgress < wanted))
        sprite->setPositionX(lastSliderPosition.x);
    sliderProgress = progressAt(sprite->getPositionX());
    lastSliderPosition = sprite->getPosition();
    engine::logDebug(">>>: %f", static_cast<double>(sliderProgress));

    // The direction turns only at a full end, so a sweep broken off halfway must be finished
    // before the slider can go back.
    if (sliderDirection == 0 && sliderProgress == 1) {
        sliderDirection = 1;
    } else if (sliderDirection == 1 && sliderProgress == 0) {
        sliderDirection = 0;
    }
    // The size of the change is used because progress falls on the way left while the animation
    // still runs forward. From 0.25 to 0.5 is 0.25 * 0.5 = 0.125 seconds. lastProgress must be
    // replaced only after this.
    if (skeletonNode) skeletonNode->update(std::fabs(sliderProgress - lastProgress) * kSecondsPerSweep);
    lastProgress = sliderProgress;
}

void SpineTestD::didMoveSprite(KWTouchableSprite* sprite) { didStartMovingSprite(sprite); }

// Nothing to settle on release: the next drag goes on from the kept progress and direction.
void SpineTestD::didEndMovingSprite(KWTouchableSprite*) {}

void SpineTestD::toMiniMainPage(engine::Ref*) {
    if (engine::Scene* menu = MiniGameMainPage::scene(4, true)) engine::Director::instance().pushScene(menu);
}

void SpineTestD::toMini(engine::Ref*) {}
