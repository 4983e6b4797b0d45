// The mini-games' modal layer: its design size and cover scale on the shared body, and the
// touched mark.
#include "game/minigames/framework/MiniGamePopLayer.h"

#include "game/app/AppGlobals.h"
#include "game/minigames/framework/MiniGameUtil.h"

namespace MINIGAMEUI {

// Fits the shared modal layer to the mini-games' design size and records whether it was touched.
// The factories here all go through createLayer(), whose flag is true for the modal form and false
// for the list form; the decorated form is a modal layer passed on to decorate().
MiniGamePopLayer* MiniGamePopLayer::create() {
    return createLayer<MiniGamePopLayer>(true, nullptr, {});
}

MiniGamePopLayer* MiniGamePopLayer::createWithChildren(engine::Node* first,
                                                       const std::vector<engine::Node*>& rest) {
    return createLayer<MiniGamePopLayer>(false, first, rest);
}

MiniGamePopLayer* MiniGamePopLayer::create(const char* background, engine::Scene* scene,
                                           const char* titleBackground, const char* leftNormal,
                                           const char* leftSelected, const char* rightNormal,
                                           const char* rightSelected, const char* icon) {
    MiniGamePopLayer* layer = create();
    if (layer) {
        layer->decorate(background, scene, titleBackground, leftNormal, leftSelected, rightNormal,
                        rightSelected, icon);
    }
    return layer;
}

engine::Size MiniGamePopLayer::designSize() const { return kMiniGameSizeDevice; }

float MiniGamePopLayer::coverScale() const { return MiniGameUtil::calculateFillScaleTimes(kMiniGameSizeDevice); }

// The parent may hold the last reference, so the layer may be gone afterwards and must not be used
// by the caller.
void MiniGamePopLayer::closeView(engine::Node*) {
    removeFromParentAndCleanup(true);
}

bool MiniGamePopLayer::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    // The base decides first, so a touch it refuses leaves the mark as it was.
    if (!PopLayerBase::onTouchBegan(touch, event)) return false;
    hasBeenTouched = true;
    return true;
}

}  // namespace MINIGAMEUI
