// The tap-to-start overlay: the pop layer takes the touch, the next frame starts the game.
#include "game/minigames/framework/MiniGameTapLayer.h"

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/AppGlobals.h"
#include "game/app/QXAD.h"
#include "game/minigames/framework/MiniGamePopLayer.h"
#include "game/minigames/framework/MiniGameScreenParts.h"
#include "game/minigames/framework/MiniGameTapLayerFinishedDelegate.h"
#include "game/minigames/framework/MiniGameUtil.h"

using namespace engine;
using namespace MiniGameScreenParts;

MiniGameTapLayer* MiniGameTapLayer::create(MiniGameTapLayerFinishedDelegate* delegate) {
    MiniGameTapLayer* layer = createAutoreleased<MiniGameTapLayer>();
    // The delegate is stored after creation, so init cannot use it; update reads it on a later
    // frame.
    if (layer) layer->delegate = delegate;
    return layer;
}

Node* MiniGameTapLayer::scene(MiniGameTapLayerFinishedDelegate* delegate) {
    Scene* holder = Scene::create();
    if (!holder) return nullptr;
    if (MiniGameTapLayer* layer = create(nullptr)) {
        holder->addChild(layer, 1);
        layer->setDelegate(delegate);
    }
    return holder;
}

bool MiniGameTapLayer::init() {
    // Called before anything that can fail, so it takes effect even when init returns false.
    QXAD::showAD(true);
    if (!Layer::init()) return false;
    popLayer = addModalLayer(this);
    if (!popLayer) return false;  // without it no touch could ever start the game
    // 128 of 255 is about half opacity, so the game stays visible behind the overlay.
    popLayer->setOpacity(128);

    const Size design = kMiniGameSizeDevice;
    finger = addPicture(popLayer, "shouzhi1.png", Vec2(design.width / 2, design.height / 2));
    // The finger is decoration: without its picture the overlay still takes the tap.
    if (finger) {
        // Two pictures at 0.1 s each make one tap cycle of 0.2 s, repeated for as long as the
        // finger exists.
        Animation* tapping = Animation::create(std::vector<std::string>{MiniGameUtil::getUICommonPath("shouzhi1.png"),
                                                                        MiniGameUtil::getUICommonPath("shouzhi2.png")},
                                               0.1f);
        if (tapping) finger->runAction(RepeatForever::create(Animate::create(tapping)));
    }
    scheduleUpdate();
    return true;
}

void MiniGameTapLayer::update(float) {
    // The touch is polled here instead of being acted on inside the touch callback, so goStart
    // runs outside touch handling.
    if (finished || !popLayer || !popLayer->hasBeenTouched) return;
    // Set before goStart, so the delegate is told once even if update runs again before the
    // overlay is gone.
    finished = true;
    RefPtr<MiniGameTapLayer> keep(this);  // the delegate may rebuild the scene around us
    if (delegate) delegate->goStart();
    // Reached with a null delegate as well: the tap then just removes the overlay.
    close();
}

void MiniGameTapLayer::close() { removeFromParentAndCleanup(true); }
