// The door-and-patient chooser's place holder: it builds an empty layer.
#include "game/hall/SelectLevelAndPeopleLayer.h"

#include "engine/core/Log.h"

using namespace engine;

Scene* SelectLevelAndPeopleLayer::scene() {
    Scene* scene = Scene::create();
    if (SelectLevelAndPeopleLayer* layer = create()) scene->addChild(layer, 0);
    return scene;
}

SelectLevelAndPeopleLayer* SelectLevelAndPeopleLayer::create() {
    return createAutoreleased<SelectLevelAndPeopleLayer>();
}

bool SelectLevelAndPeopleLayer::init() {
    if (!Layer::init()) return false;
    logDebug("door-and-patient chooser is not built yet; an empty layer stands in");
    return true;
}
