// A chooser of the door and patient the next hall shows. Not built yet: an empty layer
// stands where the chooser will be.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class SelectLevelAndPeopleLayer : public engine::Layer {
public:
    static engine::Scene* scene();
    static SelectLevelAndPeopleLayer* create();
    bool init() override;

protected:
    SelectLevelAndPeopleLayer() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);
};
