// The nose preparation scene. For now it shows its background and a button back to the hall; the
// treatment itself comes later.
#pragma once

#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "game/ui/TQIAPScene.h"

class KM_NoseOperationReadyScene : public TQIAPScene {
public:
    // A new scene: the cover background "ui_nose.jpg" under the scene layer.
    static engine::Scene* scene();
    static KM_NoseOperationReadyScene* create();

    bool init() override;
    // Replaces the running scene with a new hall.
    void backToHall(engine::Ref* sender);

    engine::MenuItem* getBackButton() const { return backButton; }

protected:
    KM_NoseOperationReadyScene() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    engine::MenuItem* backButton = nullptr;  // owned by the tree
};
