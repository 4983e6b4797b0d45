// The face operation scene. For now it shows its background and a button back to the hall; the
// treatment itself comes later.
#pragma once

#include "game/operations/OperationStandInLayer.h"

class KM_FacialSurgeryScene : public OperationStandInLayer {
public:
    // A new scene: the cover background "ui_face.jpg" under the scene layer.
    static engine::Scene* scene() { return sceneWithLayer<KM_FacialSurgeryScene>("ui_face.jpg", "KM_FacialSurgeryScene"); }
    static KM_FacialSurgeryScene* create() { return engine::createAutoreleased<KM_FacialSurgeryScene>(); }

protected:
    KM_FacialSurgeryScene() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);
    friend class OperationStandInLayer;
};
