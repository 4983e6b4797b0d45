// What the treatment scenes share until their own steps are built: a cover background and a
// button back to the hall.
#pragma once

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "game/ui/TQIAPScene.h"

class OperationStandInLayer : public TQIAPScene {
public:
    bool init() override;
    // Replaces the running scene with a new hall.
    void backToHall(engine::Ref* sender);

    engine::MenuItem* getBackButton() const { return backButton; }

protected:
    OperationStandInLayer() = default;

    // A new scene: the cover background `backgroundFile` under a layer of type T.
    template <class T>
    static engine::Scene* sceneWithLayer(const char* backgroundFile, const char* name) {
        engine::Scene* scene = engine::Scene::create();
        addBackground(scene, backgroundFile);
        if (T* layer = engine::createAutoreleased<T>())
            scene->addChild(layer, 1);
        else
            engine::logError("%s: the scene layer could not be built", name);
        return scene;
    }

private:
    static void addBackground(engine::Scene* scene, const char* backgroundFile);
    engine::MenuItem* backButton = nullptr;  // owned by the tree
};
