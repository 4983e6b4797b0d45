// Touch listener and visibility test of the pop layers and tips.
#include "game/ui/PopLayerModal.h"

#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Layer.h"

namespace PopLayerModal {

void registerTouchListener(engine::Layer* layer, bool swallow) {
    // A null layer and a failed creation share the one logged exit below.
    auto* listener = layer ? engine::EventListenerTouchOneByOne::create() : nullptr;
    if (!listener) {
        engine::logError("PopLayerModal: no touch listener; the layer takes no touch");
        return;
    }
    listener->setSwallowTouches(swallow);
    // The handlers capture a bare pointer and hold no reference, so the listener must not outlive
    // the layer. The calls are virtual, so a subclass's overrides receive the touches.
    listener->onTouchBegan = [layer](engine::Touch* touch, engine::Event* event) {
        return layer->onTouchBegan(touch, event);
    };
    listener->onTouchMoved = [layer](engine::Touch* touch, engine::Event* event) { layer->onTouchMoved(touch, event); };
    listener->onTouchEnded = [layer](engine::Touch* touch, engine::Event* event) { layer->onTouchEnded(touch, event); };
    listener->onTouchCancelled = [layer](engine::Touch* touch, engine::Event* event) {
        layer->onTouchCancelled(touch, event);
    };
    engine::EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener, layer);
}

bool isVisibleBranch(const engine::Node* node) {
    // Climbs parent by parent and stops at the first hidden one: a visible layer inside a hidden
    // panel gives false. A node without a parent is judged on its own flag, and null gives true.
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

}  // namespace PopLayerModal
