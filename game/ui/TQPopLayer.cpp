// The game's modal pop layer: its design size, cover scale and debug lines on the shared body.
#include "game/ui/TQPopLayer.h"

#include "engine/core/Log.h"
#include "game/app/AppGlobals.h"
#include "game/ui/TQUtilities.h"

namespace TQUI {

// The first argument of createLayer picks the form: true here for the modal layer with its touch
// listener, false in createWithChildren for the list of nodes that blocks nothing.
TQPopLayer* TQPopLayer::create() {
    return createLayer<TQPopLayer>(true, nullptr, {});
}

TQPopLayer* TQPopLayer::createWithChildren(engine::Node* first, const std::vector<engine::Node*>& rest) {
    return createLayer<TQPopLayer>(false, first, rest);
}

TQPopLayer* TQPopLayer::create(const char* backgroundPicture, engine::Scene* scene,
                               const char* titlePicture, const char* leftNormal,
                               const char* leftPressed, const char* rightNormal,
                               const char* rightPressed, const char* iconPicture) {
    // Starts from the modal form, so the titled layer blocks touches as well; the pictures are
    // added only once that layer exists.
    TQPopLayer* layer = create();
    if (layer) {
        layer->decorate(backgroundPicture, scene, titlePicture, leftNormal, leftPressed, rightNormal,
                        rightPressed, iconPicture);
    }
    return layer;
}

engine::Size TQPopLayer::designSize() const { return kSizeDevice; }

float TQPopLayer::coverScale() const { return TQUtilities::calculateFillScaleTimes(kSizeDevice); }

// Removal may drop the last hold on this layer, so nothing that uses its members may follow it.
void TQPopLayer::closeView(engine::Node*) {
    removeFromParent();
}

// The base decides whether the touch is claimed; this override adds only the log line and must
// pass that answer on.
bool TQPopLayer::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    engine::logDebug("TQPopLayer: touch began");
    return PopLayerBase::onTouchBegan(touch, event);
}

void TQPopLayer::onTouchMoved(engine::Touch*, engine::Event*) {
    engine::logDebug("TQPopLayer: touch moved");
}

void TQPopLayer::onTouchEnded(engine::Touch*, engine::Event*) {
    engine::logDebug("TQPopLayer: touch ended");
}

}  // namespace TQUI
